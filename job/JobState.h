// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The one record of the running cut or paste job.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job/PieceSizes.h"
#include "platform/File.h"
#include "platform/Platform.h"

namespace zarp {

// The largest block moved by one read and one write.
inline constexpr int32_t ChunkSize = 100000;
// The largest Windows header (6 + 4 + 1 + 1 + 255), added to a piece size
// wherever a space check covers the starting file.
inline constexpr int32_t HeaderReserve = 267;
// The most pieces a set can have.
inline constexpr int MaxPieces = 255;

using FileHandle = std::unique_ptr<platform::File>;

// A piece closed without being flushed, and which file it was then.
struct UnflushedPiece {
  std::uint16_t number = 0;
  platform::FileIdentity identity;
};

struct JobState {
  std::array<std::uint8_t, ChunkSize> CopyBuffer;
  // Its counterpart inside the system, made when the first piece is copied and
  // kept from piece to piece while they copy whole; empty between blocks.
  std::unique_ptr<platform::KernelBuffer> KernelCopyBuffer;
  bool CutMode = false;
  std::uint8_t PieceCount = 0;
  std::uint16_t CurrentDisk = 0;  // up to PieceCount + 1, so wider than a byte
  int32_t HeaderLength = 0;
  int32_t SourceSize = 0;
  int32_t BytesDone = 0;
  int32_t BytesLeft = 0;
  std::string SourcePath;
  std::string TargetDir;
  std::string BaseName;
  std::string Extension;
  std::string StoredName;
  FileHandle TargetFile;
  FileHandle SourceFile;
  FileHandle ProbeFile;
  // Pieces of a cut onto a drive whose medium stays in it: they need to be on
  // it only when the job says it is done, and are flushed together then, by
  // one flush of their volume made before the first of them was written.
  std::vector<UnflushedPiece> Unflushed;
  std::unique_ptr<platform::VolumeFlush> UnflushedVolume;
  // Set when the pieces' directory lies where such a flush is refused: each
  // piece is flushed on its own then, for the rest of the job.
  bool FlushEachPiece = false;
  // The joined file of a paste while it is written under its temporary name;
  // empty once it has its final name.
  std::string TemporaryPath;

  int32_t PieceSize = StartPieceSize;
  std::uint8_t SpaceAnswer = 0;  // 0 go on, 1 try again, 2 give up
};

// Sets BaseName and Extension from the name part of `path`, split at its last dot.
void SplitFileName(JobState& state, const std::string& path);

// Closes a handle if it is open; a failing close is not reported. For the
// paths where a job has already failed and the handle must not outlive it.
void CloseQuietly(FileHandle& handle) noexcept;

// Closes a handle if it is open; a failing close throws IoError.
void Close(FileHandle& handle);

}  // namespace zarp

namespace zarp {

// part of whole as a whole percentage: the quotient times 100, rounded to the
// nearest integer with halves to the even neighbour. part is a 32-bit count;
// 0 when part is negative or whole is not positive.
int Percent(std::int64_t part, std::int64_t whole);

}  // namespace zarp
