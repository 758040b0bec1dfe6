// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The About box: the program's name, its picture, the version and "&OK".
#pragma once

#include "ui/ScreenCentre.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPixmap;
class QPushButton;
class QShowEvent;

namespace zarp::ui {

class AboutBox : public CentredDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // The window's help context; F1 anywhere in the box asks for this topic.
  int HelpContext = 4;

  QPushButton* OkButton;
  QFrame* OuterPanel;
  QLabel* TitleLabel;
  QFrame* VersionPanel;
  QLabel* VersionLabel;
  QLabel* LanguageLabel;
  QFrame* PicturePanel;
  QLabel* PictureLabel;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The picture of the box, 123 x 84: a file cut into three numbered disks,
// drawn at `scale` device pixels per pixel.
QPixmap AboutPicture(qreal scale = 1.0);

extern AboutBox* TheAboutBox;

}  // namespace zarp::ui
