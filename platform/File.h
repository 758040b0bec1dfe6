// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// An open file as the job logic uses it. Every failure throws IoError.
#pragma once

#include <cstdint>
#include <string>

namespace zarp::platform {

enum class OpenMode {
  Read,        // an existing file, read only
  ReadNoLink,  // the same, never through a link in the name's place: for a
               // file found by its name, which the user did not choose
  Write,       // an existing file, write only, not truncated
  Create,      // a new empty file under the name, write only; a file of
               // that name is replaced, and its other names keep their bytes
};

// Who may read and write a file, as permission bits ("rw-r-----" is 0640).
// The mode of a new file that comes from no other.
inline constexpr std::uint32_t kNewFilePermissions = 0666;

// Whether a file opened so is written.
constexpr bool Writes(OpenMode mode) { return mode == OpenMode::Write || mode == OpenMode::Create; }

// Bytes between a read and a write that stay inside the system, so that a
// copy need not bring them into the process and out again. Made by
// Platform::MakeKernelBuffer; it holds at most the capacity asked for.
class KernelBuffer {
 public:
  virtual ~KernelBuffer() = default;
  // Moves up to n of the bytes it holds into `buffer`, oldest first, and
  // returns the count moved. Throws IoError.
  virtual int32_t TakeOut(std::uint8_t* buffer, int32_t n) = 0;
};

// Which file an open handle is, and when it last changed: a file of the same
// name made or changed since shows a different one.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::int64_t changed = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

class File {
 public:
  virtual ~File() = default;

  // What ReadInto and WriteFrom give when the system cannot move this file's
  // bytes inside itself; nothing has moved then, and Read and Write will do.
  static constexpr int32_t Refused = -1;

  // Reads at most n bytes at the position; fewer at the end of the file.
  virtual int32_t Read(std::uint8_t* buffer, int32_t n) = 0;
  // Writes n bytes at the position and returns the count written.
  virtual int32_t Write(const std::uint8_t* buffer, int32_t n) = 0;
  // Read and Write with the bytes kept inside the system: ReadInto reads at
  // most n bytes at the position into `held` (fewer at the end of the file),
  // WriteFrom writes n of the bytes `held` holds at the position. Each returns
  // the count moved, or Refused. Failures throw as Read and Write do.
  virtual int32_t ReadInto(KernelBuffer& held, int32_t n) = 0;
  virtual int32_t WriteFrom(KernelBuffer& held, int32_t n) = 0;
  // Single bytes; ReadByte at the end of the file throws code HandleEof.
  virtual std::uint8_t ReadByte() = 0;
  virtual void WriteByte(std::uint8_t b) = 0;
  virtual void Seek(std::int64_t position) = 0;
  virtual std::int64_t Size() = 0;
  // Puts everything written so far on the medium (fsync).
  virtual void Flush() = 0;
  // Puts the bytes written so far on the medium and waits for them, without
  // what Flush adds of the file's own records: called after every block
  // where the bars are to show bytes on a slow disk, so that the flush at the
  // end of the file finds at most its records left to write.
  virtual void FlushData() = 0;
  // Starts putting what was written on the medium and returns without
  // waiting, so that a later Flush finds less to do. Flush reports what fails.
  virtual void BeginFlush() noexcept = 0;
  virtual FileIdentity Identity() = 0;
  // Who may read and write the file, for the files made from it: its
  // permission bits where the system keeps them; elsewhere 0666, or 0444 for
  // a file that is read-only.
  virtual std::uint32_t PermissionBits() = 0;
  // Closes the handle; any further call throws. Destroying an unclosed file
  // closes it silently.
  virtual void Close() = 0;

  // The drive path it was opened under.
  virtual const std::string& Path() const = 0;
};

}  // namespace zarp::platform
