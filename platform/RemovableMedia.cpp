// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/RemovableMedia.h"

namespace zarp::platform {

namespace {

RemovableMedia* current = nullptr;

}  // namespace

RemovableMedia& CurrentRemovableMedia() { return current ? *current : MachineRemovableMedia(); }

ScopedRemovableMedia::ScopedRemovableMedia(RemovableMedia& m) : previous_(current) { current = &m; }

ScopedRemovableMedia::~ScopedRemovableMedia() { current = previous_; }

}  // namespace zarp::platform
