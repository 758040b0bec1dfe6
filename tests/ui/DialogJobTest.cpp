// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Whole cuts and pastes through the real dialog: clicks, keys and the close
// box over the real job logic on test volumes.
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "tests/support/FaultyPlatform.h"
#include "tests/support/JobFixtures.h"
#include "platform/IoError.h"
#include "tests/support/Volumes.h"
#include "tests/ui/DialogHarness.h"
#include "ui/Application.h"
#include "ui/ProgressDialog.h"

using zarp::ui::ProgressDialog;
namespace uit = zarp::uitest;

namespace {

// 600000 bytes in pieces of 250000: 250000 (blocks of 100000, 100000, 50000),
// 250000 and 100000 (one block).
constexpr int kSourceSize = 600000;
constexpr int kPieceSize = 250000;
constexpr int kWindowsHeader = 22;  // "Zarp32", size, count, name length, REPORT.TXT

// The pieces take their names from this one, with the piece number as extension: REPORT.1,
// REPORT.2 and REPORT.3.
const char* const kSource = "C:\\SRC\\REPORT.TXT";

QString Q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Each test prepares a cut or a paste, runs it through RunJob with a script of clicks and keys,
// and then looks at the result, the files and the boxes seen. Volumes, dialog and answerer are new
// for each test, but the job state belongs to the application and outlives them, so the Prepare
// functions set the mode each time. Inside a script a failed check leaves only the script; RunJob
// then closes the dialog.
class DialogJobTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<zarp::test::TestVolumes> tv_;
  std::unique_ptr<ProgressDialog> dialog_;
  std::unique_ptr<uit::BoxAnswerer> boxes_;
  uit::FakeMainWindow main_;
  std::vector<std::uint8_t> source_;

  zarp::JobState& Job() { return zarp::ui::Application::Instance().Job(); }

  // Needs the volumes made by init. The written bytes are kept in source_ so that pieces and
  // pasted files can be compared with them later. Assigning a new FakeMainWindow also puts its
  // refresh counter back to 0.
  void PrepareCut(int size = kSourceSize, bool windowsHeader = true) {
    source_ = zarp::test::WriteSource(*tv_, kSource, static_cast<size_t>(size));
    main_ = uit::FakeMainWindow{};
    main_.selectedFile = kSource;
    main_.sourceLetter = 'C';
    main_.targetLetter = 'a';  // the prompts show it in upper case
    main_.targetDirectory = "A:\\";
    main_.windowsHeader = windowsHeader;
    Job().CutMode = true;
    Job().PieceSize = kPieceSize;
  }

  // Expects the pieces of an earlier cut in A:\, so CutThrough has to come first. source_ is left
  // as it is, because the pasted file is compared with it.
  void PreparePaste() {
    tv_->MakeDir("C:\\OUT");
    main_ = uit::FakeMainWindow{};
    main_.selectedFile = "A:\\REPORT.1";
    main_.sourceLetter = 'A';
    main_.sourceDirectory = "A:\\";
    main_.targetLetter = 'C';
    main_.targetDirectory = "C:\\OUT";
    Job().CutMode = false;
  }

  // Clicks a prepared cut through to its end and closes it.
  void CutThrough() {
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      // A cut in three pieces takes four clicks: one past the announcement and one for each piece.
      // The limit of 8 ends the loop when a cut gets stuck and Close is never enabled.
      for (int i = 0; i < 8 && !dialog_->CloseButton->isEnabled(); ++i) uit::Click(dialog_->ReadyButton);
      uit::Click(dialog_->CloseButton);
    });
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 1);
  }

  // The range must lie within source_: for the default size, Slice(500000, 100000) is the last
  // piece and ends exactly at byte 600000.
  std::vector<std::uint8_t> Slice(size_t from, size_t n) const {
    return std::vector<std::uint8_t>(source_.begin() + static_cast<long>(from),
                                     source_.begin() + static_cast<long>(from + n));
  }

  // The -1 for a missing file keeps it apart from an empty one, which gives 0.
  long FileSize(const char* path) { return tv_->Exists(path) ? static_cast<long>(tv_->ReadFile(path).size()) : -1; }

  // The state columns of the state table, checked together.
  void ExpectState(const uit::Snapshot& s, const char* text, const char* ready, bool readyEnabled, bool closeEnabled,
                   const char* focus) {
    QVERIFY(s.visible);
    QCOMPARE(s.text, Q(text));
    QCOMPARE(s.ready, Q(ready));
    QCOMPARE(s.readyEnabled, readyEnabled);
    QCOMPARE(s.closeEnabled, closeEnabled);
    // Cancel is not a parameter because it has to be enabled in every state checked here, even in
    // the middle of a copy.
    QVERIFY(s.cancelEnabled);
    QCOMPARE(s.focus, Q(focus));
    QVERIFY(!s.fileGroupMixed);
  }

 private slots:
  void init() {
    tv_ = std::make_unique<zarp::test::TestVolumes>();
    tv_->AddDrive('A');
    tv_->MakeDir("C:\\SRC");
    // The dialog has to exist before the answerer, which keeps a plain pointer to it.
    dialog_ = std::make_unique<ProgressDialog>();
    zarp::ui::TheProgressDialog = dialog_.get();
    boxes_ = std::make_unique<uit::BoxAnswerer>(dialog_.get());
  }

  void cleanup() {
    // Catches boxes that the test itself did not look at: one that came without being expected,
    // and below it one that was expected but never came.
    QCOMPARE(boxes_->unexpected, 0);
    QCOMPARE(boxes_->Pending(), 0);
    // The answerer goes first, because its timer could otherwise still reach the dialog through
    // its pointer.
    boxes_.reset();
    zarp::ui::TheProgressDialog = nullptr;
    dialog_.reset();
    // A job that was cancelled or got stuck may have left files open; they are closed while the
    // volumes they belong to still exist.
    zarp::CloseQuietly(Job().SourceFile);
    zarp::CloseQuietly(Job().TargetFile);
    zarp::CloseQuietly(Job().ProbeFile);
    tv_.reset();
  }

  void wholeCutThroughClicks() {
    PrepareCut();
    // Declared outside the script because the watcher's callback fills it and the checks read it
    // after the watcher is gone.
    std::vector<uit::Snapshot> during;
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Snapshot s = uit::Take(*dialog_);
      QCOMPARE(s.title, Q("Cut a File"));
      ExpectState(s, "3 disks will be needed.", "&Proceed", true, false, "ReadyButton");
      QCOMPARE(s.diskLabel, Q("0 %"));
      QCOMPARE(s.fileLabel, Q("0 %"));
      QCOMPARE(s.diskBar, 0);
      QVERIFY(s.fileGroupEnabled);

      // Announced -> Waiting for disk 1: nothing on the disk yet.
      uit::Click(dialog_->ReadyButton);
      ExpectState(uit::Take(*dialog_), "Please insert a disk in drive A: .", "&Ready", true, false, "ReadyButton");
      QVERIFY(!tv_->Exists("A:\\REPORT.1"));

      // Writing disk 1, seen in each round of messages of the copy.
      {
        // The watcher lives only for this block, so that rounds after the click add no snapshots.
        uit::RoundWatcher watch([&](int) { during.push_back(uit::Take(*dialog_)); });
        uit::Click(dialog_->ReadyButton);
      }
      // One round for each block of the piece: 100000, 100000 and 50000 bytes.
      QCOMPARE(during.size(), size_t{3});
      // Shares of the 250000 bytes of this piece: 100000 is 40 %, 200000 is 80 %. The 22 header
      // bytes are not counted.
      const int disk[] = {40, 80, 100};
      // Rounded to the nearest whole number: 16.67 becomes 17, 33.33 becomes 33 and 41.67 becomes
      // 42.
      const int file[] = {17, 33, 42};  // 100000, 200000 and 250000 of 600000
      for (size_t i = 0; i < during.size(); ++i) {
        // While a piece is copied both Ready and Close are disabled, so the focus is on Cancel.
        // The key tests below depend on that.
        ExpectState(during[i], "Writing Disk 1 of 3 ...", "&Ready", false, false, "CancelButton");
        QCOMPARE(during[i].diskBar, disk[i]);
        QCOMPARE(during[i].diskLabel, QString::number(disk[i]) + Q(" %"));
        QCOMPARE(during[i].fileBar, file[i]);
        QCOMPARE(during[i].fileLabel, QString::number(file[i]) + Q(" %"));
      }
      uit::Snapshot w2 = uit::Take(*dialog_);
      ExpectState(w2, "Please insert the 2. disk in drive A: .", "&Ready", true, false, "ReadyButton");
      QCOMPARE(w2.diskLabel, Q("100 %"));
      QCOMPARE(w2.fileLabel, Q("42 %"));

      // The common start of the next click puts the disk bar back to 0.
      during.clear();
      {
        uit::RoundWatcher watch([&](int) { during.push_back(uit::Take(*dialog_)); });
        uit::Click(dialog_->ReadyButton);
      }
      QCOMPARE(during.size(), size_t{3});
      // The disk bar counts the current piece only, so the first block gives 40 % again, not a
      // share of both pieces.
      QCOMPARE(during[0].diskLabel, Q("40 %"));
      QCOMPARE(during[0].text, Q("Writing Disk 2 of 3 ..."));
      ExpectState(uit::Take(*dialog_), "Please insert the 3. disk in drive A: .", "&Ready", true, false, "ReadyButton");
      // Two pieces are written by now: 500000 of 600000 bytes is 83.3 %.
      QCOMPARE(uit::Take(*dialog_).fileLabel, Q("83 %"));

      // The last piece has 100000 bytes and fits in one block. The same click also completes the
      // job, with no further prompt.
      uit::Click(dialog_->ReadyButton);
      uit::Snapshot done = uit::Take(*dialog_);
      ExpectState(done, "\"REPORT.TXT\" was cut.", "&Ready", false, true, "CloseButton");
      QCOMPARE(done.diskLabel, Q("100 %"));
      QCOMPARE(done.fileLabel, Q("100 %"));
      QCOMPARE(done.fileBar, 100);

      // A click on the disabled main button does nothing.
      uit::Click(dialog_->ReadyButton);
      QCOMPARE(uit::Take(*dialog_).text, Q("\"REPORT.TXT\" was cut."));
      QVERIFY(dialog_->isVisible());

      uit::Click(dialog_->CloseButton);
    });
    QVERIFY(run.scriptRan);
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 1);

    // Hidden after the reset: bars at 0, Ready enabled, Close disabled; the
    // title, the text and the caption keep their last values.
    uit::Snapshot h = uit::Take(*dialog_);
    QVERIFY(!h.visible);
    QCOMPARE(h.diskBar, 0);
    QCOMPARE(h.fileBar, 0);
    QCOMPARE(h.diskLabel, Q("0 %"));
    QCOMPARE(h.fileLabel, Q("0 %"));
    QVERIFY(h.readyEnabled);
    QVERIFY(!h.closeEnabled);
    QCOMPARE(h.title, Q("Cut a File"));
    QCOMPARE(h.text, Q("\"REPORT.TXT\" was cut."));
    QCOMPARE(h.ready, Q("&Ready"));
    // The file list is refreshed once for the whole job, not once for each piece.
    QCOMPARE(main_.refreshes, 1);

    // Only the first piece carries the header, so its file has 22 + 250000 = 250022 bytes.
    QCOMPARE(FileSize("A:\\REPORT.1"), long{kWindowsHeader + kPieceSize});
    std::vector<std::uint8_t> one = tv_->ReadFile("A:\\REPORT.1");
    // The header is skipped before comparing; the two files below must equal their parts of the
    // source from the first byte on.
    QVERIFY(std::vector<std::uint8_t>(one.begin() + kWindowsHeader, one.end()) == Slice(0, kPieceSize));
    QVERIFY(tv_->ReadFile("A:\\REPORT.2") == Slice(kPieceSize, kPieceSize));
    QVERIFY(tv_->ReadFile("A:\\REPORT.3") == Slice(2 * kPieceSize, kSourceSize - 2 * kPieceSize));
  }

  void wholePasteThroughClicks_data() {
    QTest::addColumn<bool>("windowsHeader");
    QTest::newRow("windows header") << true;
    QTest::newRow("dos header: file progress greyed") << false;
  }

  void wholePasteThroughClicks() {
    QFETCH(bool, windowsHeader);
    PrepareCut(kSourceSize, windowsHeader);
    CutThrough();
    // A failed check inside CutThrough returns only from that helper, so the test has to ask
    // before it goes on without usable pieces.
    if (QTest::currentTestFailed()) return;
    PreparePaste();

    const char* stored = "REPORT.TXT";  // 6 + 3 characters: the DOS header keeps it whole
    std::vector<uit::Snapshot> during;
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Snapshot s = uit::Take(*dialog_);
      QCOMPARE(s.title, Q("Paste a File"));
      ExpectState(s, "The file was cut in 3 single files.", "&Proceed", true, false, "ReadyButton");
      QCOMPARE(s.diskLabel, Q("0 %"));
      QCOMPARE(s.fileLabel, Q("0 %"));
      // The kind of header chosen for the cut decides here whether the file group is usable; the
      // paste itself is set up the same way for both rows.
      QCOMPARE(s.fileGroupEnabled, windowsHeader);

      // The first click of a paste reads piece 1 at once.
      {
        uit::RoundWatcher watch([&](int) { during.push_back(uit::Take(*dialog_)); });
        // A paste has no prompt for disk 1, so three clicks finish it where the cut needs four.
        uit::Click(dialog_->ReadyButton);
      }
      QCOMPARE(during.size(), size_t{3});
      for (const uit::Snapshot& d : during) {
        ExpectState(d, "Reading disk 1 of 3 ...", "&Ready", false, false, "CancelButton");
        QCOMPARE(d.fileGroupEnabled, windowsHeader);
      }
      QCOMPARE(during[0].diskLabel, Q("40 %"));
      QCOMPARE(during[2].diskLabel, Q("100 %"));
      // With the DOS header the file progress stays at 0 throughout, even after the last piece,
      // while the disk progress runs as usual.
      QCOMPARE(during[2].fileLabel, windowsHeader ? Q("42 %") : Q("0 %"));
      QCOMPARE(during[2].fileBar, windowsHeader ? 42 : 0);
      ExpectState(uit::Take(*dialog_), "Please insert disk 2 in drive A: .", "&Ready", true, false, "ReadyButton");

      uit::Click(dialog_->ReadyButton);
      ExpectState(uit::Take(*dialog_), "Please insert disk 3 in drive A: .", "&Ready", true, false, "ReadyButton");
      uit::Click(dialog_->ReadyButton);
      uit::Snapshot done = uit::Take(*dialog_);
      ExpectState(done, (std::string("\"") + stored + "\" was pasted.").c_str(), "&Ready", false, true,
                  "CloseButton");
      QCOMPARE(done.fileLabel, windowsHeader ? Q("100 %") : Q("0 %"));
      QCOMPARE(done.fileGroupEnabled, windowsHeader);

      // Enter in Complete presses "&Close".
      uit::Press(*dialog_, Qt::Key_Return);
      // The key takes effect at once, so the script ends with the dialog already hidden and
      // leftOpen stays false.
      QVERIFY(!dialog_->isVisible());
    });
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 1);
    // Compares every byte, so a header left in the output or pieces joined in the wrong order
    // would show here.
    QVERIFY(tv_->ReadFile(std::string("C:\\OUT\\") + stored) == source_);

    // The file-progress group is enabled again for the next job.
    uit::Snapshot h = uit::Take(*dialog_);
    // Matters most for the DOS row, where the group was greyed until the dialog closed.
    QVERIFY(h.fileGroupEnabled);
    QVERIFY(!h.fileGroupMixed);
    QCOMPARE(h.fileLabel, Q("0 %"));

    // The next job starts with "&Proceed", its own announcement and "0 %".
    PrepareCut();
    tv_->MakeDir("A:\\NEXT");
    // Has to follow PrepareCut, which sets the target back to A:\. The second job then works away
    // from the directory the first cut wrote to.
    main_.targetDirectory = "A:\\NEXT";
    uit::JobRun next = uit::RunJob(*dialog_, main_, [&] {
      uit::Snapshot s = uit::Take(*dialog_);
      ExpectState(s, "3 disks will be needed.", "&Proceed", true, false, "ReadyButton");
      QVERIFY(s.fileGroupEnabled);
      QCOMPARE(s.diskLabel, Q("0 %"));
      QCOMPARE(s.fileLabel, Q("0 %"));
      uit::Click(dialog_->CancelButton);
    });
    QVERIFY(!next.leftOpen);
    // Cancelling gives 2, while Close after a completed job gives 1.
    QCOMPARE(next.result, 2);
  }

  // The four rows are different ways to ask for the same thing, so the checks after the run do not
  // depend on the row.
  void cancelDuringCopyFinishesThePiece_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("C&ancel") << Q("button");
    QTest::newRow("Esc") << Q("escape");
    QTest::newRow("close box") << Q("closebox");
    QTest::newRow("Enter on the focused C&ancel") << Q("enter");
  }

  void cancelDuringCopyFinishesThePiece() {
    QFETCH(QString, how);
    PrepareCut();
    std::vector<uit::Snapshot> after;
    int cancelledInRound = 0;
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Click(dialog_->ReadyButton);  // Waiting for disk 1
      uit::RoundWatcher watch([&](int round) {
        // Cancels after the first block of 100000 bytes, with 150000 of the piece still to come.
        // The later rounds only watch.
        if (round == 1) {
          cancelledInRound = round;
          if (how == "button") uit::Click(dialog_->CancelButton);
          if (how == "escape") uit::Press(*dialog_, Qt::Key_Escape);
          if (how == "closebox") uit::CloseBox(*dialog_);
          // Enter cancels here because the focus is on Cancel during a copy; in the waiting state
          // the same key would press Ready.
          if (how == "enter") uit::Press(*dialog_, Qt::Key_Return);
        }
        // Taken after the request, so even the first snapshot shows that the dialog stays up once
        // it has been told to close.
        after.push_back(uit::Take(*dialog_));
      });
      uit::Click(dialog_->ReadyButton);
      watch.Stop();
      // The piece and its closing work are done before the dialog closes.
      QVERIFY(!dialog_->isVisible());
    });
    QCOMPARE(cancelledInRound, 1);
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 2);
    // All three blocks still pass: cancelling does not shorten the copy.
    QCOMPARE(after.size(), size_t{3});
    for (const uit::Snapshot& s : after) {
      QVERIFY(s.visible);
      QCOMPARE(s.text, Q("Writing Disk 1 of 3 ..."));
    }
    QCOMPARE(after.back().diskLabel, Q("100 %"));
    // The step went on to set its next prompt although the dialog was about to close, which shows
    // that it was not broken off.
    QCOMPARE(dialog_->StatusLabel->text(), Q("Please insert the 2. disk in drive A: ."));
    // The piece is whole, header included, and so could still be used.
    QCOMPARE(FileSize("A:\\REPORT.1"), long{kWindowsHeader + kPieceSize});
    QVERIFY(!tv_->Exists("A:\\REPORT.2"));
    // The job has moved on to disk 2, though no second piece was begun.
    QCOMPARE(Job().CurrentDisk, std::uint16_t{2});
  }

  // For rows that do not close, the result column is not used: the script cancels the dialog
  // itself, and the test then expects 2.
  void keysInEachState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("textAfter");

    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("announced, Enter: one step") << Q("announced") << enter << false << 0
                                                << Q("Please insert a disk in drive A: .");
    QTest::newRow("announced, no focus, Enter: the default button")
        << Q("no focus") << enter << false << 0 << Q("Please insert a disk in drive A: .");
    QTest::newRow("announced, Esc") << Q("announced") << esc << true << 2 << Q("2 disks will be needed.");
    QTest::newRow("waiting, Enter: one step") << Q("waiting") << enter << false << 0
                                              << Q("Please insert the 2. disk in drive A: .");
    QTest::newRow("waiting, Esc") << Q("waiting") << esc << true << 2 << Q("Please insert a disk in drive A: .");
    QTest::newRow("complete, Enter: &Close") << Q("complete") << enter << true << 1 << Q("\"REPORT.TXT\" was cut.");
    // Esc gives 2 even after a finished cut; Enter in the row above gives 1 because it presses
    // Close.
    QTest::newRow("complete, Esc") << Q("complete") << esc << true << 2 << Q("\"REPORT.TXT\" was cut.");
    QTest::newRow("stuck, Enter: C&ancel") << Q("stuck") << enter << true << 2 << Q("Writing Disk 1 of 2 ...");
    QTest::newRow("stuck, Esc") << Q("stuck") << esc << true << 2 << Q("Writing Disk 1 of 2 ...");
    QTest::newRow("failed creation, Enter: C&ancel")
        << Q("failed creation") << enter << true << 2 << Q("Please insert the 1. disk in drive A: .");
    QTest::newRow("failed creation, Esc")
        << Q("failed creation") << esc << true << 2 << Q("Please insert the 1. disk in drive A: .");
  }

  void keysInEachState() {
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(int, result);
    QFETCH(QString, textAfter);
    // At 300000 bytes the cut is announced with 2 disks, and three clicks are enough to complete
    // it.
    PrepareCut(300000);  // two pieces: 250000 and 50000

    if (state == "stuck") {
      // Closing the finished starting file is not guarded by the step; the
      // first close of that name is the one after its header.
      tv_->faults.Add({zarp::test::FileOp::Close, "A:\\REPORT.1", zarp::platform::code::GenFailure, 1});
      // The error box opens inside the click, while the script is held up, so its answer has to be
      // queued beforehand.
      boxes_->Expect(Qt::Key_Return);
    }
    if (state == "failed creation") {
      // Unlike the stuck case, this error is handled by the step, which asks for the same disk
      // again and leaves Ready enabled.
      tv_->faults.Add({zarp::test::FileOp::Create, "A:\\REPORT.1", zarp::platform::code::WriteProtect});
      boxes_->Expect(Qt::Key_Return);
    }

    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      const char* focus = "ReadyButton";
      if (state == "no focus") {
        uit::Activate(*dialog_);
        // With no focus widget, Enter has to reach the default button, which gives the same step
        // as in the announced state.
        dialog_->focusWidget()->clearFocus();
        focus = "";
      }
      // One click leads from the announcement to the prompt for disk 1, where the waiting rows
      // stop.
      if (state != "announced" && state != "no focus") uit::Click(dialog_->ReadyButton);
      if (state == "complete") {
        // These two clicks write the pieces of 250000 and 50000 bytes, the second of which
        // completes the cut.
        uit::Click(dialog_->ReadyButton);
        uit::Click(dialog_->ReadyButton);
        focus = "CloseButton";
      }
      if (state == "stuck" || state == "failed creation") {
        // This click tries to write piece 1 and runs into the fault added above. Both failures
        // leave the focus on Cancel.
        uit::Click(dialog_->ReadyButton);
        focus = "CancelButton";
      }
      QCOMPARE(uit::Take(*dialog_).focus, Q(focus));
      // The state of Ready separates the two failures: a stuck job cannot go on, a failed creation
      // can be tried again.
      if (state == "stuck") QVERIFY(!dialog_->ReadyButton->isEnabled());
      if (state == "failed creation") QVERIFY(dialog_->ReadyButton->isEnabled());

      uit::Press(*dialog_, key);
      QCOMPARE(dialog_->isVisible(), !closes);
      QCOMPARE(dialog_->StatusLabel->text(), textAfter);
      // Closes what the key left open, so that leftOpen stays false and means a real failure.
      if (!closes) uit::Click(dialog_->CancelButton);
    });
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, closes ? result : 2);
  }

  void askRetryAnswersFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("Enter: &Ja, try again") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc: &Nein, give up") << int(Qt::Key_Escape) << false;
  }

  void askRetryAnswersFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, staysOpen);
    PrepareCut();
    // The script cannot answer the box itself, because the click that opens it does not return
    // until the box is closed.
    boxes_->Expect(key);
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Click(dialog_->ReadyButton);
      uit::Click(dialog_->ReadyButton);  // piece 1
      // Set after piece 1 is written, so only the second one, 250000 bytes against 4096 free,
      // fails to fit.
      tv_->Drive('A').freeBytes = 4096;   // the 2nd disk is nearly full
      uit::Click(dialog_->ReadyButton);
      // Trying again does not write at once: the dialog goes back to the prompt for the same disk.
      // Giving up closes it.
      QCOMPARE(dialog_->isVisible(), staysOpen);
      if (staysOpen) {
        ExpectState(uit::Take(*dialog_), "Please insert the 2. disk in drive A: .", "&Ready", true, false,
                    "ReadyButton");
        uit::Click(dialog_->CancelButton);
      }
    });
    QVERIFY(!run.leftOpen);
    // Both rows end with 2, one through the Cancel click above and one through the refusal to try
    // again.
    QCOMPARE(run.result, 2);
    QVERIFY(!tv_->Exists("A:\\REPORT.2"));
    QCOMPARE(boxes_->seen.size(), size_t{1});
    const uit::SeenBox& b = boxes_->seen[0];
    QCOMPARE(b.title, Q("Warnung"));
    QCOMPARE(b.icon, QMessageBox::Warning);
    QCOMPARE(b.text, Q("There is not enough space on the target drive. Try again?"));
    QCOMPARE(b.buttons, QStringList({Q("&Ja"), Q("&Nein")}));
    QCOMPARE(b.defaultButton, Q("&Ja"));
    QCOMPARE(b.escapeButton, Q("&Nein"));
    // Confirms that the key reached the intended button, not merely that the box went away.
    QCOMPARE(b.clicked, key == Qt::Key_Return ? Q("&Ja") : Q("&Nein"));
    QVERIFY(b.dialogVisible);
  }

  void cancelDialogInsideAStepWaitsForTheStep() {
    PrepareCut();
    // The second block of piece 1 cannot be written: the step shows the error
    // and calls CancelDialog, and the dialog closes once the click is over.
    tv_->faults.Add({zarp::test::FileOp::Write, "A:\\REPORT.1", zarp::platform::code::DiskFull, 1});
    boxes_->Expect(Qt::Key_Return);
    // Starts as true so that the check after the run also fails if the script never gets this far.
    bool visibleWhenTheClickReturned = true;
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Click(dialog_->ReadyButton);
      uit::Click(dialog_->ReadyButton);
      visibleWhenTheClickReturned = dialog_->isVisible();
    });
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 2);
    // Together with dialogVisible below, this fixes the order: the box appears over the open
    // dialog, and the dialog is gone by the time the click returns.
    QVERIFY(!visibleWhenTheClickReturned);
    QCOMPARE(boxes_->seen.size(), size_t{1});
    QCOMPARE(boxes_->seen[0].title, Q("Fehler"));
    QCOMPARE(boxes_->seen[0].text, Q("I could not write data in the file \"A:\\REPORT.1\" ."));
    // The box came while the dialog was still up.
    QVERIFY(boxes_->seen[0].dialogVisible);
  }

  // The last click warns of a source that changed during the cut, and the
  // dialog still reaches its completion text.
  void aSourceThatGrewIsWarnedOfBeforeTheCompletionText() {
    PrepareCut();
    boxes_->Expect(Qt::Key_Return);
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Click(dialog_->ReadyButton);
      uit::Click(dialog_->ReadyButton);  // piece 1
      // The file grows from 600000 to 601000 bytes between two pieces, and both numbers must
      // appear in the warning.
      tv_->WriteFile(kSource, zarp::test::Pattern(kSourceSize + 1000));
      uit::Click(dialog_->ReadyButton);
      // Piece 2 is written without a word; the change is reported only with the last piece.
      QVERIFY(boxes_->seen.empty());
      uit::Click(dialog_->ReadyButton);  // the last piece
      ExpectState(uit::Take(*dialog_), "\"REPORT.TXT\" was cut.", "&Ready", false, true, "CloseButton");
      uit::Click(dialog_->CloseButton);
    });
    QVERIFY(!run.leftOpen);
    // The warning does not turn the job into a cancelled one: Close still gives 1.
    QCOMPARE(run.result, 1);
    QCOMPARE(boxes_->seen.size(), size_t{1});
    const uit::SeenBox& b = boxes_->seen[0];
    QCOMPARE(b.title, Q("Warnung"));
    QCOMPARE(b.text, Q("The file \"REPORT.TXT\" was changed during the cut: it held 600000 bytes when the cut "
                       "began and holds 601000 bytes now. Please cut it again."));
    QVERIFY(b.dialogVisible);
  }

  void uncaughtIoErrorLeavesTheDialogStuck_data() {
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut: closing a finished piece") << true;
    QTest::newRow("paste: the length of a piece") << false;
  }

  // Both rows make an I/O error escape from the step at piece 2. The dialog then keeps the text
  // and buttons it had while copying, and the user has to cancel.
  void uncaughtIoErrorLeavesTheDialogStuck() {
    QFETCH(bool, cut);
    if (!cut) {
      PrepareCut();
      CutThrough();
      if (QTest::currentTestFailed()) return;
      PreparePaste();
      // Added only after the cut is finished, so that it strikes the paste and not the making of
      // the pieces.
      tv_->faults.Add({zarp::test::FileOp::Size, "A:\\REPORT.2", zarp::platform::code::SectorNotFound});
    } else {
      PrepareCut();
      tv_->faults.Add({zarp::test::FileOp::Close, "A:\\REPORT.2", zarp::platform::code::SectorNotFound});
    }
    boxes_->Expect(Qt::Key_Return);
    uit::JobRun run = uit::RunJob(*dialog_, main_, [&] {
      uit::Click(dialog_->ReadyButton);
      // The cut needs one click more to reach piece 2, since it first prompts for disk 1; the
      // paste reads piece 1 with its first click.
      if (cut) uit::Click(dialog_->ReadyButton);
      uit::Click(dialog_->ReadyButton);  // piece 2: the error escapes the step
      QCOMPARE(boxes_->seen.size(), size_t{1});
      uit::Snapshot s = uit::Take(*dialog_);
      ExpectState(s, cut ? "Writing Disk 2 of 3 ..." : "Reading disk 2 of 3 ...", "&Ready", false, false,
                  "CancelButton");
      // Stuck: the main button does nothing, only C&ancel leads out.
      uit::Click(dialog_->ReadyButton);
      QVERIFY(dialog_->isVisible());
      // The count is unchanged, so the click on the disabled button neither repeated the step nor
      // brought up a second box.
      QCOMPARE(boxes_->seen.size(), size_t{1});
      uit::Click(dialog_->CancelButton);
      QVERIFY(!dialog_->isVisible());
    });
    QVERIFY(!run.leftOpen);
    QCOMPARE(run.result, 2);
    // The fault struck once, so the single box comes from this error and not from a later attempt.
    QCOMPARE(tv_->faults.Triggered(), 1);
    const uit::SeenBox& b = boxes_->seen.at(0);
    QCOMPARE(b.icon, QMessageBox::Critical);
    // There is only one button, because the user can only take note of this error, not choose to
    // try again.
    QCOMPARE(b.buttons, QStringList({Q("OK")}));
    QVERIFY2(b.text.contains(Q("I/O error 27")), qPrintable(b.text));
    QVERIFY2(b.text.contains(Q("REPORT.2")), qPrintable(b.text));
    QVERIFY(b.dialogVisible);
  }
};

// Runs during static initialisation, so the class is in the registry before main looks there.
// Passing DialogJobTest as the first argument runs this class alone.
ZARP_DIALOG_TEST(DialogJobTest)

#include "DialogJobTest.moc"
