// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>

#include "job/StepView.h"
#include "platform/Terminal.h"

namespace zarp::ui {

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
  platform::InstallTerminationHandler();
  if (const int fd = platform::TerminationDescriptor(); fd >= 0) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      // Once is enough: the request stands, and the descriptor stays readable.
      notifier_->setEnabled(false);
      End(128 + platform::TerminationSignal());
    });
  }
  connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {
    platform::RequestTermination();
    End(0);
  });
}

void SessionEnd::End(int status) {
  // The progress dialog records the Cancel while a step runs and ends once
  // the step has finished its piece.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->objectName() == QStringLiteral("ProgressDialog") && dialog->isVisible())
      dialog->done(kDialogCancelled);
  }
  // Every event loop ends, a message box's at once, the modal dialog's after
  // the running click, and no new one waits for the user.
  QCoreApplication::exit(status);
}

}  // namespace zarp::ui
