// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/PieceSet.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

std::string PieceName(const std::string& baseName, unsigned n) { return baseName + "." + std::to_string(n); }

std::string PiecePath(const std::string& dir, const std::string& baseName, unsigned n) {
  return platform::JoinDrivePath(dir, PieceName(baseName, n));
}

std::string PiecePath(const platform::DrivePath& dir, const std::string& baseName, unsigned n) {
  return dir.TextWith(PieceName(baseName, n));
}

platform::OpenMode PieceOpenMode(unsigned n) {
  return n == 1 ? platform::OpenMode::Read : platform::OpenMode::ReadNoLink;
}

namespace {

// The size field, least significant byte first.
void AppendSizeBytes(std::string& out, int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>(v & 0xFF));
    v >>= 8;
  }
}

}  // namespace

void WriteSizeBytes(platform::File& file, int32_t value) {
  std::string bytes;
  AppendSizeBytes(bytes, value);
  for (char b : bytes) file.WriteByte(static_cast<std::uint8_t>(b));
}

void ShortenNameParts(std::string& baseName, std::string& extension) {
  // Cut back to whole characters: half a character would give names that no
  // file manager can show.
  baseName.resize(platform::WholeCharacterBytes(baseName, 8));
  // The four bytes include the dot that SplitFileName leaves in the extension, so ".html" becomes
  // ".htm".
  extension.resize(platform::WholeCharacterBytes(extension, 4));
}

void ShortenForDos(JobState& state) { ShortenNameParts(state.BaseName, state.Extension); }

namespace {

// The header goes out in one write: a starting file on a floppy is not
// written a byte at a time. A disk that takes only part of it is full, and
// the bytes it took stay, as with single bytes.
void WriteAll(platform::File& file, const std::string& bytes) {
  const auto n = static_cast<int32_t>(bytes.size());
  if (file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), n) != n) {
    platform::ThrowCode(platform::code::DiskFull, "No room to write to \"" + file.Path() + "\"");
  }
}

// The longest header there is: a Windows header with a name of 255 bytes. A
// DOS header, a length byte and at most 255 bytes of text, is shorter.
constexpr size_t kLongestHeader = WindowsMagicLength + 4 + 1 + 1 + 255;

// Reads the first `n` bytes of the file, or all of a shorter one, in as few
// reads as the file gives them: a starting file on a floppy is not read a
// byte at a time.
std::string FirstBytes(platform::File& file, size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  while (got < n) {
    const int32_t r = file.Read(reinterpret_cast<std::uint8_t*>(out.data() + got), static_cast<int32_t>(n - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  return out;
}

// The header's bytes, taken in turn; false once they run out.
class HeaderBytes {
 public:
  explicit HeaderBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Next(std::uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }
  bool Next(std::string& out, size_t n) {
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  void Restart() { at_ = 0; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace

void WriteHeader(platform::File& file, JobState& state, bool windowsHeader) {
  const std::string name = state.BaseName + state.Extension;
  std::string header;
  if (windowsHeader) {
    state.StoredName = WindowsMagic;
    header = state.StoredName;
    AppendSizeBytes(header, state.SourceSize);
    header.push_back(static_cast<char>(state.PieceCount));
    header.push_back(static_cast<char>(name.size()));
    header += name;
  } else {
    state.StoredName = name + std::to_string(state.PieceCount);
    header.push_back(static_cast<char>(state.StoredName.size()));
    header += state.StoredName;
  }
  WriteAll(file, header);
}

HeaderProblem ParseDosText(const std::string& text, std::string& name, std::uint8_t& pieceCount) {
  const auto dot = text.find('.');
  if (dot == std::string::npos) return HeaderProblem::DosNoDot;
  // The name runs to the third character after the first dot; the count follows.
  const size_t nameLength = dot + 4;
  // Nothing separates name and count, so the extension must have three characters: "A.C5" has 4
  // bytes where 5 are needed.
  if (text.size() < nameLength) return HeaderProblem::DosShortExtension;
  // In "LETTER.TXT12" the dot is at 6, so the name takes 10 bytes and "12" is left.
  const std::string digits = text.substr(nameLength);
  // The writer puts the count in decimal without leading zeros.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return HeaderProblem::DosBadCount;
  int count = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return HeaderProblem::DosBadCount;
    count = count * 10 + (c - '0');
  }
  // The upper limit keeps the cast below from wrapping: 256 would become 0.
  if (count < 1 || count > 255) return HeaderProblem::DosBadCount;
  name = text.substr(0, nameLength);
  pieceCount = static_cast<std::uint8_t>(count);
  return HeaderProblem::None;
}

// Takes copies, so the caller's name parts stay unshortened. "A.B" with ".TXT" fails: the first
// dot counts, leaving "XT" plus the count as digits.
bool DosHeaderReadsBack(std::string baseName, std::string extension, std::uint8_t pieceCount) {
  ShortenNameParts(baseName, extension);
  const std::string stored = baseName + extension;
  std::string name;
  std::uint8_t count = 0;
  return ParseDosText(stored + std::to_string(pieceCount), name, count) == HeaderProblem::None && name == stored &&
         count == pieceCount;
}

HeaderProblem ReadHeader(platform::File& file, HeaderInfo& out) {
  out = HeaderInfo{};
  HeaderBytes bytes(FirstBytes(file, kLongestHeader));
  std::string magic;
  if (!bytes.Next(magic, WindowsMagicLength)) {
    // Too short for the magic; it may still be a complete DOS header.
    magic.clear();
  }
  if (magic == WindowsMagic) {
    std::string size;
    std::uint8_t count = 0, n = 0;
    if (!bytes.Next(size, 4) || !bytes.Next(count) || !bytes.Next(n)) return HeaderProblem::Truncated;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(size[static_cast<size_t>(i)]);
    std::string name;
    if (!bytes.Next(name, n)) return HeaderProblem::Truncated;
    // The size field is unsigned, but the job counts in signed 32 bits; the
    // writer never stores more than 2^31 - 1.
    if (v > 0x7FFFFFFFu) return HeaderProblem::SizeOutOfRange;
    if (count == 0) return HeaderProblem::ZeroPieceCount;
    if (n == 0) return HeaderProblem::EmptyName;
    out.windows = true;
    out.sourceSize = static_cast<int32_t>(v);
    out.pieceCount = count;
    out.storedName = name;
    out.headerLength = 12 + n;
    return HeaderProblem::None;
  }

  bytes.Restart();
  std::uint8_t len = 0;
  std::string text;
  if (!bytes.Next(len) || !bytes.Next(text, len)) return HeaderProblem::Truncated;
  std::uint8_t count = 0;
  std::string name;
  if (const HeaderProblem problem = ParseDosText(text, name, count); problem != HeaderProblem::None) return problem;
  out.windows = false;
  out.sourceSize = 0;
  out.pieceCount = count;
  out.storedName = name;
  out.headerLength = 1 + len;
  return HeaderProblem::None;
}

}  // namespace zarp
