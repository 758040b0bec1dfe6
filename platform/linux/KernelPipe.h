// A pipe as the buffer inside the system between a read and a write: splice
// moves a file's bytes into it and out of it into another file, so that they
// are copied once, in the kernel, instead of into the process and out again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.h"

namespace zarp::platform {

class KernelPipe : public KernelBuffer {
 public:
  // A pipe that takes `capacity` bytes read from any offset of a file; none
  // when the system gives no pipe that large.
  static std::unique_ptr<KernelPipe> Make(int32_t capacity);
  ~KernelPipe() override;
  KernelPipe(const KernelPipe&) = delete;
  KernelPipe& operator=(const KernelPipe&) = delete;

  int32_t TakeOut(std::uint8_t* buffer, int32_t n) override;

  // Both ends are non-blocking: a pipe that is full or empty when it should
  // not be ends the transfer short instead of hanging the click.
  int ReadEnd() const { return readEnd_; }
  int WriteEnd() const { return writeEnd_; }

 private:
  KernelPipe(int readEnd, int writeEnd) : readEnd_(readEnd), writeEnd_(writeEnd) {}

  int readEnd_;
  int writeEnd_;
};

// Whether a failed splice says only that the system cannot move these bytes
// inside itself (the file system, the kind of file or the kernel), so that
// plain reads and writes will do.
bool SpliceRefused(int err) noexcept;

}  // namespace zarp::platform
