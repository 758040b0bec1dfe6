// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/desktop/DesktopStack.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/integration/NativeFiles.h"
#include "tests/support/JobFixtures.h"

namespace zarp::dtest {

namespace fs = std::filesystem;

namespace {

using itest::Ran;
using itest::Run;

// Stands in for removable disks with ext4 image files that udisksctl attaches as loop devices,
// named by the folder in the environment variable read here. Mount state is read from the kernel's
// mount table at each query and never cached, so a mount made by the program under test shows up
// too. The path a plug-in yields is the key to those queries and is dropped once the disk is
// pulled, so the order is plug in, mount, unmount, pull. Failed steps raise fatal test assertions,
// which return only from the method they are in.
std::string Scratch() {
  const char* s = std::getenv("ZARP_DESKTOP_STACK");
  return s ? s : "";
}

// The line of this namespace's mount table for a device, split in fields.
std::vector<std::string> MountOf(const std::string& device) {
  struct stat st {};
  if (device.empty() || ::stat(device.c_str(), &st) != 0) return {};
  // The table's third field is the device number as major:minor, so the match needs no path:
  // /dev/loop3, with number 7:3, is found as "7:3".
  const std::string id = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    // Five fields are enough: the mount's id is f[0], the device number f[2] and the mount point
    // f[4].
    for (std::string w; fields >> w && f.size() < 5;) f.push_back(w);
    if (f.size() == 5 && f[2] == id) return f;
  }
  return {};
}

}  // namespace

void DesktopJob::SetUp() {
  if (const auto why = OutsideTheStack()) GTEST_SKIP() << *why;
  work = std::make_unique<WorkVolume>();
  // Two floppies of 1,474,560 bytes hold 2,949,120, so 3,000,000 bytes need a third piece.
  source = test::WriteNativeSource(work->Path() + "/REPORT.TXT", 3000000);
  fs::create_directory(work->Path() + "/OUT");
}

std::optional<std::string> OutsideTheStack() {
  if (Scratch().empty()) return "not inside the private disk stack; tests/desktop/stack.sh starts it";
  const Ran status = Run({"udisksctl", "status"});
  if (status.status != 0) return "udisks2 does not answer on the private stack: " + status.output;
  return std::nullopt;
}

bool WaitFor(const std::function<bool()>& done, const std::function<void()>& idle) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    // The condition is tested before the deadline, so it is looked at once at least, and an idle
    // callback replaces the sleep and has to pace the loop itself.
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (idle) {
      idle();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return true;
}

Disk::Disk(const std::string& label, std::uint64_t bytes) : label_(label), image_(Scratch() + "/" + label + ".img") {
  {
    // The inner block closes the stream before the file is resized and formatted. The name comes
    // from the label, so disks alive together need different labels.
    std::ofstream out(image_, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + image_);
  }
  fs::resize_file(image_, bytes);
  const Ran mkfs = Run({"mkfs.ext4", "-q", "-F", "-L", label, image_});
  if (mkfs.status != 0) throw std::runtime_error("mkfs.ext4 failed for " + image_ + ": " + mkfs.output);
}

Disk::~Disk() {
  // A disk left in must come out as plainly as any other: what still holds it
  // after the job fails the test.
  if (const std::string point = MountPoint(); !point.empty()) itest::Unmount(point);
  // The loop device goes after the unmount and before its image file.
  if (!device_.empty()) Run({"udisksctl", "loop-delete", "--no-user-interaction", "-b", device_});
  std::error_code ec;
  fs::remove(image_, ec);
}

void Disk::PlugIn() {
  ASSERT_TRUE(device_.empty()) << label_ << " is plugged in already";
  const Ran r = Run({"udisksctl", "loop-setup", "--no-user-interaction", "-f", image_});
  // "Mapped file IMAGE as /dev/loopN."
  const size_t at = r.output.rfind(" as /dev/");
  ASSERT_TRUE(r.status == 0 && at != std::string::npos) << "loop-setup of " << label_ << ": " << r.output;
  // Skipping the four characters of " as " leaves "/dev/loop3.\n", and the next line trims that to
  // "/dev/loop3".
  device_ = r.output.substr(at + 4);
  device_.erase(device_.find_last_not_of(".\n") + 1);
}

void Disk::Pull() {
  ASSERT_FALSE(device_.empty()) << label_ << " is not plugged in";
  ASSERT_EQ(MountPoint(), "") << label_ << " is still mounted: it cannot be pulled";
  const Ran r = Run({"udisksctl", "loop-delete", "--no-user-interaction", "-b", device_});
  ASSERT_EQ(r.status, 0) << "loop-delete of " << label_ << ": " << r.output;
  // Cleared only after success, so that the destructor still tries to detach a disk whose pull
  // failed.
  device_.clear();
}

void Disk::MountAsDesktop() {
  // The service learns of the device a moment after it is attached.
  Ran r;
  ASSERT_TRUE(WaitFor([&] {
    r = Run({"udisksctl", "mount", "--no-user-interaction", "-b", device_});
    // A mount made by someone else also ends the wait, since udisksctl then reports an error for a
    // disk already mounted.
    return r.status == 0 || !MountPoint().empty();
  })) << "udisksctl mount " << label_ << ": " << r.output;
}

void Disk::MountByHand(const std::string& point) {
  fs::create_directories(point);
  ASSERT_EQ(::mount(device_.c_str(), point.c_str(), "ext4", MS_NOSUID | MS_NODEV, nullptr), 0)
      << "mount " << device_ << " at " << point << ": " << std::strerror(errno);
}

void Disk::Unmount() {
  const std::string point = MountPoint();
  ASSERT_NE(point, "") << label_ << " is not mounted";
  itest::Unmount(point);
}

std::string Disk::MountPoint() const {
  // An unplugged disk has an empty device path and so reads as not mounted.
  const std::vector<std::string> m = MountOf(device_);
  return m.empty() ? std::string() : m[4];
}

int Disk::MountId() const {
  const std::vector<std::string> m = MountOf(device_);
  return m.empty() ? 0 : std::stoi(m[0]);
}

WorkVolume::WorkVolume() : path_("/media/zarp-work") {
  fs::create_directories(path_);
  if (::mount("zarp-work", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=33554432,mode=0755") != 0) {
    throw std::runtime_error("mount tmpfs at " + path_ + ": " + std::strerror(errno));
  }
}

WorkVolume::~WorkVolume() {
  // The directory can only be removed once the tmpfs is off it.
  itest::Unmount(path_);
  ::rmdir(path_.c_str());
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out = itest::ListNative(dir);
  std::erase(out, "lost+found");
  return out;
}

void ChangeDisk(Disk& out, Disk& in, const std::function<void()>& idle) {
  EXPECT_EQ(out.MountPoint(), "") << out.Label() << " was not unmounted before the prompt";
  out.Pull();
  in.PlugIn();
  // When the waiting program runs in this process, idle must turn its event loop, or the mount
  // awaited here could not happen.
  ASSERT_TRUE(WaitFor([&] { return !in.MountPoint().empty(); }, idle))
      << in.Label() << " was not mounted while the prompt waited";
}

}  // namespace zarp::dtest
