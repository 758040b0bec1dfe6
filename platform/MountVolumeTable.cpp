/*
 * Builds a fresh list on each call, with "/" as C:.
 */
#include "platform/MountVolumeTable.h"

namespace zarp::platform {

std::vector<Volume> MountVolumeTable::Snapshot() {
  Volume root;
  root.letter = 'C';
  root.mountPoint = "/";
  root.kind = DriveKind::Fixed;
  return {root};
}

}  // namespace zarp::platform
