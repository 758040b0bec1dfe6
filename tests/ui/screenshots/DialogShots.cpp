// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The progress dialog in the states of a cut and a paste, set up through its
// StepView operations as the job logic sets them.
#include <QApplication>
#include <QTimer>

#include "tests/ui/screenshots/Screenshots.h"
#include "ui/ProgressDialog.h"

using zarp::DialogButton;

namespace {

void Announce(zarp::ui::ProgressDialog& d, const char* title, const char* text) {
  d.SetBarMaximum(100);
  d.SetDialogTitle(title);
  d.SetReadyCaption("&Proceed");
  d.SetStatusText(text);
  d.SetDiskPercent(0);
  d.SetFilePercent(0);
  d.SetReadyEnabled(true);
  d.SetCloseEnabled(false);
  d.SetFileProgressEnabled(true);
  d.OnShow();
}

}  // namespace

ZARP_SCREENSHOTS(Dialog) {
  zarp::ui::ProgressDialog d;

  Announce(d, "Cut a File", "3 disks will be needed.");
  sink.Save(d, QStringLiteral("dialog-announced"));

  d.SetReadyCaption("&Ready");
  d.SetStatusText("Please insert the 2. disk in drive A: .");
  d.SetDiskPercent(100);
  d.SetFilePercent(48);
  d.FocusButton(DialogButton::Ready);
  sink.Save(d, QStringLiteral("dialog-waiting"));

  d.SetReadyEnabled(false);
  d.FocusButton(DialogButton::Cancel);
  d.SetStatusText("Writing Disk 2 of 3 ...");
  d.SetDiskPercent(41);
  d.SetFilePercent(68);
  sink.Save(d, QStringLiteral("dialog-writing"));

  d.SetStatusText("\"REPORT.TXT\" was cut.");
  d.SetDiskPercent(100);
  d.SetFilePercent(100);
  d.SetCloseEnabled(true);
  d.FocusButton(DialogButton::Close);
  sink.Save(d, QStringLiteral("dialog-complete"));

  // A failure to reopen the starting file: only C&ancel leads out.
  Announce(d, "Cut a File", "3 disks will be needed.");
  d.SetReadyCaption("&Ready");
  d.SetReadyEnabled(false);
  d.FocusButton(DialogButton::Cancel);
  d.SetStatusText("Writing Disk 1 of 3 ...");
  sink.Save(d, QStringLiteral("dialog-stuck"));

  // A paste from a DOS header: the file-progress group greyed.
  Announce(d, "Paste a File", "The file was cut in 3 single files.");
  d.SetFileProgressEnabled(false);
  d.SetReadyCaption("&Ready");
  d.SetReadyEnabled(false);
  d.FocusButton(DialogButton::Cancel);
  d.SetStatusText("Reading disk 2 of 3 ...");
  d.SetDiskPercent(73);
  sink.Save(d, QStringLiteral("dialog-reading-dos"));
  d.hide();

  // A message box, saved while it waits for its answer.
  QTimer::singleShot(0, [&sink] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      sink.Save(*box, QStringLiteral("message-warning"));
      box->close();
    }
  });
  d.ShowWarning("There is not enough space on the disk in drive A: .");
}
