// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "app/HelpViewer.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "ui/ScreenCentre.h"
#include "ui/Texts.h"

namespace zarp::app {

// A text browser that answers a help file it cannot read with a page of its
// own saying so, instead of an empty window.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}

  bool Failed() const { return failed_; }

  QVariant loadResource(int type, const QUrl& name) override {
    QVariant data = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource) return data;
    failed_ = !data.isValid() || data.toByteArray().isEmpty();
    if (!failed_) return data;
    const QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
    return ui::HelpMissingPage(path.toHtmlEscaped());
  }

 private:
  bool failed_ = false;
};

// A modal window (the progress dialog, the About box, a message box) blocks
// every other window of the program, and so would block the help that F1
// opens over it. The help window belongs to the modal window in front while
// there is one, so it takes the user's scrolling and clicks as a help window
// beside the program does; once no modal window is up it stands alone again.
class ModalFollower : public QObject {
 public:
  explicit ModalFollower(QWidget* window) : QObject(window), window_(window) { window_->installEventFilter(this); }

  void Follow() {
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr) return;
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal == handle) modal = nullptr;
    if (handle->transientParent() == modal) return;
    if (modal) modal->installEventFilter(this);
    handle->setTransientParent(modal);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowBlocked) Follow();
    // The window it belongs to has gone: look again once that is done.
    if (watched != window_ && event->type() == QEvent::Hide) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { Follow(); });
    }
    return false;
  }

 private:
  QWidget* window_;
};

QString TopicAnchor(unsigned long topic) { return QString("topic%1").arg(topic); }

HelpViewer::HelpViewer() = default;

HelpViewer::~HelpViewer() = default;

QWidget* HelpViewer::Window() const { return window_.get(); }

QTextBrowser* HelpViewer::Browser() const { return browser_; }

void HelpViewer::Command(unsigned command, unsigned long data, const std::string& helpFile) {
  switch (command) {
    case ui::HELP_FINDER:
      Show(helpFile, ContentsAnchor);
      break;
    case ui::HELP_CONTEXT:
      Show(helpFile, TopicAnchor(data));
      break;
    case ui::HELP_QUIT:
      if (window_) window_->close();
      break;
    default:
      break;
  }
}

void HelpViewer::Build() {
  window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
  window_->setObjectName("HelpViewer");
  window_->setWindowTitle(ui::kHelpTitle);
  // The help window never keeps the program running once the main window is closed.
  window_->setAttribute(Qt::WA_QuitOnClose, false);
  window_->resize(620, 520);
  follower_ = new ModalFollower(window_.get());
  // Each time it opens: over the main window, and no larger than the screen
  // it opens on leaves room for, frame and all.
  new ui::OpenPlacement(
      *window_,
      [this](QWidget& w) {
        const QWidget* over = owner_ && owner_->isVisible() ? owner_.data() : nullptr;
        const QScreen* screen = ui::ScreenOf(over);
        if (screen == nullptr) return;
        const QMargins frame = ui::ExpectedFrame(w);
        w.resize(w.size().boundedTo(screen->availableGeometry().size().shrunkBy(frame)));
        ui::CentreOver(w, over ? over->frameGeometry() : screen->geometry(), *screen);
      },
      ui::OpenPlacement::When::EveryShowing);

  auto* layout = new QVBoxLayout(window_.get());
  auto* buttons = new QHBoxLayout;
  contents_ = new QPushButton(ui::kContentsCaption, window_.get());
  back_ = new QPushButton(ui::kBackCaption, window_.get());
  close_ = new QPushButton(ui::kCloseHelpCaption, window_.get());
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  browser_ = new HelpBrowser(window_.get());
  browser_->setObjectName("HelpText");
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  layout->addWidget(browser_);

  back_->setEnabled(false);
  QObject::connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  QObject::connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  QObject::connect(contents_, &QPushButton::clicked, browser_, [this] {
    QUrl url = browser_->source();
    url.setFragment(ContentsAnchor);
    browser_->setSource(url, QTextDocument::HtmlResource);
  });
  QObject::connect(close_, &QPushButton::clicked, window_.get(), &QWidget::close);
}

void HelpViewer::Show(const std::string& helpFile, const QString& anchor) {
  if (!window_) Build();
  // Shown first, so that the browser can scroll to the anchor at once.
  window_->show();
  follower_->Follow();
  window_->raise();
  window_->activateWindow();

  const QUrl file = QUrl::fromLocalFile(QString::fromStdString(helpFile));
  QUrl current = browser_->source();
  current.setFragment(QString());
  // A file that could not be read last time is read again: it may be back.
  if (current == file && browser_->Failed()) browser_->reload();
  QUrl target = file;
  target.setFragment(anchor);
  browser_->setSource(target, QTextDocument::HtmlResource);
}

}  // namespace zarp::app
