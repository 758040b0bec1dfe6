// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/Platform.h"

namespace zarp::platform {

namespace {

// Nested ScopedPlatform objects form a stack through previous_, so they must end in reverse order;
// null stands for the machine's own platform.
Platform* current = nullptr;

}  // namespace

Platform& CurrentPlatform() { return current ? *current : MachinePlatform(); }

ScopedPlatform::ScopedPlatform(Platform& p) : previous_(current) { current = &p; }

ScopedPlatform::~ScopedPlatform() { current = previous_; }

}  // namespace zarp::platform
