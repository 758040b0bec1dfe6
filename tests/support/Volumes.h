// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Real files on substituted volumes: each drive letter is a directory under a
// fresh temporary folder, behind the real native platform with fault injection
// in front of it. No disk service is asked: the media only record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/RemovableMedia.h"
#include "platform/VolumeTable.h"
#include "tests/support/FaultyPlatform.h"
#include "tests/support/RecordingMedia.h"

namespace zarp::test {

class TestVolumes {
 public:
  // C: is always present, with the free space and cluster size of the real
  // file system under the temporary folder.
  TestVolumes();
  ~TestVolumes();
  TestVolumes(const TestVolumes&) = delete;
  TestVolumes& operator=(const TestVolumes&) = delete;

  // Adds (or replaces) a drive; figures left empty come from statvfs.
  platform::Volume& AddDrive(char letter, std::optional<std::uint64_t> freeBytes = std::nullopt,
                             std::optional<std::uint64_t> clusterBytes = std::nullopt);
  platform::Volume& Drive(char letter) { return table.At(letter); }

  // The native directory behind a drive's root.
  std::string Root(char letter);
  // The native path of a drive path.
  std::string Native(const std::string& drivePath) { return platform->ToNative(drivePath); }

  // Whole-file helpers on drive paths.
  void WriteFile(const std::string& drivePath, const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> ReadFile(const std::string& drivePath);
  bool Exists(const std::string& drivePath);
  void MakeDir(const std::string& drivePath);

  platform::StaticVolumeTable table;
  FaultInjector faults;
  std::unique_ptr<platform::Platform> native;
  // The current platform while the object lives: the native one behind the faults.
  std::unique_ptr<FaultyPlatform> platform;
  // The current removable media while the object lives.
  RecordingMedia media;

 private:
  std::string base_;
  std::unique_ptr<platform::ScopedPlatform> scope_;
  platform::ScopedRemovableMedia mediaScope_{media};
};

// Bytes 0..n-1 of a fixed pseudo-random pattern, so that misplaced blocks show.
std::vector<std::uint8_t> Pattern(size_t n, std::uint32_t seed = 1);

// Whether this system gives file names in UTF-8 (Linux does; Windows in its
// ANSI code page, most often one byte a character).
bool NamesAreUtf8();

// What the test support asks of each system in a file of its own.
// Open file descriptors (on Windows: handles) of this process.
int OpenDescriptorCount();
// Grows a native file (sparsely) or cuts it short, also while the job holds it
// where the system lets that happen.
std::error_code ResizeFile(const std::string& native, std::uint64_t size);
// This machine's own drive letters, as the native platform reads them.
std::unique_ptr<platform::VolumeTable> MachineDrives();

}  // namespace zarp::test
