// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/MediaWatch.h"

namespace zarp::ui {

namespace {

// Often enough for a disk to be mounted a moment after it came in, also when
// its news was read during a step and no descriptor wakes the loop for it.
constexpr int kIntervalMs = 250;

}  // namespace

MediaWatch::MediaWatch(platform::RemovableMedia& media, std::function<void()> afterPoll, QObject* parent)
    : QObject(parent), media_(media), afterPoll_(std::move(afterPoll)) {
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start(kIntervalMs);
  WatchDescriptor();
}

void MediaWatch::Poll() {
  media_.Poll();
  WatchDescriptor();
  if (afterPoll_) afterPoll_();
}

void MediaWatch::WatchDescriptor() {
  const int fd = media_.Descriptor();
  if (notifier_ && notifier_->socket() == fd) return;
  notifier_.reset();
  if (fd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Poll(); });
}

}  // namespace zarp::ui
