// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/JobFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "job/PieceSet.h"
#include "platform/Platform.h"

namespace zarp::test {

namespace fs = std::filesystem;

namespace {

// The letter of a drive path such as "A:\SET"; 0 for none.
char LetterOf(const std::string& drivePath) { return drivePath.size() >= 2 && drivePath[1] == ':' ? drivePath[0] : 0; }

}  // namespace

// Nothing is checked here, so a test can pair any size and count with any name. The length byte
// keeps only the low eight bits of the name's length, so it matches names of up to 255 bytes.
Bytes WindowsHeaderBytes(std::uint32_t size, std::uint8_t count, const std::string& name) {
  Bytes out = {'Z', 'a', 'r', 'p', '3', '2'};
  // The size goes out lowest byte first, whatever the machine's own order: 70000 is 0x00011170 and
  // gives 70 11 01 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.push_back(count);
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

// One length byte and then the text, with no signature, size or count in front as the Windows form
// has.
Bytes DosHeaderBytes(const std::string& text) {
  Bytes out = {static_cast<std::uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Slice(const Bytes& data, size_t from, size_t count) {
  // The start is clamped before the count, since otherwise the subtraction below could wrap to a
  // huge number. Of 10 bytes, from 8 with count 5 gives the last 2, and from 12 gives none.
  from = std::min(from, data.size());
  count = std::min(count, data.size() - from);
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(from + count));
}

Bytes WriteSource(TestVolumes& vols, const std::string& drivePath, size_t size, std::uint32_t seed) {
  Bytes data = Pattern(size, seed);
  vols.WriteFile(drivePath, data);
  return data;
}

Bytes WriteNativeSource(const std::string& nativePath, size_t size, std::uint32_t seed) {
  Bytes data = Pattern(size, seed);
  std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A failed open is caught here too, because a stream that did not open stays in its failed state
  // through the write.
  if (!out) throw std::runtime_error("cannot write " + nativePath);
  return data;
}

void ChooseCut(JobState& state, RecordingStepView& view, const CutChoices& c) {
  view.selectedFile = c.source;
  // A letter given by the test wins. Without one, the path's own letter is taken, which is 0 when
  // the path has no colon in second place.
  view.sourceLetter = c.sourceLetter ? c.sourceLetter : LetterOf(c.source);
  view.targetLetter = c.targetLetter ? c.targetLetter : LetterOf(c.targetDirectory);
  view.targetDirectory = c.targetDirectory;
  view.windowsHeader = c.windows;
  state.CutMode = true;
  // With zero or less, the state keeps the piece size it already had.
  if (c.pieceSize > 0) state.PieceSize = c.pieceSize;
}

void ChoosePaste(JobState& state, RecordingStepView& view, const PasteChoices& c) {
  view.selectedFile = c.startingFile;
  view.sourceLetter = c.sourceLetter ? c.sourceLetter : LetterOf(c.startingFile);
  view.targetLetter = c.targetLetter ? c.targetLetter : LetterOf(c.targetDirectory);
  // An empty folder leaves the view's earlier source directory in place, while the other choices
  // are overwritten each time.
  if (!c.sourceDirectory.empty()) view.sourceDirectory = c.sourceDirectory;
  view.targetDirectory = c.targetDirectory;
  state.CutMode = false;
}

void WritePieceSet(const std::string& dir, const std::string& fileName, const Bytes& data, std::int32_t pieceSize,
                   bool windows) {
  auto s = std::make_unique<JobState>();
  SplitFileName(*s, fileName);
  s->SourceSize = static_cast<std::int32_t>(data.size());
  // Rounds up, so a partly filled last piece counts: 2500 bytes in pieces of 1000 give 3499 / 1000
  // = 3. Empty data gives 0 pieces and writes no file at all. The piece size must be above zero,
  // and the count must fit in one byte.
  s->PieceCount = static_cast<std::uint8_t>((data.size() + static_cast<size_t>(pieceSize) - 1) / static_cast<size_t>(pieceSize));
  // This has to come before the loop, since the piece names and the header are both made from this
  // state.
  if (!windows) ShortenForDos(*s);
  platform::Platform& p = platform::CurrentPlatform();
  // The counter is wider than the one-byte count: at 255 pieces an eight-bit counter would wrap to
  // 0 and the loop would not end.
  for (unsigned k = 1; k <= s->PieceCount; ++k) {
    auto f = p.Open(PiecePath(dir, s->BaseName, k), platform::OpenMode::Create);
    // The header comes on top of the first piece's data, so that file is longer than pieceSize
    // when its share of data is full.
    if (k == 1) WriteHeader(*f, *s, windows);
    const Bytes part = Slice(data, static_cast<size_t>(k - 1) * static_cast<size_t>(pieceSize), static_cast<size_t>(pieceSize));
    if (!part.empty()) f->Write(part.data(), static_cast<std::int32_t>(part.size()));
    f->Close();
  }
}

void CutDiskByDisk(JobState& state, RecordingStepView& view, unsigned disks,
                   const std::function<void(unsigned)>& changeDisk) {
  // The handler runs inside the view's ShowDialogModal. It clicks disks + 1 times: for 3 disks
  // that is one opening click and three more, with changeDisk(2) and changeDisk(3) in between.
  view.onModal = [&](RecordingStepView& d) {
    ReadyClick(state, d);  // asks for the first disk
    for (unsigned n = 1; n <= disks; ++n) {
      if (n > 1) changeDisk(n);
      ReadyClick(state, d);
      // The job has moved on by the time the click returns, so after the last disk the number
      // stands one past the count.
      EXPECT_EQ(state.CurrentDisk, n + 1) << d.status;
    }
    return d.closeEnabled ? 1 : 2;
  };
  OkClick(state, view);
  // A failed ASSERT leaves only this function, so the calling test goes on after it and the two
  // checks below are skipped.
  ASSERT_EQ(view.modalResult, 1) << view.status;
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.errors.empty());
}

std::vector<std::string> FilesBelow(const std::string& nativeDir) {
  std::vector<std::string> out;
  const fs::path root = nativeDir;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Directories are not listed, so an empty one leaves no trace in the result. A link to a
    // regular file counts as one.
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  // The iterator gives entries in no set order; sorting lets a test compare against a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zarp::test
