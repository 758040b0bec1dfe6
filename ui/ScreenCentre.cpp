// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/ScreenCentre.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace zarp::ui {

namespace {

// The frame a window has been given; none before the window manager framed it.
QMargins OwnFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The window `window` belongs to: its parent's, else the active one.
const QWidget* OwnerOf(const QWidget& window) {
  if (const QWidget* parent = window.parentWidget()) return parent->window();
  const QWidget* active = QApplication::activeWindow();
  return active != &window ? active : nullptr;
}

// Places the inside of `window` for a frame at `frame`. The inside is placed,
// not the frame: where Qt would put a frame it does not know yet, the window
// manager may put the inside.
void PlaceInside(QWidget& window, const QRect& frame, const QMargins& margins) {
  window.setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), window.size()));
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

QScreen* ScreenOf(const QWidget* owner) {
  if (owner && owner->isVisible()) {
    if (QScreen* s = QGuiApplication::screenAt(owner->frameGeometry().center())) return s;
    if (QScreen* s = owner->screen()) return s;
  }
  if (QScreen* s = QGuiApplication::screenAt(QCursor::pos())) return s;
  return QGuiApplication::primaryScreen();
}

QRect MovedInside(const QRect& frame, const QRect& area) {
  QRect r = frame;
  // Right and bottom first, so that the left and top edges win where the
  // frame is larger than the area.
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

void PlaceOnScreen(QWidget& window, const QPoint& topLeft, const QScreen& screen) {
  const QMargins frame = ExpectedFrame(window);
  const QRect wanted(screen.geometry().topLeft() + topLeft, window.size().grownBy(frame));
  // A move of a window places its frame, whether Qt knows the frame yet or not.
  window.move(MovedInside(wanted, screen.availableGeometry()).topLeft());
}

void CentreOver(QWidget& window, const QRect& over, const QScreen& screen) {
  const QMargins frame = ExpectedFrame(window);
  const QSize outer = window.size().grownBy(frame);
  const QRect centred(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2,
                      outer.width(), outer.height());
  PlaceInside(window, MovedInside(centred, screen.availableGeometry()), frame);
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = ScreenOf(OwnerOf(window));
  if (screen == nullptr) return;
  CentreOver(window, screen->geometry(), *screen);
}

OpenPlacement::OpenPlacement(QWidget& window, std::function<void(QWidget&)> place, When when)
    : QObject(&window), window_(window), place_(std::move(place)), when_(when) {
  window_.installEventFilter(this);
}

bool OpenPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  const QEvent::Type type = event->type();
  // A show that the program asks for, not a window given back from the task bar.
  if (type == QEvent::Show && !event->spontaneous() && (when_ == When::EveryShowing || !placed_)) {
    placed_ = true;
    place_(window_);
    waitingForFrame_ = OwnFrame(window_).isNull();
  } else if (type == QEvent::Hide) {
    waitingForFrame_ = false;
  } else if (waitingForFrame_ && (type == QEvent::Move || type == QEvent::WindowActivate) &&
             !OwnFrame(window_).isNull()) {
    // Once the window manager has framed the window (it moves it into its
    // frame, or activates it), the frame is known.
    waitingForFrame_ = false;
    place_(window_);
  }
  return false;
}

void OpenAt(QWidget& window, const QPoint& topLeft) {
  window.move(topLeft);
  new OpenPlacement(
      window,
      [topLeft](QWidget& w) {
        if (const QScreen* screen = ScreenOf(nullptr)) PlaceOnScreen(w, topLeft, *screen);
      },
      OpenPlacement::When::FirstShowing);
}

CentredDialog::CentredDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  new OpenPlacement(*this, CentreOnScreen, OpenPlacement::When::EveryShowing);
}

}  // namespace zarp::ui
