// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Alt with an underlined letter, as the windows' layouts mean it: the key goes
// to the first control of the window, in the window's order of controls,
// whose caption underlines that letter and which can take the key, and acts
// on it at once. A key that no control takes is left to the menu bar.
#pragma once

#include <QObject>
#include <QWidget>
#include <vector>

class QKeyEvent;

namespace zarp::ui {

class Accelerators : public QObject {
 public:
  // `controls` in the window's order of controls.
  Accelerators(QWidget* window, std::vector<QWidget*> controls);
  // The window's controls in the order they were made in.
  explicit Accelerators(QWidget* window);

  // The control that Alt with `key` acts on now; none when no control takes
  // it. A button takes its key while it can be used; a label while it and
  // the control it names can be used.
  QWidget* Target(int key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The key of Alt and a key, nothing else, sent into this window; 0 otherwise.
  int AltKey(QObject* receiver, const QKeyEvent& event) const;

  QWidget* window_;
  std::vector<QWidget*> controls_;
};

}  // namespace zarp::ui
