// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What the tests of a job set up again and again: a source of N bytes, the
// main window's choices for a cut or a paste, a piece set written as a cut
// writes it, a cut run disk by disk through the clicks, and the files a job
// left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "job/JobState.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp::test {

using Bytes = std::vector<std::uint8_t>;

// Header bytes written by hand, also for headers the writer never makes.
Bytes WindowsHeaderBytes(std::uint32_t size, std::uint8_t count, const std::string& name);
Bytes DosHeaderBytes(const std::string& text);
Bytes Join(Bytes a, const Bytes& b);
Bytes Slice(const Bytes& data, size_t from, size_t count);

// A source file of `size` bytes of Pattern(size, seed) at the drive path;
// its bytes.
Bytes WriteSource(TestVolumes& vols, const std::string& drivePath, size_t size, std::uint32_t seed = 1);
// The same at a native path, for tests on real volumes.
Bytes WriteNativeSource(const std::string& nativePath, size_t size, std::uint32_t seed = 1);

// The main window's choices for a cut of `source` into `targetDirectory`
// (drive paths). The letters are those of the paths unless given (a test may
// give one in lower case); a piece size of 0 leaves it to the view's size
// controls, as the OK click reads them.
struct CutChoices {
  std::string source{};
  std::string targetDirectory{};
  std::int32_t pieceSize = 0;
  bool windows = true;
  char sourceLetter = 0;
  char targetLetter = 0;
};
void ChooseCut(JobState& state, RecordingStepView& view, const CutChoices& c);

// The main window's choices for a paste of the starting file into
// `targetDirectory`; letters as for a cut.
struct PasteChoices {
  std::string startingFile{};
  std::string targetDirectory{};
  std::string sourceDirectory{};  // the folder the source list shows; may stay empty
  char sourceLetter = 0;
  char targetLetter = 0;
};
void ChoosePaste(JobState& state, RecordingStepView& view, const PasteChoices& c);

// Writes the piece set of `data`, stored as `fileName`, into `dir` (a drive
// path) as a cut names and fills it: the header through the job's own
// writer, the pieces straight from the data.
void WritePieceSet(const std::string& dir, const std::string& fileName, const Bytes& data, std::int32_t pieceSize,
                   bool windows);

// A cut of `disks` pieces, chosen already, run through the OK click and a
// Ready click a disk as a user does; `changeDisk(n)` runs at the prompt for
// disk n (from 2 on) before its click. The job must ask for each disk in
// turn and end complete, with no warning and no error.
void CutDiskByDisk(JobState& state, RecordingStepView& view, unsigned disks,
                   const std::function<void(unsigned)>& changeDisk);

// The regular files below a native directory, as paths relative to it with
// '/' between the parts, sorted.
std::vector<std::string> FilesBelow(const std::string& nativeDir);

}  // namespace zarp::test
