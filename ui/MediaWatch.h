// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The desktop's disk service while the progress dialog waits: its news and
// the moments it asks for reach the platform's Poll from the event loop, so
// no thread and no timer of the job logic is needed.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/RemovableMedia.h"

namespace zarp::ui {

class MediaWatch : public QObject {
 public:
  // `afterPoll` runs after each look at the media (the dialog tells what
  // changed).
  explicit MediaWatch(platform::RemovableMedia& media, std::function<void()> afterPoll = {}, QObject* parent = nullptr);

 private:
  void Poll();
  // Follows the service's descriptor, which comes and goes with its connection.
  void WatchDescriptor();

  platform::RemovableMedia& media_;
  std::function<void()> afterPoll_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer timer_;
};

}  // namespace zarp::ui
