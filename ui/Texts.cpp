// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/Texts.h"

namespace zarp::ui {

// Fixed wording is joined here with values known only at run time; each function returns a new
// string and keeps no state.
std::string DirectoryUnreadable(const std::string& path) { return "The directory \"" + path + "\" could not be read."; }

QString PercentText(int percent) { return QString::number(percent) + QStringLiteral(" %"); }

// With "Read failed" and 5 the result is "Read failed", an empty line, then "I/O error 5."
QString IoErrorReport(const QString& what, int code) {
  return what + QStringLiteral("\n\nI/O error ") + QString::number(code) + QLatin1Char('.');
}

QString VersionText(const QString& version) { return QStringLiteral("Version ") + version + QLatin1Char(','); }

QString HelpMissingPage(const QString& path) {
  // arg() puts the path in unchanged, so an ampersand in a folder name must arrive already written
  // as an entity.
  return QString(
             "<html><body><h2>Help is not available</h2>"
             "<p>The help file</p><p><b>%1</b></p>"
             "<p>could not be read. It is installed together with Zarp 32; "
             "installing the program again puts it back.</p></body></html>")
      .arg(path);
}

}  // namespace zarp::ui
