// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The About box, and the help viewer on its contents and on topic 2.
#include <QWidget>

#include "app/HelpViewer.h"
#include "tests/ui/screenshots/Screenshots.h"
#include "ui/Application.h"
#include "ui/AboutBox.h"

ZARP_SCREENSHOTS(About) {
  zarp::ui::AboutBox box;
  sink.Save(box, QStringLiteral("about"));
  box.hide();

  zarp::app::HelpViewer viewer;
  viewer.Command(zarp::ui::HELP_FINDER, 0, ZARP_SHOTS_HELP_FILE);
  sink.Save(*viewer.Window(), QStringLiteral("help-contents"));
  viewer.Command(zarp::ui::HELP_CONTEXT, 2, ZARP_SHOTS_HELP_FILE);
  sink.Save(*viewer.Window(), QStringLiteral("help-topic2"));
  viewer.Command(zarp::ui::HELP_QUIT, 0, ZARP_SHOTS_HELP_FILE);
}
