// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/RemovableMedia.h"

#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp::platform {

namespace {

RemovableMedia* current = nullptr;

}  // namespace

RemovableMedia& CurrentRemovableMedia() { return current ? *current : MachineRemovableMedia(); }

ScopedRemovableMedia::ScopedRemovableMedia(RemovableMedia& m) : previous_(current) { current = &m; }

ScopedRemovableMedia::~ScopedRemovableMedia() { current = previous_; }

LetterWatch::LetterWatch(char letter) : letter_(FoldCase(letter)), last_(Look()) {}

std::optional<LetterWatch::Holder> LetterWatch::Look() const {
  if (letter_ == 0) return std::nullopt;
  for (const DriveInfo& d : CurrentPlatform().Drives()) {
    if (d.letter == letter_ && d.ready) return Holder{d.name, d.nativeRoot};
  }
  return std::nullopt;
}

std::optional<LetterWatch::Holder> LetterWatch::Changed() {
  std::optional<Holder> now = Look();
  // A letter that is vacant for a while stands for the disk it last had.
  if (!now) return std::nullopt;
  const bool changed = !last_ || now->name != last_->name || now->mountPoint != last_->mountPoint;
  last_ = now;
  return changed ? now : std::nullopt;
}

}  // namespace zarp::platform
