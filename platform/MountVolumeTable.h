// The drive letters of this machine: C: is the root file system, every other
// volume a user would see as a disk gets a letter of its own from D: on.
#pragma once

#include "platform/VolumeTable.h"

namespace zarp::platform {

class MountVolumeTable : public VolumeTable {
 public:
  std::vector<Volume> Snapshot() override;
};

}  // namespace zarp::platform
