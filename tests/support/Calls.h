// SPDX-FileCopyrightText: 2027 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Small helpers of the platform tests: bytes from text, and the code of the
// platform error a call throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/IoError.h"

namespace zarp::test {

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The code of the IoError `call` throws; 0 when it throws none.
inline int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::IoError& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace zarp::test
