// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A pipe as the buffer inside the system between a read and a write: splice
// moves a file's bytes into it and out of it into another file, so that they
// are copied once, in the kernel, instead of into the process and out again.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/File.h"
#include "platform/linux/Descriptor.h"

namespace zarp::platform {

class KernelPipe : public KernelBuffer {
 public:
  // A pipe that takes `capacity` bytes read from any offset of a file; none
  // when the system gives no pipe that large.
  static std::unique_ptr<KernelPipe> Make(int32_t capacity);
  KernelPipe(const KernelPipe&) = delete;
  KernelPipe& operator=(const KernelPipe&) = delete;

  int32_t TakeOut(std::uint8_t* buffer, int32_t n) override;

  // The ends block, which costs less per move than non-blocking ends. Nothing
  // waits all the same: the pipe counts what it holds, a move that could wait
  // (into a pipe that holds bytes, out of one that holds none) is made
  // without waiting, and so is every move after a first one that fell short.
  int ReadEnd() const { return readEnd_.Get(); }
  int WriteEnd() const { return writeEnd_.Get(); }
  int32_t Held() const { return held_; }
  void Filled(int32_t n) { held_ += n; }
  void Drained(int32_t n) { held_ -= n; }

 private:
  KernelPipe(Descriptor readEnd, Descriptor writeEnd) : readEnd_(std::move(readEnd)), writeEnd_(std::move(writeEnd)) {}

  Descriptor readEnd_;
  Descriptor writeEnd_;
  int32_t held_ = 0;
};

// Whether a failed splice says only that the system cannot move these bytes
// inside itself (the file system, the kind of file or the kernel), so that
// plain reads and writes will do.
bool SpliceRefused(int err) noexcept;

}  // namespace zarp::platform
