// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/ScreenCentre.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace zarp::ui {

namespace {

// The frame a window has been given; none before the window manager framed it.
QMargins OwnFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

QMargins ExpectedFrame(const QWidget& window) {
  const QMargins own = OwnFrame(window);
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QMargins frame = OwnFrame(*other);
    if (!frame.isNull()) return frame;
  }
  return {};
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QMargins frame = ExpectedFrame(window);
  const QSize outer = window.size().grownBy(frame);
  // The inside is placed, not the frame: where Qt would put a frame it does
  // not know yet, the window manager may put the inside.
  const QPoint inside(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                      area.y() + (area.height() - outer.height()) / 2 + frame.top());
  window.setGeometry(QRect(inside, window.size()));
}

void CentredDialog::setVisible(bool visible) {
  if (visible && !isVisible()) {
    CentreOnScreen(*this);
    waitingForFrame_ = OwnFrame(*this).isNull();
  }
  if (!visible) waitingForFrame_ = false;
  QDialog::setVisible(visible);
}

bool CentredDialog::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  // Once the window manager has framed the dialog (it moves it into its
  // frame, or activates it), the frame is known.
  const QEvent::Type type = event->type();
  if (waitingForFrame_ && (type == QEvent::Move || type == QEvent::WindowActivate) && !OwnFrame(*this).isNull()) {
    waitingForFrame_ = false;
    CentreOnScreen(*this);
  }
  return handled;
}

}  // namespace zarp::ui
