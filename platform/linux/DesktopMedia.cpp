// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/DesktopMedia.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/linux/MountVolumeTable.h"
#include "platform/linux/UDisksService.h"

namespace zarp::platform {

DriveExit ChooseDriveExit(const DriveFacts& d) {
  // Powering a card reader off would take the reader away with the card.
  if (d.mediaRemovable && d.ejectable) return DriveExit::Eject;
  // Reached by a drive whose medium stays in it, or that cannot eject: a stick offering both ways
  // is powered off rather than ejected.
  if (d.canPowerOff) return DriveExit::PowerOff;
  if (d.ejectable) return DriveExit::Eject;
  return DriveExit::None;
}

bool UserDisk(const BlockFacts& b) { return !b.system && !b.ignore; }

std::optional<std::uint64_t> DeviceOfDrivePath(const std::string& path) {
  // Only looked at, never opened: nothing here may hold the disk.
  std::optional<std::uint64_t> device;
  const auto stands = [&device](const DrivePath& at) {
    struct stat st {};
    if (::stat(CurrentPlatform().ToNative(at.Text()).c_str(), &st) != 0) return false;
    device = static_cast<std::uint64_t>(st.st_dev);
    return true;
  };
  try {
    NearestExisting(DrivePath::FromText(path), stands);
  } catch (const IoError&) {
    return std::nullopt;
  }
  return device;
}

DesktopMedia::DesktopMedia(Connector connect, AwaitLetter await, std::function<Clock::time_point()> now,
                           std::chrono::milliseconds moment)
    : connect_(std::move(connect)), await_(std::move(await)), now_(std::move(now)), moment_(moment) {}

DesktopMedia::~DesktopMedia() = default;

DiskService* DesktopMedia::Service() {
  if (!service_ && !triedThisJob_ && connect_) {
    // One try per job: a machine without the service costs one failed
    // connect, not one per disk.
    triedThisJob_ = true;
    service_ = connect_();
    // A connection made in the middle of a wait must be watched at once; one that cannot be is
    // dropped, and null is returned.
    if (service_ && waiting_ && !service_->Watch([this](const std::string& b) { Arrived(b); })) Drop();
  }
  return service_.get();
}

void DesktopMedia::Drop() {
  service_.reset();
  arrivals_.clear();
}

void DesktopMedia::Arrived(const std::string& block) {
  // A disk that comes and goes while it settles is taken once it has stayed.
  arrivals_[block] = now_() + moment_;
}

bool DesktopMedia::Release(const std::string& path, const ReleaseWaiting& whileWaiting) {
  // The caller's windows run while the service works; a poll they make
  // meanwhile waits for the release to be done with the service.
  releasing_ = true;
  const bool released = ReleaseNow(path, whileWaiting);
  releasing_ = false;
  return released;
}

bool DesktopMedia::ReleaseNow(const std::string& path, const ReleaseWaiting& whileWaiting) {
  auto waiting = [&whileWaiting](ReleaseStep step) -> std::function<void()> {
    if (!whileWaiting) return {};
    return [&whileWaiting, step] { whileWaiting(step); };
  };
  const std::optional<std::uint64_t> device = DeviceOfDrivePath(path);
  if (!device) return false;
  DiskService* s = Service();
  if (!s) return false;
  const std::optional<DiskInventory> inv = s->Inventory();
  if (!inv) {
    Drop();
    return false;
  }
  const auto& blocks = inv->blocks;
  const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const BlockFacts& b) {
    return b.deviceNumber == *device && b.filesystem && !b.mountPoints.empty();
  });
  if (block == blocks.end() || !UserDisk(*block)) return false;
  if (!s->Unmount(block->object, waiting(ReleaseStep::Unmount))) return false;
  if (block->drive.empty()) return true;

  // The drive goes out as a whole only when nothing else on it is mounted.
  const bool othersMounted = std::any_of(blocks.begin(), blocks.end(), [&](const BlockFacts& b) {
    return b.drive == block->drive && b.object != block->object && !b.mountPoints.empty();
  });
  const auto drive = std::find_if(inv->drives.begin(), inv->drives.end(),
                                  [&](const DriveFacts& d) { return d.object == block->drive; });
  if (othersMounted || drive == inv->drives.end()) return true;
  // The disk is unmounted whatever the drive answers: it can be pulled.
  switch (ChooseDriveExit(*drive)) {
    case DriveExit::Eject:
      s->Eject(drive->object, waiting(ReleaseStep::Eject));
      break;
    case DriveExit::PowerOff:
      s->PowerOff(drive->object, waiting(ReleaseStep::Eject));
      break;
    case DriveExit::None:
      break;
  }
  return true;
}

void DesktopMedia::BeginWaiting(char letter) {
  waiting_ = true;
  triedThisJob_ = false;
  letter_ = FoldCase(letter);
  arrivals_.clear();
  refused_.clear();
  notices_.clear();
  if (await_) await_(letter);
  if (DiskService* s = service_.get()) {
    if (!s->Watch([this](const std::string& b) { Arrived(b); })) Drop();
  } else {
    Service();
  }
}

void DesktopMedia::EndWaiting() {
  waiting_ = false;
  arrivals_.clear();
  notices_.clear();
  if (await_) await_(0);
  if (service_) service_->Unwatch();
}

void DesktopMedia::DescribeNextDisk(NextDiskSource next) {
  if (awaitNext_) awaitNext_(std::move(next));
}

std::vector<std::string> DesktopMedia::TakeNotices() {
  std::vector<std::string> out;
  out.swap(notices_);
  return out;
}

int DesktopMedia::Descriptor() { return service_ && waiting_ ? service_->Descriptor() : -1; }

int DesktopMedia::TimeoutMs() {
  if (!service_ || !waiting_) return -1;
  int timeout = service_->TimeoutMs();
  if (!arrivals_.empty()) {
    Clock::time_point first = arrivals_.begin()->second;
    for (const auto& [block, due] : arrivals_) first = std::min(first, due);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - now_()).count();
    // An overdue arrival gives 0, so Poll is due at once; the cap of a minute keeps the value
    // within int and at worst wakes the loop early.
    const int ms = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    // A negative timeout means never, so a plain minimum would lose the arrival: -1 and 400 must
    // give 400.
    timeout = timeout < 0 ? ms : std::min(timeout, ms);
  }
  return timeout;
}

void DesktopMedia::Poll() {
  if (!service_ || !waiting_ || releasing_) return;
  if (!service_->Process()) {
    Drop();
    return;
  }
  const Clock::time_point now = now_();
  std::vector<std::string> due;
  for (auto it = arrivals_.begin(); it != arrivals_.end();) {
    if (it->second <= now) {
      due.push_back(it->first);
      it = arrivals_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  const std::optional<DiskInventory> inv = service_->Inventory();
  if (!inv) {
    Drop();
    return;
  }
  for (const std::string& object : due) {
    const auto block =
        std::find_if(inv->blocks.begin(), inv->blocks.end(), [&](const BlockFacts& b) { return b.object == object; });
    // Gone again, mounted by the desktop meanwhile, or not a disk a desktop
    // would mount by itself: left alone.
    if (block == inv->blocks.end() || !block->filesystem || !block->mountPoints.empty()) continue;
    if (!UserDisk(*block) || !block->automount) continue;
    // The user would wait in vain for a disk the policy keeps out; told once
    // for each disk, however often it comes again.
    if (service_->Mount(object) == MountResult::NotAuthorised && refused_.insert(object).second) {
      notices_.push_back(std::string("Drive ") + letter_ + ": has a disk that cannot be mounted: not authorised.");
    }
  }
}

RemovableMedia& MachineRemovableMedia() {
  static DesktopMedia& media = []() -> DesktopMedia& {
    static DesktopMedia m(ConnectUDisks, [](char letter) { MachineVolumeTable().AwaitDisk(letter); });
    m.SetAwaitNextDisk([](NextDiskSource next) { MachineVolumeTable().AwaitDisk(std::move(next)); });
    return m;
  }();
  return media;
}

}  // namespace zarp::platform
