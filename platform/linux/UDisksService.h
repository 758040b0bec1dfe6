// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The disk service of a Linux desktop, udisks2, on the system bus through
// sd-bus. Every call forbids the service to ask the user anything, so a call
// the policy does not allow without a password is refused, never prompted.
#pragma once

#include <memory>

#include "platform/linux/DiskService.h"

namespace zarp::platform {

// The service on the system bus; nothing when there is no system bus or no
// udisks2 on it.
std::unique_ptr<DiskService> ConnectUDisks();

}  // namespace zarp::platform
