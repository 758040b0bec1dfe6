// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Where the windows open: on the screen that holds the window they belong to,
// at their own place, and never reaching off that screen.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QObject>
#include <functional>

class QScreen;

namespace zarp::ui {

// The frame the window manager gives `window`: its own once it has been
// framed; before that, the frame of another framed window of the program, as
// a window manager frames the windows of one program alike; none when no
// window has been framed yet.
QMargins ExpectedFrame(const QWidget& window);

// The screen a window of the program opens on: the one that holds the middle
// of `owner` when one is given and shown, else the one under the mouse
// pointer, else the primary screen. Null only without any screen.
QScreen* ScreenOf(const QWidget* owner);

// `frame` moved as little as possible so that it lies inside `area`. One
// larger than the area keeps its top left corner at the area's, so that its
// title bar can still be reached.
QRect MovedInside(const QRect& frame, const QRect& area);

// Places `window` so that its frame has its top left corner at `topLeft`,
// counted from the top left corner of `screen`, moved in where it would reach
// off the screen's available area.
void PlaceOnScreen(QWidget& window, const QPoint& topLeft, const QScreen& screen);

// Places `window` so that its frame is centred on `over`, moved in where it
// would reach off the available area of `screen`.
void CentreOver(QWidget& window, const QRect& over, const QScreen& screen);

// Places `window` so that its frame, as ExpectedFrame gives it, is centred on
// the screen of the window it belongs to: its parent's, else the active
// window's, else the screen under the mouse pointer.
void CentreOnScreen(QWidget& window);

// Runs `place` on a window as it opens, before it appears: at its first
// showing only, or at every one. A first showing cannot know its own frame
// yet: should the frame turn out other than expected, `place` runs again the
// moment it is known.
class OpenPlacement : public QObject {
 public:
  enum class When { FirstShowing, EveryShowing };

  OpenPlacement(QWidget& window, std::function<void(QWidget&)> place, When when);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<void(QWidget&)> place_;
  When when_;
  bool placed_ = false;
  bool waitingForFrame_ = false;
};

// Opens `window` with its frame at `topLeft` of the screen under the mouse
// pointer, moved in where it would reach off that screen (PlaceOnScreen), at
// its first showing; later showings leave it where the user has put it.
void OpenAt(QWidget& window, const QPoint& topLeft);

// A dialog centred on its screen each time it is shown, before it appears.
class CentredDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CentredDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

}  // namespace zarp::ui
