// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The message boxes of the program, each preceded by the warning beep. The
// main window and the progress dialog both show their messages here, and
// both guard their handlers here.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zarp::ui {

// Title "Warnung", the warning icon, one button "OK" for Enter and Esc.
void WarningBox(QWidget* parent, const QString& text);
// Title "Fehler", the error icon, one button "OK" for Enter and Esc.
void ErrorBox(QWidget* parent, const QString& text);
// Title "Information", the information icon, one button "OK" for Enter and Esc.
void InformationBox(QWidget* parent, const QString& text);
// Title "Warnung", the warning icon, "&Ja" (Enter) and "&Nein" (Esc); true for "&Ja".
bool YesNoBox(QWidget* parent, const QString& text);
// The report of an error that escaped an event handler: the error icon, the
// application's title (or "Fehler" when it has none), one button "OK".
void UncaughtErrorBox(QWidget* parent, const QString& text);

// Runs an event handler so that nothing escapes into Qt's event loop: an error
// the handler does not deal with itself ends it and is shown in
// UncaughtErrorBox, an I/O error with its code. True when the handler ran to
// its end.
bool Guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace zarp::ui
