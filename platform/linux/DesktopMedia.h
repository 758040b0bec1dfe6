// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Removable media on a Linux desktop: the disk service (udisks2 on the
// system bus) unmounts and ejects a disk the job is done with, and mounts a
// disk that arrives while the job waits and that nobody else mounts; the
// volume table gives such a disk the letter the job waits for.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RemovableMedia.h"
#include "platform/linux/DiskService.h"

namespace zarp::platform {

// How a drive is taken out once its disk is unmounted.
enum class DriveExit { None, Eject, PowerOff };

// A reader or an optical drive gives its medium out and stays; a stick or a
// disk on a plug is powered off as a whole, which makes it safe to pull.
DriveExit ChooseDriveExit(const DriveFacts& drive);

// Whether the desktop lets a user plug and pull this disk: only such a disk
// is ever unmounted or mounted by the program.
bool UserDisk(const BlockFacts& block);

class DesktopMedia : public RemovableMedia {
 public:
  using Clock = std::chrono::steady_clock;
  // Opens the service; nothing when there is none on this machine.
  using Connector = std::function<std::unique_ptr<DiskService>()>;
  // Tells the volume table the letter the job waits for; 0 for none.
  using AwaitLetter = std::function<void(char letter)>;
  // Tells the volume table what the job wants of its next disk.
  using AwaitNextDisk = std::function<void(NextDiskSource next)>;

  // How long an arrived file system is left to the desktop's own automounter.
  static constexpr std::chrono::milliseconds kMoment{1500};

  DesktopMedia(Connector connect, AwaitLetter await, std::function<Clock::time_point()> now = Clock::now,
               std::chrono::milliseconds moment = kMoment);
  ~DesktopMedia() override;

  // Where DescribeNextDisk passes what the job wants; nowhere until set.
  void SetAwaitNextDisk(AwaitNextDisk await) { awaitNext_ = std::move(await); }

  bool Release(const std::string& path, const ReleaseWaiting& whileWaiting) override;
  void BeginWaiting(char letter) override;
  void EndWaiting() override;
  void DescribeNextDisk(NextDiskSource next) override;
  std::vector<std::string> TakeNotices() override;
  int Descriptor() override;
  int TimeoutMs() override;
  void Poll() override;

 private:
  // The service, connected on first use and again for each job after a
  // connection was lost; nothing when there is none.
  DiskService* Service();
  void Drop();
  void Arrived(const std::string& block);
  bool ReleaseNow(const std::string& path, const ReleaseWaiting& whileWaiting);

  Connector connect_;
  AwaitLetter await_;
  AwaitNextDisk awaitNext_;
  std::function<Clock::time_point()> now_;
  std::chrono::milliseconds moment_;
  std::unique_ptr<DiskService> service_;
  bool triedThisJob_ = false;
  bool waiting_ = false;
  bool releasing_ = false;
  char letter_ = 0;
  std::map<std::string, Clock::time_point> arrivals_;  // block -> when it is due
  std::set<std::string> refused_;                      // blocks the service would not mount, told once
  std::vector<std::string> notices_;
};

// The device number of the file system that holds a drive path: that of its
// nearest directory that exists. Nothing for a drive without a volume.
std::optional<std::uint64_t> DeviceOfDrivePath(const std::string& path);

}  // namespace zarp::platform
