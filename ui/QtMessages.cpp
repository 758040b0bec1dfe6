// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

#include "platform/IoError.h"
#include "ui/Application.h"
#include "ui/Texts.h"

namespace zarp::ui {

namespace {

// The boxes are modal over whatever window is in front, so that a message of
// the OK click (dialog hidden) sits over the main window.
QWidget* Owner(QWidget* parent) {
  if (parent && parent->isVisible()) return parent;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // With no modal and no active window the hidden parent, or null, comes back as it was given.
  return parent;
}

// Texts carry file names, which must show as typed, never as markup.
void Prepare(QMessageBox& box, const QString& title, QMessageBox::Icon icon, const QString& text) {
  box.setWindowTitle(title);
  box.setIcon(icon);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowModality(Qt::ApplicationModal);
}

void OkBox(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& text) {
  QApplication::beep();
  QMessageBox box(Owner(parent));
  Prepare(box, title, icon, text);
  QPushButton* ok = box.addButton(kOkButton, QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

void WarningBox(QWidget* parent, const QString& text) { OkBox(parent, kWarningTitle, QMessageBox::Warning, text); }

void ErrorBox(QWidget* parent, const QString& text) { OkBox(parent, kErrorTitle, QMessageBox::Critical, text); }

void InformationBox(QWidget* parent, const QString& text) {
  OkBox(parent, kInformationTitle, QMessageBox::Information, text);
}

bool YesNoBox(QWidget* parent, const QString& text) {
  QApplication::beep();
  QMessageBox box(Owner(parent));
  Prepare(box, kWarningTitle, QMessageBox::Warning, text);
  QPushButton* yes = box.addButton(kYesButton, QMessageBox::YesRole);
  QPushButton* no = box.addButton(kNoButton, QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void UncaughtErrorBox(QWidget* parent, const QString& text) {
  const std::string& title = Application::Instance().Title();
  OkBox(parent, title.empty() ? QString(kErrorTitle) : QString::fromStdString(title), QMessageBox::Critical, text);
}

bool Guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const platform::IoError& e) {
    UncaughtErrorBox(parent, IoErrorReport(QString::fromStdString(e.what()), e.Code()));
  } catch (const std::exception& e) {
    UncaughtErrorBox(parent, QString::fromStdString(e.what()));
  } catch (...) {
    UncaughtErrorBox(parent, kUnexpectedError);
  }
  return false;
}

}  // namespace zarp::ui
