// Injected I/O failures: a chosen code at a chosen path and operation.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zarp::platform {

enum class FileOp {
  OpenRead,
  OpenWrite,
  Create,
  Read,
  Write,
  ReadByte,
  WriteByte,
  Seek,
  Size,
  Flush,
  Close,
  CreateDirectory,
};

struct Fault {
  FileOp op = FileOp::Read;
  std::string path;   // drive path; empty matches every path. The letter's case is ignored.
  int code = 0;       // IoError code to throw; 0 with shortBy > 0 makes a short write
  int skip = 0;       // matching calls to let through first
  int32_t shortBy = 0;  // for Write: write this many bytes fewer, without an error
  int times = 1;      // how many calls fail after the skipped ones; -1 for all, 0 for none
};

class FaultInjector {
 public:
  void Add(const Fault& f);
  void Clear();
  // The fault that applies to this call, if any; consumes it.
  std::optional<Fault> Hit(FileOp op, const std::string& path);
  // How many faults were triggered so far.
  int Triggered() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  int triggered_ = 0;
};

}  // namespace zarp::platform
