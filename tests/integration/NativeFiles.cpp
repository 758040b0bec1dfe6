// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/integration/NativeFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarp::itest {

namespace fs = std::filesystem;

namespace {

// Moves whole files between native paths and memory for the tests, and finds through /proc what
// keeps a mount busy. Unmount tries a plain umount first; when that fails in a test with no
// failure so far, it asks HoldersOf for the culprits, which go into the failure text. HoldersOf in
// turn leaves it to OnMount whether a link target lies on the mount. Paths are compared as text,
// and no state is kept between calls.
bool OnMount(const std::string& path, const std::string& point) {
  // The '/' check keeps siblings apart: for the point /m/drive, /m/drive/a matches, but /m/drive2
  // does not, as its character at index 8 is '2'.
  return path == point || (path.size() > point.size() && path.compare(0, point.size(), point) == 0 &&
                           path[point.size()] == '/');
}

}  // namespace

std::vector<std::uint8_t> ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators take the bytes raw, white space included; an empty file gives an empty
  // vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteNative(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> OpenFilesBelow(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
    const fs::path target = fs::read_symlink(e.path(), ec);
    if (ec) continue;
    const std::string t = target.string();
    // Strictly below: a descriptor on `dir` itself does not count here, though OnMount would take
    // it. Sockets and pipes read as names like socket:[123] and drop out too.
    if (t.size() > dir.size() && t.compare(0, dir.size(), dir) == 0 && t[dir.size()] == '/') out.push_back(t);
  }
  return out;
}

std::vector<std::string> HoldersOf(const std::string& point) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    const std::string pid = proc.path().filename().string();
    // Only the all-digit names in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string comm;
    std::getline(std::ifstream(proc.path() / "comm"), comm);
    const std::string who = (pid == std::to_string(::getpid()) ? "this test" : "process " + pid + " (" + comm + ")");
    const fs::path cwd = fs::read_symlink(proc.path() / "cwd", ec);
    // A link that cannot be read, as when the process has just ended, sets `ec` and is passed
    // over; the next successful read clears it.
    if (!ec && OnMount(cwd.string(), point)) out.push_back(who + ": working directory " + cwd.string());
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", ec)) {
      const fs::path target = fs::read_symlink(fd.path(), ec);
      if (!ec && OnMount(target.string(), point)) {
        out.push_back(who + ": descriptor " + fd.path().filename().string() + " on " + target.string());
      }
    }
  }
  return out;
}

std::vector<std::string> ListNative(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Unmounts as a user's desktop does, plainly. A disk the program still holds
// fails the test with what holds it; only then, or after a test that has
// failed already, is it detached lazily, so that the next test starts clean.
void Unmount(const std::string& point) {
  if (::umount2(point.c_str(), 0) == 0) return;
  // Saved at once, because the calls made by HoldersOf may overwrite errno before the message is
  // built.
  const int e = errno;
  if (!::testing::Test::HasFailure()) {
    const std::vector<std::string> holders = HoldersOf(point);
    std::string list;
    for (const std::string& h : holders) list += "\n  " + h;
    ADD_FAILURE() << "umount " << point << ": " << std::strerror(e)
                  << (holders.empty() ? std::string(" (no process of this test holds it)") : ", held by:" + list);
  }
  ::umount2(point.c_str(), MNT_DETACH);
}

}  // namespace zarp::itest
