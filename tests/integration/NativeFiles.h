// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Files and holders on native paths, for tests on real volumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Companion.h"

namespace zarp::itest {

// Whole-file helpers on native paths.
std::vector<std::uint8_t> ReadNative(const std::string& path);
void WriteNative(const std::string& path, const std::vector<std::uint8_t>& bytes);
// What the open descriptors of this process name below `dir` (the volumes
// of a test); counting every descriptor would also count the toolkit's.
std::vector<std::string> OpenFilesBelow(const std::string& dir);

// What keeps a mount busy: the working directories and open descriptors of
// the processes here (this test and the programs it started) that lie on it.
std::vector<std::string> HoldersOf(const std::string& point);

// Unmounts as a user's desktop does, plainly. A volume still held fails the
// test with what holds it, and is then detached lazily.
void Unmount(const std::string& point);

// The names in a native directory, sorted, without "." and "..".
std::vector<std::string> ListNative(const std::string& dir);

// A program run without a shell, looked up in PATH, with no input: its exit
// status (-1 when it could not be run or did not exit) and what it printed,
// standard output and error together.
using test::Ran;
inline Ran Run(const std::vector<std::string>& argv) {
  return test::RunToEnd(argv.at(0), {argv.begin() + 1, argv.end()}, {.input = false, .searchPath = true});
}

}  // namespace zarp::itest
