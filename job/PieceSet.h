// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Piece names and the two header flavours of the starting file.
#pragma once

#include <cstdint>
#include <string>

#include "job/JobState.h"
#include "platform/File.h"

namespace zarp {

inline constexpr char WindowsMagic[] = "Zarp32";
inline constexpr int WindowsMagicLength = 6;

// BaseName + "." + n.
std::string PieceName(const std::string& baseName, unsigned n);
// PieceName joined to dir with one backslash.
std::string PiecePath(const std::string& dir, const std::string& baseName, unsigned n);
std::string PiecePath(const platform::DrivePath& dir, const std::string& baseName, unsigned n);

// How piece `n` of a set is looked for and opened. The starting file is the
// one the user chose, also through a link; every further piece is found by
// its name alone, so a link in its place, which could pull in any file, is no
// piece.
platform::OpenMode PieceOpenMode(unsigned n);

// Writes value (0 to 2^31 - 1) as four bytes, least significant first, one
// single-byte write each.
void WriteSizeBytes(platform::File& file, int32_t value);

// The name parts as the DOS header keeps them: at most 8 bytes of the base
// name and 4 of the extension (its dot included), each cut back to its last
// whole character of the file names' encoding.
void ShortenNameParts(std::string& baseName, std::string& extension);
// ShortenNameParts on BaseName and Extension in the state.
void ShortenForDos(JobState& state);

// Writes the header of the chosen flavour into `file` (the created starting
// file) from the state, in one write; a write the disk takes only part of
// throws IoError DiskFull, the part staying written. The DOS text passes
// through StoredName.
void WriteHeader(platform::File& file, JobState& state, bool windowsHeader);

enum class HeaderProblem {
  None,
  Truncated,          // the file ends inside its header
  ZeroPieceCount,     // a Windows header counting 0 pieces
  EmptyName,          // a Windows header with an empty name
  DosNoDot,           // a DOS text without "."
  DosShortExtension,  // fewer than three characters after the first "."
  DosBadCount,        // no decimal count from 1 to 255 behind them
  SizeOutOfRange,     // a Windows size field of 2^31 or more
};

struct HeaderInfo {
  bool windows = false;
  int32_t sourceSize = 0;  // 0 after a DOS header
  std::uint8_t pieceCount = 0;
  std::string storedName;
  int32_t headerLength = 0;
};

// Reads a DOS header's text: the name up to the third character after its
// first dot, then the piece count.
HeaderProblem ParseDosText(const std::string& text, std::string& name, std::uint8_t& pieceCount);

// Whether a DOS header for these name parts and this count reads back as the
// shortened name and the same count. Names without an extension, with one or
// two characters after the dot, or with a dot in the stem do not: their set
// would be refused or, worse, joined under a wrong name from too few pieces.
bool DosHeaderReadsBack(std::string baseName, std::string extension, std::uint8_t pieceCount);

// Reads the header from the start of `file`, in one read where the file
// gives its first bytes at once; where the file then stands is not said.
// Throws IoError for a failing read; a header the writer never makes gives
// its problem.
HeaderProblem ReadHeader(platform::File& file, HeaderInfo& out);

}  // namespace zarp
