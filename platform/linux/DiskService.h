// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What the desktop's disk service knows about block devices and drives, and
// the few things it is asked to do with them. The service on this machine
// speaks D-Bus; the policy above it is tested with a substitute.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarp::platform {

struct BlockFacts {
  std::string object;              // the service's name for the device
  std::uint64_t deviceNumber = 0;  // as stat gives it in st_dev
  std::string drive;               // the drive it belongs to; empty for none
  bool system = true;              // part of the machine, not a disk a user plugs in
  bool ignore = false;             // hidden from the user
  bool automount = false;          // a desktop would mount it when it arrives
  bool filesystem = false;         // holds a file system that can be mounted
  std::vector<std::string> mountPoints;
};

struct DriveFacts {
  std::string object;
  bool ejectable = false;
  bool canPowerOff = false;
  bool mediaRemovable = false;  // the medium comes out and the drive stays (card reader, optical drive)
};

struct DiskInventory {
  std::vector<BlockFacts> blocks;
  std::vector<DriveFacts> drives;
};

// How a mount ended: a refusal by the policy is told to the user, since only
// the user (or the administrator) can change it.
enum class MountResult { Mounted, NotAuthorised, Failed };

class DiskService {
 public:
  virtual ~DiskService() = default;

  // Everything the service manages; nothing when it cannot be asked.
  virtual std::optional<DiskInventory> Inventory() = 0;
  // Each true when the service did it; the user is never asked anything.
  // `whileWaiting`, where given, runs about every tenth of a second until
  // the service has answered.
  virtual bool Unmount(const std::string& block, const std::function<void()>& whileWaiting) = 0;
  virtual MountResult Mount(const std::string& block) = 0;
  virtual bool Eject(const std::string& drive, const std::function<void()>& whileWaiting) = 0;
  virtual bool PowerOff(const std::string& drive, const std::function<void()>& whileWaiting) = 0;

  // From Watch until Unwatch, Process hands every block device on which a
  // file system appeared to `arrived`. False when the service cannot be
  // watched.
  virtual bool Watch(std::function<void(const std::string& block)> arrived) = 0;
  virtual void Unwatch() = 0;
  // The descriptor that becomes readable when news comes in; -1 for none.
  virtual int Descriptor() = 0;
  // Milliseconds until Process is due without new input (0 when news has
  // been read already); -1 for never.
  virtual int TimeoutMs() = 0;
  // Handles the news read so far; false when the connection is gone.
  virtual bool Process() = 0;
};

}  // namespace zarp::platform
