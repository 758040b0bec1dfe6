// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Dialogs that open centred on the screen, frame and title bar included.
#pragma once

#include <QDialog>
#include <QMargins>

namespace zarp::ui {

// The frame the window manager gives `window`: its own once it has been
// framed; before that, the frame of another framed window of the program, as
// a window manager frames the windows of one program alike; none when no
// window has been framed yet.
QMargins ExpectedFrame(const QWidget& window);

// Places `window` so that its frame, as ExpectedFrame gives it, is centred on
// its screen.
void CentreOnScreen(QWidget& window);

// A dialog centred on its screen each time it is shown, before it appears.
// A first showing cannot know its own frame yet: should the frame turn out
// other than expected, the dialog is centred again the moment it is known.
class CentredDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* event) override;

 private:
  bool waitingForFrame_ = false;
};

}  // namespace zarp::ui
