// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/integration/RealVolumes.h"

#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarp::itest {

namespace fs = std::filesystem;

namespace {

std::string Errno(const std::string& what, int e) { return what + ": " + std::strerror(e); }

// Mounting is refused rather than broken: the test cannot run here.
bool Refusal(int e) { return e == EPERM || e == EACCES || e == ENOSYS || e == ENODEV || e == EROFS; }

std::string FindMkfs() {
  for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    const std::string p = std::string(dir) + "/mkfs.ext2";
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// Attaches `file` to a free loop device that detaches itself when its last
// user (the mount) lets go. Returns the open device, or -1 with errno set.
int AttachLoop(const std::string& file, bool readOnly, std::string& device) {
  const int image = ::open(file.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (image < 0) return -1;
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    const int e = errno;
    ::close(image);
    errno = e;
    return -1;
  }
  int result = -1;
  int lastErrno = EBUSY;
  // Other programs take loop devices at the same time; a device taken between
  // the question and the attach is simply passed over.
  for (int attempt = 0; attempt < 20 && result < 0; ++attempt) {
    const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (n < 0) {
      lastErrno = errno;
      break;
    }
    device = "/dev/loop" + std::to_string(n);
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 && ::mknod(device.c_str(), S_IFBLK | 0660, makedev(7, n)) != 0 &&
        errno != EEXIST) {
      lastErrno = errno;
      break;
    }
    const int dev = ::open(device.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (dev < 0) {
      lastErrno = errno;
      continue;
    }
    loop_config config{};
    config.fd = static_cast<__u32>(image);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (readOnly ? LO_FLAGS_READ_ONLY : 0);
    std::strncpy(reinterpret_cast<char*>(config.info.lo_file_name), file.c_str(), LO_NAME_SIZE - 1);
    if (::ioctl(dev, LOOP_CONFIGURE, &config) == 0) {
      result = dev;
    } else {
      lastErrno = errno;
      ::close(dev);
      if (lastErrno != EBUSY) break;
    }
  }
  ::close(control);
  ::close(image);
  if (result < 0) errno = lastErrno;
  return result;
}

// Before any test: the machine's mount table is watched through the
// namespace in which it was first opened, so the move must come first.
class PrivateNamespaceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (::geteuid() == 0) PrivateMountNamespace();
  }
};
[[maybe_unused]] ::testing::Environment* const kPrivateNamespace =
    ::testing::AddGlobalTestEnvironment(new PrivateNamespaceEnvironment);

}  // namespace

void PrivateMountNamespace() {
  static const bool done = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts must not travel between this namespace and the machine's.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  (void)done;
}

std::optional<std::string> MountingRefused() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    if (::geteuid() != 0) return "real volumes need root (mount, loop devices)";
    if (FindMkfs().empty()) return "mkfs.ext2 (e2fsprogs) is not installed";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0) return Errno("no loop devices (/dev/loop-control)", errno);
    PrivateMountNamespace();
    std::string probe = "/mnt/zarp-probe-XXXXXX";
    if (!::mkdtemp(probe.data())) return Errno("cannot make a directory below /mnt", errno);
    std::optional<std::string> out;
    if (::mount("tmpfs", probe.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1048576") != 0) {
      const int e = errno;
      out = Refusal(e) ? Errno("mounting is refused here (tmpfs)", e) : Errno("tmpfs mount failed", e);
    } else {
      // An ext2 image on a loop device, inside the tmpfs just mounted.
      const std::string image = probe + "/probe.img";
      const std::string point = probe + "/point";
      ::mkdir(point.c_str(), 0755);
      try {
        Mount m = Mount::Ext2(MakeExt2Image(image, 262144), point);
      } catch (const std::exception& e) {
        out = std::string("ext2 images on loop devices cannot be mounted here: ") + e.what();
      }
      Unmount(probe);
    }
    ::rmdir(probe.c_str());
    return out;
  }();
  return reason;
}

// Bases are named after the process that made them; one whose process has
// gone (killed by a timeout, say) is removed. Its mounts went with the
// process's mount namespace.
static void RemoveStaleBases(const std::string& parent) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(parent, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("zarp-it-", 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + 8, nullptr, 10);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    bool mounted = false;
    for (const auto& d : fs::directory_iterator(e.path(), ec)) {
      struct stat here {}, parent {};
      mounted = mounted || (::stat(d.path().c_str(), &here) == 0 && ::stat(e.path().c_str(), &parent) == 0 &&
                            here.st_dev != parent.st_dev);
    }
    if (!mounted) fs::remove_all(e.path(), ec);
  }
}

MountBase::MountBase(const std::string& parent) {
  RemoveStaleBases(parent);
  std::string tmpl = parent + "/zarp-it-" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error(Errno("mkdtemp below " + parent, errno));
  path_ = tmpl;
}

MountBase::~MountBase() {
  // Whatever a failed test left mounted below the base is detached first, so
  // that removing the directories never reaches into a mounted volume.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path_, ec)) {
    if (e.is_directory(ec)) ::umount2(e.path().c_str(), MNT_DETACH);
  }
  fs::remove_all(path_, ec);
}

std::string MountBase::Dir(const std::string& name) {
  const std::string d = path_ + "/" + name;
  fs::create_directories(d);
  return d;
}

DiskImage MakeExt2Image(const std::string& file, std::uint64_t bytes, const std::string& label) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create image " + file);
  }
  fs::resize_file(file, bytes);
  const Ran mkfs = Run({FindMkfs(), "-q", "-F", "-b", "1024", "-L", label, file});
  if (mkfs.status != 0) {
    throw std::runtime_error("mkfs.ext2 failed with status " + std::to_string(mkfs.status) + " for " + file + ": " +
                             mkfs.output);
  }
  return DiskImage{file};
}

Mount::~Mount() {
  if (Mounted()) Unmount();
}

Mount::Mount(Mount&& other) noexcept : point_(std::move(other.point_)) { other.point_.clear(); }

Mount& Mount::operator=(Mount&& other) noexcept {
  if (this != &other) {
    if (Mounted()) Unmount();
    point_ = std::move(other.point_);
    other.point_.clear();
  }
  return *this;
}

Mount Mount::Tmpfs(const std::string& point, std::uint64_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    throw std::runtime_error(Errno("mount tmpfs at " + point, errno));
  }
  Mount m;
  m.point_ = point;
  return m;
}

Mount Mount::Ext2(const DiskImage& image, const std::string& point, bool readOnly) {
  std::string device;
  const int dev = AttachLoop(image.file, readOnly, device);
  if (dev < 0) throw std::runtime_error(Errno("attach " + image.file + " to a loop device", errno));
  const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  const int rc = ::mount(device.c_str(), point.c_str(), "ext2", flags, nullptr);
  const int e = errno;
  // The mount holds the device now; without it the device detaches here.
  ::close(dev);
  if (rc != 0) throw std::runtime_error(Errno("mount " + device + " at " + point, e));
  Mount m;
  m.point_ = point;
  return m;
}

Mount Mount::Bind(const std::string& from, const std::string& point) {
  if (::mount(from.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    throw std::runtime_error(Errno("bind " + from + " at " + point, errno));
  }
  Mount m;
  m.point_ = point;
  return m;
}

void Mount::Remount(bool readOnly) {
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  if (::mount(nullptr, point_.c_str(), nullptr, flags, nullptr) != 0) {
    throw std::runtime_error(Errno("remount " + point_, errno));
  }
}

void Mount::Unmount() {
  itest::Unmount(point_);
  point_.clear();
}

}  // namespace zarp::itest
