// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The progress dialog: the one window through which a cut or a paste is
// carried out, disk by disk. It holds no job logic; a click on ReadyButton
// runs one step of the job through StepView.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <string>

#include "job/StepView.h"
#include "ui/ScreenCentre.h"

namespace zarp::ui {

class ProgressDialog : public CentredDialog, public DialogView, public MessageView {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* parent = nullptr);

  // The main window's choices, which the job logic reads during a step.
  void SetMainWindowView(MainWindowView* view) { mainView_ = view; }

  // The help topic F1 shows; 0 shows none.
  void SetHelpContext(int n) { helpContext_ = n; }
  int HelpContext() const { return helpContext_; }

  // Event handlers.
  void OnShow();
  void ReadyClick();

  // Dialog operations of StepView.
  void SetDialogTitle(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetReadyCaption(const std::string& text) override;
  void SetReadyEnabled(bool enabled) override;
  void SetCloseEnabled(bool enabled) override;
  void FocusButton(DialogButton button) override;
  void SetBarMaximum(int n) override;
  void SetDiskPercent(int n) override;
  void SetFilePercent(int n) override;
  void SetFileProgressEnabled(bool enabled) override;
  int ShowDialogModal() override;
  void CancelDialog() override;
  void ProcessPendingMessages() override;

  // Message operations of StepView.
  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  void ShowInformation(const std::string& text) override;

  // The caption the Ready button shows.
  std::string ReadyCaption() const;

  // Ends the modal display with `result` (1 OK, 2 Cancel; Qt's 0 for a
  // rejection counts as 2). While a click handler runs, the result is only
  // recorded and takes effect when the handler has returned, so the dialog
  // never vanishes while a disk is being written.
  void done(int result) override;

  // The result recorded during the running handler; 0 when there is none.
  int PendingResult() const { return pendingResult_; }

 signals:
  // While the dialog waits, the job's drive letter went to another disk.
  void JobDriveChanged();

 public:
  // The twelve controls, in the order of the layout.
  QPushButton* CloseButton;
  QPushButton* CancelButton;
  QFrame* ProgressPanel;
  QProgressBar* DiskProgressBar;
  QProgressBar* FileProgressBar;
  QLabel* DiskLabel;
  QLabel* FileLabel;
  QLabel* DiskPercentLabel;
  QLabel* FilePercentLabel;
  QFrame* StatusPanel;
  QPushButton* ReadyButton;
  QLabel* StatusLabel;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* Button(DialogButton button) const;

  MainWindowView* mainView_ = nullptr;
  int helpContext_ = 0;
  int handlerDepth_ = 0;
  int pendingResult_ = 0;
};

// The one progress dialog of the program; created at start-up.
extern ProgressDialog* TheProgressDialog;

}  // namespace zarp::ui
