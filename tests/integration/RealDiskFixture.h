// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Jobs on real volumes through the real platform: a tmpfs "work" volume holds
// the source and the joined file, and one mount point, the drive, takes one
// disk image after the other as a user swaps disks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job/JobState.h"
#include "tests/integration/RealVolumes.h"
#include "tests/support/RecordingStepView.h"

namespace zarp::itest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint64_t kFloppyBytes = 1474560;         // 1440 KiB
inline constexpr std::uint64_t kDiskBytes = 2 * 1024 * 1024;   // holds a "1,&44 MB" piece on ext2
inline constexpr std::int32_t kSourceSize = 3000000;
inline constexpr std::int32_t kPieceSize = 1450000;
inline constexpr size_t kWindowsHeader = 22;  // "Zarp32", size, count, length, "REPORT.TXT"

// One volume mounted at m-first and bound again at a-bound, and another at
// over/inner with a tmpfs mounted over it later, hiding it.
struct TwiceAndHidden {
  Mount first, bound, inner, over;
};

class RealDiskTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The drive letter the platform gives the volume holding `native`; 0 when none.
  char LetterOf(const std::string& native);
  // Whether the platform lists `letter` as a drive that is not ready.
  bool ListedNotReady(char letter);

  // Puts `image` into the drive (mounts it at the drive's mount point).
  void Insert(const DiskImage& image, bool readOnly = false);
  // Takes the disk out; the mount point stays behind, empty.
  void Pull();
  // Pulls the disk in the drive and inserts `image`, which must take over the
  // drive's letter.
  void Swap(const DiskImage& image, char letter);

  // Three fresh 2 MiB disks and the source REPORT.TXT on the work volume.
  void MakeDisksAndSource();

  // Cuts REPORT.TXT onto disks 1 to 3 in turn, without incidents.
  void CutOntoTheDisks();

  // Mounts a 1 MB tmpfs at `smallDir` below /tmp, where it gets no letter and
  // is shown inside the drive that holds /tmp; `smallAt` is its drive path.
  void MountSmallWithoutLetter();

  // The mounts of TwiceAndHidden below the base, the volumes labelled
  // TWICE and HIDDEN.
  TwiceAndHidden MountTwiceAndHidden();

  // The contents of a disk image: its files (without lost+found) and bytes.
  std::vector<std::string> FilesOn(const DiskImage& image);
  Bytes FileOn(const DiskImage& image, const std::string& name);

  std::unique_ptr<MountBase> base;  // destroyed last
  Mount work;
  Mount inDrive;
  std::unique_ptr<MountBase> outside;
  Mount small;
  std::string smallDir;
  std::string smallAt;
  std::string workDir;   // native mount point of the work volume
  std::string drive;     // native mount point of the drive
  char workLetter = 0;
  std::vector<DiskImage> disks;
  Bytes source;
  std::string sourcePath;  // drive path of REPORT.TXT
  std::unique_ptr<JobState> state = std::make_unique<JobState>();
  test::RecordingStepView view;
  int descriptorsBefore = 0;
};

}  // namespace zarp::itest
