// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The screenshot command: each window's file registers a function that puts
// its window into the states worth reviewing and saves each through the Sink.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

namespace zarp::shots {

class Sink {
 public:
  explicit Sink(QString directory) : directory_(std::move(directory)) {}
  // Renders the window's client area as it is now and saves it as
  // <directory>/<name>.png; the window title goes into the PNG's "Title" text.
  void Save(QWidget& window, const QString& name);
  const QStringList& Saved() const { return saved_; }
  const QStringList& Failed() const { return failed_; }

 private:
  QString directory_;
  QStringList saved_;
  QStringList failed_;
};

using ShotFunction = void (*)(Sink&);
bool Register(const char* name, ShotFunction function);

}  // namespace zarp::shots

// ZARP_SCREENSHOTS(Name) { ... sink.Save(window, "name-state"); ... }
#define ZARP_SCREENSHOTS(Name)                                                               \
  static void Name##Shots(zarp::shots::Sink& sink);                                          \
  [[maybe_unused]] static const bool Name##ShotsRegistered = zarp::shots::Register(#Name, &Name##Shots); \
  static void Name##Shots(zarp::shots::Sink& sink)
