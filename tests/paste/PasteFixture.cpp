// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/paste/PasteFixture.h"

#include <algorithm>
#include <filesystem>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "job/PieceSet.h"
#include "platform/Platform.h"

namespace zarp::test {

namespace fs = std::filesystem;

Bytes WindowsHeaderBytes(std::uint32_t size, std::uint8_t count, const std::string& name) {
  Bytes out = {'Z', 'a', 'r', 'p', '3', '2'};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.push_back(count);
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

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
  from = std::min(from, data.size());
  count = std::min(count, data.size() - from);
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(from + count));
}

PasteFixture::PasteFixture() : state(std::make_unique<JobState>()) {
  vols.AddDrive('A');
  vols.MakeDir("A:\\SET");
  vols.MakeDir("C:\\OUT");
  state->CutMode = false;
  view.sourceLetter = 'A';
  view.targetLetter = 'C';
  view.sourceDirectory = "A:\\SET";
  view.targetDirectory = "C:\\OUT";
  fdsBefore_ = OpenDescriptorCount();
}

PasteFixture::~PasteFixture() = default;

void PasteFixture::WriteSet(const std::string& dir, const std::string& fileName, const Bytes& data,
                            std::int32_t pieceSize, bool windows) {
  auto s = std::make_unique<JobState>();
  SplitFileName(*s, fileName);
  s->SourceSize = static_cast<std::int32_t>(data.size());
  s->PieceCount = static_cast<std::uint8_t>((data.size() + static_cast<size_t>(pieceSize) - 1) / static_cast<size_t>(pieceSize));
  if (!windows) ShortenForDos(*s);
  platform::Platform& p = platform::CurrentPlatform();
  for (unsigned k = 1; k <= s->PieceCount; ++k) {
    auto f = p.Open(PiecePath(dir, s->BaseName, k), platform::OpenMode::Create);
    if (k == 1) WriteHeader(*f, *s, windows);
    const Bytes part = Slice(data, static_cast<size_t>(k - 1) * static_cast<size_t>(pieceSize), static_cast<size_t>(pieceSize));
    if (!part.empty()) f->Write(part.data(), static_cast<std::int32_t>(part.size()));
    f->Close();
  }
}

void PasteFixture::Ok(const std::string& selected) {
  view.selectedFile = selected;
  OkClick(*state, view);
}

void PasteFixture::Click() { ReadyClick(*state, view); }

void PasteFixture::RunDialog(int maxClicks) {
  view.onModal = [this, maxClicks](RecordingStepView& v) {
    for (int i = 0; i < maxClicks && v.readyEnabled && !v.cancelled && !v.closeEnabled; ++i) Click();
    return v.closeEnabled && !v.cancelled ? 1 : 2;
  };
}

std::vector<std::string> PasteFixture::FilesOnC() {
  std::vector<std::string> out;
  const fs::path root = vols.Root('C');
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zarp::test
