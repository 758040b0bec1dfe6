// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The help viewer over the shipped help file: each command, each topic, the
// contents and the links, and a help file that is not there.
#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "app/HelpViewer.h"
#include "ui/Application.h"

using namespace zarp;
using ui::HELP_CONTEXT;
using ui::HELP_FINDER;
using ui::HELP_QUIT;

namespace {

// The path comes from a macro that must be defined when this file is compiled. The tests hand it
// to the viewer with each command, except the one that starts without a help file, which copies
// the file from here, and the message check, which reads it without a viewer.
const std::string kShipped = ZARP_SHIPPED_HELP_FILE;

// The block that holds the anchor `name`; invalid when there is none.
QTextBlock AnchorBlock(const QTextDocument* doc, const QString& name) {
  // Qt keeps an anchor's name in the character format of the text it marks, not in the block, so
  // each fragment of each block is looked at. If a name occurs twice, the first block in document
  // order is returned.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().anchorNames().contains(name)) return b;
    }
  }
  return {};
}

// Whether the browser shows the anchor's block at the top of its view, or as
// near the top as the end of the document allows.
bool ShowsAtTop(QTextBrowser* browser, const QString& anchor) {
  const QTextBlock block = AnchorBlock(browser->document(), anchor);
  if (!block.isValid()) return false;
  // The layout gives the block's place in document pixels, the same scale as the scroll bar's
  // value, so the two can be compared directly.
  const qreal top = browser->document()->documentLayout()->blockBoundingRect(block).top();
  const QScrollBar* bar = browser->verticalScrollBar();
  const int height = browser->viewport()->height();
  // One pixel of slack above the view covers rounding, since the layout works in fractions and the
  // scroll bar in whole numbers.
  const bool visible = top >= bar->value() - 1 && top < bar->value() + height;
  // Near the end the view cannot scroll far enough to bring a block to the top. With a maximum of
  // 900, a view 400 high and a block at 1000, the bar stops at 900 and the block is 100 pixels
  // down: more than 24, yet accepted because the bar is at its end. A block at 100 would pass this
  // check too, and only `visible` rejects it.
  const bool atTop = qAbs(top - bar->value()) <= 24 || bar->value() == bar->maximum();
  return visible && atTop;
}

// Gathers link targets in document order, with the leading '#' and with repeats. A link whose text
// is split into several fragments, by a change of font for instance, is listed once for each.
QStringList Links(const QTextDocument* doc) {
  QStringList links;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      // A fragment that only carries an anchor name also counts as an anchor but has no target, so
      // the empty ones are left out.
      if (f.isAnchor() && !f.anchorHref().isEmpty()) links << f.anchorHref();
    }
  }
  return links;
}

// A click on the viewer's Close button as the window system delivers it, so
// that a window blocked by a modal one does not get it.
void ClickCloseThroughTheWindowSystem(app::HelpViewer& viewer) {
  QWidget* window = viewer.Window();
  QPushButton* close = viewer.CloseButton();
  // The event goes to the native window rather than to the button, so the button's centre is given
  // in window coordinates. The native window must exist by then, which means the viewer has to
  // have been shown before.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, close->mapTo(window, close->rect().center()));
}

}  // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingOpensBeforeAHelpCommand() {
    app::HelpViewer viewer;
    QVERIFY(viewer.Window() == nullptr);
    // Neither closing help that was never opened nor an unknown command may create the window as a
    // side effect.
    viewer.Command(HELP_QUIT, 0, kShipped);
    viewer.Command(99, 0, kShipped);
    QVERIFY(viewer.Window() == nullptr);
  }

  void finderShowsTheContentsAndIndex() {
    app::HelpViewer viewer;
    viewer.Command(HELP_FINDER, 0, kShipped);
    QWidget* window = viewer.Window();
    QVERIFY(window && window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QTextBrowser* browser = viewer.Browser();
    QCOMPARE(browser->source().fragment(), QString("contents"));
    // The fragment tells only which address was requested; this check tells that the view really
    // went there.
    QVERIFY(ShowsAtTop(browser, "contents"));
    QCOMPARE(browser->documentTitle(), QString("Zarp 32 Help"));
    const QStringList links = Links(browser->document());
    for (const char* target : {"#topic1", "#topic2", "#topic3", "#topic4", "#formats", "#messages", "#index"})
      QVERIFY2(links.contains(target), target);
    QVERIFY(AnchorBlock(browser->document(), "index").isValid());
  }

  void eachContextOpensItsTopic_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("1 main window") << 1 << "The main window";
    QTest::newRow("2 cutting") << 2 << "Cutting a file onto disks";
    QTest::newRow("3 pasting") << 3 << "Pasting a piece set";
    QTest::newRow("4 About box") << 4 << "The About box";
  }
  void eachContextOpensItsTopic() {
    QFETCH(int, topic);
    QFETCH(QString, heading);
    app::HelpViewer viewer;
    // From the contents, and again from another topic already on show.
    viewer.Command(HELP_FINDER, 0, kShipped);
    for (int round = 0; round < 2; ++round) {
      viewer.Command(HELP_CONTEXT, static_cast<unsigned long>(topic), kShipped);
      QTextBrowser* browser = viewer.Browser();
      QVERIFY(viewer.Window()->isVisible());
      QCOMPARE(browser->source().fragment(), QString("topic%1").arg(topic));
      const QTextBlock block = AnchorBlock(browser->document(), QString("topic%1").arg(topic));
      QVERIFY(block.isValid());
      // The whole block must equal the heading, so the help file has to keep each topic's anchor
      // inside the heading itself, not in a paragraph before it.
      QCOMPARE(block.text().trimmed(), heading);
      QVERIFY(ShowsAtTop(browser, QString("topic%1").arg(topic)));
      // Moves to a different topic, so that the second round has somewhere to come from: 1 leads
      // to 2, and 4 leads to 4 % 4 + 1 = 1. The result never equals the topic under test.
      viewer.Command(HELP_CONTEXT, static_cast<unsigned long>(topic % 4 + 1), kShipped);
    }
  }

  // The progress dialog and the About box are modal, yet the help that F1
  // opens over them, or that was open before them, takes the user's clicks.
  void theViewerStaysUsableWhileAModalWindowIsUp_data() {
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("opened over the modal window") << false;
    QTest::newRow("open before the modal window") << true;
  }
  void theViewerStaysUsableWhileAModalWindowIsUp() {
    QFETCH(bool, openedBefore);
    app::HelpViewer viewer;
    if (openedBefore) viewer.Command(HELP_FINDER, 0, kShipped);
    QDialog modal;
    modal.resize(200, 100);
    bool closedByTheClick = false;
    // The timer fires only once exec() below runs its event loop, so this code runs while the
    // dialog is up and blocking other windows.
    QTimer::singleShot(0, &modal, [&] {
      if (!openedBefore) viewer.Command(HELP_CONTEXT, 2, kShipped);
      // Read before the click, because a window that never appeared would also count as hidden
      // afterwards.
      const bool shown = viewer.Window()->isVisible();
      ClickCloseThroughTheWindowSystem(viewer);
      // The result is carried out in a variable: a failing QVERIFY in here would return from the
      // lambda alone, skip done() and leave exec() running.
      closedByTheClick = shown && viewer.Window()->isHidden();
      modal.done(1);
    });
    modal.exec();
    QVERIFY(closedByTheClick);

    // Back without a modal window, the viewer stands alone and takes clicks.
    QTRY_VERIFY(viewer.Window()->windowHandle()->transientParent() == nullptr);
    // The click above closed the viewer, so it has to be opened again before it can take another.
    viewer.Command(HELP_FINDER, 0, kShipped);
    ClickCloseThroughTheWindowSystem(viewer);
    QVERIFY(viewer.Window()->isHidden());
  }

  void quitClosesTheViewerAndAFinderOpensItAgain() {
    app::HelpViewer viewer;
    viewer.Command(HELP_CONTEXT, 3, kShipped);
    QVERIFY(viewer.Window()->isVisible());
    viewer.Command(HELP_QUIT, 0, kShipped);
    // Quitting hides the window but keeps it, so Window() is not null here, unlike before the
    // first command.
    QVERIFY(viewer.Window()->isHidden());
    viewer.Command(HELP_FINDER, 0, kShipped);
    QVERIFY(viewer.Window()->isVisible());
    QVERIFY(ShowsAtTop(viewer.Browser(), "contents"));
  }

  // The help opens centred over the main window each time it opens, and no
  // larger than its screen leaves room for, frame and all; a command while it
  // is open leaves it where the user put it. ctest runs this on a screen the
  // help fits (app.Help) and on one it does not (app.Help2x, where
  // ZARP_EXPECT_CAPPED is set).
  void opensCentredOverTheMainWindow() {
    QWidget owner;
    owner.resize(200, 100);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    owner.move(area.center() + QPoint(40, 30) - QPoint(100, 50));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    app::HelpViewer viewer;
    viewer.SetOwner(&owner);
    for (int opening = 0; opening < 2; ++opening) {
      viewer.Command(HELP_FINDER, 0, kShipped);
      QWidget* window = viewer.Window();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      QTest::qWait(20);
      const QRect frame = window->frameGeometry();
      const QString where = QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
      QVERIFY2(area.contains(frame), qPrintable(where));
      const bool capped = window->size() != QSize(620, 520);
      QCOMPARE(capped, qEnvironmentVariableIsSet("ZARP_EXPECT_CAPPED"));
      if (capped) {
        QVERIFY(frame.width() == area.width() || frame.height() == area.height());
      } else {
        QVERIFY2((frame.center() - owner.frameGeometry().center()).manhattanLength() <= 2, qPrintable(where));
      }
      // Moved by the user, it stays for the next command while it is open.
      window->move(frame.topLeft() + QPoint(-7, -5));
      QTest::qWait(20);
      const QPoint moved = window->pos();
      viewer.Command(HELP_CONTEXT, 2, kShipped);
      QTest::qWait(20);
      QCOMPARE(window->pos(), moved);
      viewer.Command(HELP_QUIT, 0, kShipped);
      QVERIFY(window->isHidden());
      owner.move(owner.pos() - QPoint(60, 40));  // it opens over the owner again wherever that is now
    }
  }

  void everyLinkOfTheHelpFileLeadsToAnAnchor() {
    app::HelpViewer viewer;
    viewer.Command(HELP_FINDER, 0, kShipped);
    const QTextDocument* doc = viewer.Browser()->document();
    const QStringList links = Links(doc);
    // Keeps the loop below from passing on a document that loaded with few links or none.
    QVERIFY(links.size() > 20);
    for (const QString& link : links) {
      QVERIFY2(link.startsWith('#'), qPrintable(link));
      // Targets carry a '#' that anchor names lack, so "#topic2" is looked up as "topic2".
      QVERIFY2(AnchorBlock(doc, link.mid(1)).isValid(), qPrintable(link));
    }
  }

  void followingALinkAndComingBack() {
    app::HelpViewer viewer;
    viewer.Command(HELP_FINDER, 0, kShipped);
    QTextBrowser* browser = viewer.Browser();
    // Opening the help must leave no earlier page in the history, or Back would lead to something
    // the user never saw.
    QVERIFY(!viewer.BackButton()->isEnabled());
    browser->setSource(QUrl("#formats"));
    QVERIFY(ShowsAtTop(browser, "formats"));
    QVERIFY(viewer.BackButton()->isEnabled());
    viewer.BackButton()->click();
    QCOMPARE(browser->source().fragment(), QString("contents"));
    // Leaves the contents first, so that the Contents button has a move to make.
    viewer.Command(HELP_CONTEXT, 2, kShipped);
    viewer.ContentsButton()->click();
    QVERIFY(ShowsAtTop(browser, "contents"));
    viewer.CloseButton()->click();
    QVERIFY(viewer.Window()->isHidden());
  }

  // The messages a user may meet are in the help with their exact texts.
  void theHelpNamesTheMessages_data() {
    QTest::addColumn<QString>("text");
    for (const char* m : {
             "You did not select a file.", "You did not enter a filesize.",
             "The entered filesize is not valid.", "could not be opened.",
             "The sourcefile is smaller than the specified filesize.",
             "The sourcefile is larger than 2147483647 bytes and cannot be cut.",
             "There is not enough space on the target drive.",
             "A file can only be cut in 255 single files.", "is no ZARP-starting-file.",
             "would replace a piece of this set. Please choose another target directory.",
             "Please remove the write-protection of the disk in drive",
             "Please remove the write-protection on the disk in drive", "could not be created.",
             "There is not enough space to create the directory.",
             "The directory could not be created.",
             "There is not enough space on the target drive. Try again?",
             "You have removed the disk of drive", "A CRC-error is occurred.",
             "A sector could not be found on the disk in drive", "Data error in the sourcefile.",
             "I could not read from the sourcefile.", "I could not write data in the file",
             "Please insert disk with", "A sector on drive", "could not be found.",
             "I could not read data from the sourcefile.", "I could not write data in the targetfile.",
             "should hold", "bytes, but it holds", "Please insert a disk in drive",
             "disks will be needed.", "single files.", "was cut.", "was pasted.",
             "cannot be kept in the Dos format. Please choose Zarp 32 (Windows).",
             "is too large to be a piece of this set.",
             "and not all pieces fit on that disk. The disk cannot be changed while the sourcefile is open.",
             "and not all pieces of the set are on that disk. The disk cannot be changed while the joined file is "
             "open."}) {
      // The text doubles as the row's name, so a failure shows which message the help lacks.
      QTest::newRow(m) << QString(m);
    }
  }
  void theHelpNamesTheMessages() {
    QFETCH(QString, text);
    QFile file(QString::fromStdString(kShipped));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    // Runs of spaces and line ends become single spaces, so a message still matches where the help
    // file wraps it. Case and punctuation must agree exactly.
    const QString plain = doc.toPlainText().simplified();
    QVERIFY2(plain.contains(text), qPrintable(text));
  }

  void aMissingHelpFileIsReportedInTheViewer() {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/Zarp32.hlp").toStdString();
    app::HelpViewer viewer;
    viewer.Command(HELP_CONTEXT, 2, path);
    QVERIFY(viewer.Window()->isVisible());
    const QString shown = viewer.Browser()->toPlainText();
    QVERIFY(shown.contains("Help is not available"));
    QVERIFY(shown.contains(QString::fromStdString(path)));

    // Once the file is there, the next command shows it.
    QVERIFY(QFile::copy(QString::fromStdString(kShipped), QString::fromStdString(path)));
    // The same command and path as before: the viewer must try the file again and not hold on to
    // its earlier failure.
    viewer.Command(HELP_CONTEXT, 2, path);
    QVERIFY(!viewer.Browser()->toPlainText().contains("Help is not available"));
    QVERIFY(ShowsAtTop(viewer.Browser(), "topic2"));
  }

  void anUnknownTopicShowsTheFileFromItsStart() {
    app::HelpViewer viewer;
    // The topics run from 1 to 4, so 9 has no anchor to go to. The title shows that the file was
    // loaded all the same, and the scroll value that it stands at its start.
    viewer.Command(HELP_CONTEXT, 9, kShipped);
    QVERIFY(viewer.Window()->isVisible());
    QCOMPARE(viewer.Browser()->documentTitle(), QString("Zarp 32 Help"));
    QCOMPARE(viewer.Browser()->verticalScrollBar()->value(), 0);
  }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
