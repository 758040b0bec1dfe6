// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/PieceSet.h"

#include <cstring>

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

// Reads one byte; false at the end of the file.
bool NextByte(platform::File& file, std::uint8_t& b) { return file.Read(&b, 1) == 1; }

bool NextBytes(platform::File& file, std::string& out, size_t n) {
  out.assign(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    std::uint8_t b = 0;
    if (!NextByte(file, b)) return false;
    out[i] = static_cast<char>(b);
  }
  return true;
}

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
  if (text.size() < nameLength) return HeaderProblem::DosShortExtension;
  const std::string digits = text.substr(nameLength);
  // The writer puts the count in decimal without leading zeros.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return HeaderProblem::DosBadCount;
  int count = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return HeaderProblem::DosBadCount;
    count = count * 10 + (c - '0');
  }
  if (count < 1 || count > 255) return HeaderProblem::DosBadCount;
  name = text.substr(0, nameLength);
  pieceCount = static_cast<std::uint8_t>(count);
  return HeaderProblem::None;
}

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
  std::string magic;
  if (!NextBytes(file, magic, WindowsMagicLength)) {
    // Too short for the magic; it may still be a complete DOS header.
    magic.clear();
  }
  if (magic == WindowsMagic) {
    std::string size;
    std::uint8_t count = 0, n = 0;
    if (!NextBytes(file, size, 4) || !NextByte(file, count) || !NextByte(file, n)) return HeaderProblem::Truncated;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(size[static_cast<size_t>(i)]);
    std::string name;
    if (!NextBytes(file, name, n)) return HeaderProblem::Truncated;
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

  file.Seek(0);
  std::uint8_t len = 0;
  std::string text;
  if (!NextByte(file, len) || !NextBytes(file, text, len)) return HeaderProblem::Truncated;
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
