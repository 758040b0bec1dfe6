// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/Accelerators.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>

#include <utility>

namespace zarp::ui {

namespace {

// Whether `caption` underlines the letter of `key`; "&&" is a plain "&".
bool Underlines(const QString& caption, int key) {
  return caption.contains(QLatin1Char('&')) &&
         QKeySequence::mnemonic(caption) == QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
}

// Shown and enabled, together with every parent.
bool Usable(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

bool Takes(QWidget* control, int key) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    return Usable(button) && Underlines(button->text(), key);
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QWidget* buddy = label->buddy();
    return buddy && label->isEnabled() && Usable(buddy) && buddy->focusPolicy() != Qt::NoFocus &&
           Underlines(label->text(), key);
  }
  return false;
}

void Act(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->buddy()->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  auto* button = static_cast<QAbstractButton*>(control);
  // A radio button is selected as it takes the focus; push and speed buttons
  // are clicked where the focus is.
  if (qobject_cast<QRadioButton*>(button)) button->setFocus(Qt::ShortcutFocusReason);
  button->click();
}

}  // namespace

Accelerators::Accelerators(QWidget* window, std::vector<QWidget*> controls)
    : QObject(window), window_(window), controls_(std::move(controls)) {
  // Installed on the application, so that the key is seen before Qt's own
  // shortcuts, wherever the focus is in the window.
  qApp->installEventFilter(this);
}

Accelerators::Accelerators(QWidget* window) : Accelerators(window, {}) {
  const QList<QWidget*> children = window->findChildren<QWidget*>();
  controls_.assign(children.begin(), children.end());
}

QWidget* Accelerators::Target(int key) const {
  for (QWidget* control : controls_) {
    if (Takes(control, key)) return control;
  }
  return nullptr;
}

int Accelerators::AltKey(QObject* receiver, const QKeyEvent& event) const {
  const auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr || widget->window() != window_) return 0;
  if (event.modifiers() != Qt::AltModifier) return 0;
  const int key = event.key();
  return key > Qt::Key_Space && key <= Qt::Key_ydiaeresis ? key : 0;
}

bool Accelerators::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
  const int key = AltKey(watched, keyEvent);
  if (key == 0) return false;
  QWidget* target = Target(key);
  if (target == nullptr) return false;
  if (type == QEvent::ShortcutOverride) {
    // Claimed here, so that neither Qt's shortcuts nor the menu bar act on
    // it; the key press that follows comes here too.
    event->accept();
    return true;
  }
  // A held key acts once.
  if (!keyEvent.isAutoRepeat()) Act(target);
  return true;
}

}  // namespace zarp::ui
