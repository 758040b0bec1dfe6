// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Windows lets the user take a disk out through the system itself; the
// program neither ejects nor mounts anything there.
#include "platform/RemovableMedia.h"

namespace zarp::platform {

RemovableMedia& MachineRemovableMedia() {
  static NoRemovableMedia none;
  return none;
}

}  // namespace zarp::platform
