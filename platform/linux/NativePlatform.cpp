// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/NativePlatform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/DrivePath.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/MountVolumeTable.h"

namespace zarp::platform {

namespace {

std::string WorkingDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

}  // namespace

Platform& MachinePlatform() {
  static NativePlatform platform(MachineVolumeTable());
  // The platform has read the directory the process was started in; from now
  // on the process holds none of any volume, so a disk it was started on can
  // be taken out. "/" is the root file system, which is never unmounted.
  static const bool leftStartDirectory = ::chdir("/") == 0;
  (void)leftStartDirectory;
  return platform;
}

std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes) { return std::make_unique<NativePlatform>(volumes); }

NativePlatform::NativePlatform(VolumeTable& volumes)
    : volumes_(volumes),
      startNative_(WorkingDirectory()),
      current_("C:\\"),
      resolver_(volumes, current_),
      shares_(std::make_shared<ShareTable>()) {
  if (const std::optional<std::string> start = resolver_.FromNative(startNative_)) current_.Set(*start);
}

NativePlatform::~NativePlatform() = default;

std::string NativePlatform::AbsoluteNative(const std::string& nativePath) const {
  if (!nativePath.empty() && nativePath[0] == '/') return nativePath;
  return nativePath.empty() ? startNative_ : startNative_ + "/" + nativePath;
}

std::string NativePlatform::ToNative(const std::string& path) { return Resolve(path).native; }

std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  return resolver_.FromNative(AbsoluteNative(nativePath));
}

std::optional<std::string> NativePlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(AbsoluteNative(nativePath));
  const fs::path name = path.filename();
  const bool followAll = !keepName || name.empty() || name == "." || name == "..";
  const fs::path dir = followAll ? path : path.parent_path();
  fs::path real = fs::weakly_canonical(dir, ec);
  if (ec) real = dir;
  if (!followAll) real /= name;
  return FromNative(real.string());
}

bool NativePlatform::NativeExists(const std::string& nativePath) {
  std::error_code ec;
  return std::filesystem::exists(AbsoluteNative(nativePath), ec);
}

void NativePlatform::HoldDrives(bool on) {
  volumes_.Hold(on);
  std::lock_guard lock(heldMutex_);
  holds_ += on ? 1 : -1;
  if (holds_ > 0) return;
  heldResolved_.clear();
  heldDirectories_.clear();
  heldInMemory_.clear();
}

VolumeResolver::Resolved NativePlatform::Resolve(const std::string& path) {
  // Only a lettered path's place follows from the drives alone: any other
  // depends on the current directory as well. A table that is read afresh
  // within a hold may change its places meanwhile.
  const bool lettered = DriveLetter(path) != 0 && volumes_.Holds();
  if (lettered) {
    std::lock_guard lock(heldMutex_);
    if (holds_ > 0) {
      if (const auto it = heldResolved_.find(path); it != heldResolved_.end()) return it->second;
    }
  }
  VolumeResolver::Resolved r = resolver_.Resolve(path);
  if (lettered) {
    std::lock_guard lock(heldMutex_);
    if (holds_ > 0) heldResolved_.emplace(path, r);
  }
  return r;
}

bool NativePlatform::Held(const std::set<std::string>& facts, const std::string& native) {
  std::lock_guard lock(heldMutex_);
  return holds_ > 0 && facts.count(native) != 0;
}

void NativePlatform::Note(std::set<std::string>& facts, const std::string& native) {
  std::lock_guard lock(heldMutex_);
  if (holds_ > 0) facts.insert(native);
}

std::string NativePlatform::CurrentDirectory() { return current_.Current(); }

void NativePlatform::SetCurrentDirectory(const std::string& path) {
  // Checked as changing into it would check it, but only remembered.
  const std::string dir = current_.Absolute(path);
  const VolumeResolver::Resolved r = Resolve(dir);
  struct stat st {};
  if (::stat(r.native.c_str(), &st) != 0) ThrowErrno(errno, "Change to directory", path);
  if (!S_ISDIR(st.st_mode)) ThrowErrno(ENOTDIR, "Change to directory", path);
  if (::access(r.native.c_str(), X_OK) != 0) ThrowErrno(errno, "Change to directory", path);
  current_.Set(dir);
}

std::string NativePlatform::DriveDirectory(char letter) { return current_.OfDrive(letter); }

}  // namespace zarp::platform
