// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The help engine of the program: a window of its own beside the other
// windows that shows the help file, opened by the three help commands.
#pragma once

#include <memory>
#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/Application.h"

class QPushButton;
class QTextBrowser;

namespace zarp::app {

class HelpBrowser;
class ModalFollower;

// Where the finder and each topic of the help file begin.
inline constexpr const char* ContentsAnchor = "contents";
QString TopicAnchor(unsigned long topic);

class HelpViewer : public ui::HelpEngine {
 public:
  HelpViewer();
  ~HelpViewer() override;
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // HELP_FINDER shows the contents and index, HELP_CONTEXT the topic given as
  // data, HELP_QUIT closes the window; other commands are ignored.
  void Command(unsigned command, unsigned long data, const std::string& helpFile) override;

  // The window the help opens centred over (the main window); none centres
  // it on the screen under the mouse pointer.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // The viewer's window and its text; null until a command first opens it.
  QWidget* Window() const;
  QTextBrowser* Browser() const;
  QPushButton* ContentsButton() const { return contents_; }
  QPushButton* BackButton() const { return back_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  void Show(const std::string& helpFile, const QString& anchor);
  void Build();

  std::unique_ptr<QWidget> window_;
  HelpBrowser* browser_ = nullptr;
  QPushButton* contents_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* close_ = nullptr;
  ModalFollower* follower_ = nullptr;
  QPointer<QWidget> owner_;
};

}  // namespace zarp::app
