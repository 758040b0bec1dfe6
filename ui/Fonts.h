// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The font of the windows' layouts, which were measured in "MS Sans Serif".
#pragma once

#include <QFont>

class QWidget;

namespace zarp::ui {

// "MS Sans Serif" with a character height of pixelHeight pixels (8 point is
// 11), regular or bold, when the font is installed (Debian's fonts-wine ships
// one whose metrics fit the layouts), has that size (11 to 16 pixels) and the
// screens are not scaled; otherwise a sans-serif at the same pixel height.
// On Windows the font is the outline copy of each size that lies beside the
// program. Needs a QGuiApplication.
QFont FormFont(int pixelHeight = 11, bool bold = false);

// Whether "MS Sans Serif" is installed (FormFont still substitutes heights
// that none of its sizes carries).
bool FormFontInstalled();

// Gives `window` the layouts' font, and the same to the menus and message
// boxes, which are windows of their own and take no font from the window
// they belong to. Needs a QApplication.
void SetWindowFont(QWidget& window);

}  // namespace zarp::ui
