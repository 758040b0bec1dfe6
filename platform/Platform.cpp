#include "platform/Platform.h"

#include "platform/MountVolumeTable.h"
#include "platform/NativePlatform.h"

namespace zarp::platform {

namespace {

Platform& NativeDefault() {
  static MountVolumeTable table;
  static NativePlatform platform(table);
  return platform;
}

Platform* current = nullptr;

}  // namespace

Platform& CurrentPlatform() { return current ? *current : NativeDefault(); }

ScopedPlatform::ScopedPlatform(Platform& p) : previous_(current) { current = &p; }

ScopedPlatform::~ScopedPlatform() { current = previous_; }

}  // namespace zarp::platform
