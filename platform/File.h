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

class File {
 public:
  virtual ~File() = default;

  // Reads at most n bytes at the position; fewer at the end of the file.
  virtual int32_t Read(std::uint8_t* buffer, int32_t n) = 0;
  // Writes n bytes at the position and returns the count written.
  virtual int32_t Write(const std::uint8_t* buffer, int32_t n) = 0;
  // Single bytes; ReadByte at the end of the file throws code HandleEof.
  virtual std::uint8_t ReadByte() = 0;
  virtual void WriteByte(std::uint8_t b) = 0;
  virtual void Seek(std::int64_t position) = 0;
  virtual std::int64_t Size() = 0;
  // Puts everything written so far on the medium (fsync).
  virtual void Flush() = 0;
  // Closes the handle; any further call throws. Destroying an unclosed file
  // closes it silently.
  virtual void Close() = 0;

  // The drive path it was opened under.
  virtual const std::string& Path() const = 0;
};

}  // namespace zarp::platform
