// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The end of the session while the windows are up: SIGTERM or SIGHUP, or the
// desktop's logout. A job finishes the piece it is copying, as after
// "C&ancel", and the program then ends by itself; no box waits for an answer
// meanwhile.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zarp::ui {

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  // From now on the end of the session is caught, for the life of `parent`.
  explicit SessionEnd(QObject* parent);

  // Cancels the job (its dialog ends once the running click has returned)
  // and ends every event loop, so that the program ends after the piece.
  // `status` is the program's exit status.
  static void End(int status);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zarp::ui
