#include "paste/PasteRun.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "job/Messages.h"
#include "job/PieceSet.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

using platform::IoError;
namespace code = platform::code;

std::string ReadFailure(char sd, int c) {
  switch (c) {
    case code::NotReady:
      return RemovedDisk(sd);
    case code::Crc:
      return "A CRC-error is occurred.";
    case code::SectorNotFound:
      return std::string("A sector on drive ") + sd + ": could not be found.";
    case code::ReadFault:
      return "Data error in the sourcefile.";
    default:
      return "I could not read data from the sourcefile.";
  }
}

constexpr char WriteFailureText[] = "I could not write data in the targetfile.";

std::string WriteFailure(char td, int c) {
  if (c == code::NotReady) return RemovedDisk(td);
  return WriteFailureText;
}

void ShowProgress(const JobState& s, StepView& v, int32_t done, int32_t payload) {
  // A piece without payload is complete as soon as it is opened.
  v.SetDiskPercent(payload == 0 ? 100 : Percent(done, payload));
  // Pieces that hold more than the header says must not push the bar past its end.
  if (s.SourceSize != 0) v.SetFilePercent(std::min(Percent(s.BytesDone, s.SourceSize), 100));
}

// Appends P bytes of SourceFile to TargetFile. False when the job was given up.
bool CopyPiece(JobState& s, StepView& v, int32_t payload) {
  const char sd = DriveOf(s.SourcePath, ' ');
  int32_t done = 0;
  int32_t rest = payload;
  do {
    const int32_t block = std::min(rest, ChunkSize);
    int32_t got = 0;
    try {
      got = s.SourceFile->Read(s.CopyBuffer.data(), block);
    } catch (const IoError& e) {
      GiveUp(s.SourceFile, v, ReadFailure(sd, e.Code()));
      return false;
    }
    // The length promised more; a piece that shrank under the read would
    // leave a hole in the joined file.
    if (got != block) {
      GiveUp(s.SourceFile, v, ReadFailure(sd, 0));
      return false;
    }
    int32_t written = 0;
    try {
      written = s.TargetFile->Write(s.CopyBuffer.data(), got);
    } catch (const IoError& e) {
      GiveUp(s.SourceFile, v, WriteFailure(DriveOf(s.TargetDir, ' '), e.Code()));
      return false;
    }
    if (written != got) {
      GiveUp(s.SourceFile, v, WriteFailureText);
      return false;
    }
    done += block;
    s.BytesDone += block;
    rest -= block;
    ShowProgress(s, v, done, payload);
    v.ProcessPendingMessages();
  } while (rest != 0);
  return true;
}

// The joined file is complete: put it and its directory entry on the medium
// and check it against the size the Windows header gives. False when the job
// was given up.
bool FinishJoinedFile(JobState& s, StepView& v) {
  std::int64_t length = 0;
  try {
    s.TargetFile->Flush();
    platform::CurrentPlatform().SyncDirectory(s.TargetDir);
    length = s.TargetFile->Size();
  } catch (const IoError& e) {
    GiveUp(s.SourceFile, v, WriteFailure(DriveOf(s.TargetDir, ' '), e.Code()));
    return false;
  }
  // A DOS header gives no size to compare with.
  if (s.SourceSize != 0 && length != s.SourceSize) {
    v.ShowWarning("The file \"" + s.StoredName + "\" should hold " + std::to_string(s.SourceSize) +
                  " bytes, but it holds " + std::to_string(length) + " bytes.");
  }
  return true;
}

}  // namespace

void PasteStep(JobState& s, StepView& v) {
  // Unlike the cut, the first click goes on to read piece 1 at once.
  if (v.ReadyCaption() == "&Proceed") v.SetReadyCaption("&Ready");
  // Ready is disabled once the job is complete; a stray click must not append
  // a file that is no piece of the set.
  if (s.CurrentDisk > s.PieceCount) return;

  const unsigned n = s.CurrentDisk;
  const std::string number = std::to_string(n);
  const std::string piece = PieceName(s.BaseName, n);
  const char sd = DriveOf(s.SourcePath, ' ');
  platform::Platform& p = platform::CurrentPlatform();

  if (p.FileSearch(piece, {s.SourcePath + "\\"}).empty()) {
    v.SetStatusText("Please insert disk with \"" + piece + "\" .");
    return;
  }

  const std::string waitText = "Please insert disk " + number + " in drive " + sd + ": .";
  try {
    s.SourceFile = p.Open(PiecePath(s.SourcePath, s.BaseName, n), platform::OpenMode::Read);
  } catch (const IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), sd, piece));
    v.SetStatusText(waitText);
    v.SetReadyEnabled(true);
    return;
  }

  v.SetReadyEnabled(false);
  v.FocusButton(DialogButton::Abbrechen);
  v.SetStatusText("Reading disk " + number + " of " + std::to_string(s.PieceCount) + " ...");

  std::int64_t payload = 0;
  if (n == 1) {
    s.SourceFile->Seek(s.HeaderLength);
    payload = s.SourceFile->Size() - s.HeaderLength;
  } else {
    payload = s.SourceFile->Size();
  }
  // A starting file no longer than its header adds nothing.
  payload = std::max<std::int64_t>(payload, 0);
  if (payload > std::numeric_limits<int32_t>::max() - static_cast<std::int64_t>(s.BytesDone)) {
    // No set holds a file of 2^31 bytes or more: this is not the right disk.
    CloseQuietly(s.SourceFile);
    v.ShowWarning("The file \"" + piece + "\" is too large to be a piece of this set.");
    v.SetStatusText(waitText);
    v.SetReadyEnabled(true);
    v.FocusButton(DialogButton::Fertig);
    return;
  }

  const auto p32 = static_cast<int32_t>(payload);
  if (p32 == 0) {
    ShowProgress(s, v, 0, 0);
    v.ProcessPendingMessages();
  } else if (!CopyPiece(s, v, p32)) {
    return;
  }

  Close(s.SourceFile);
  s.CurrentDisk = static_cast<std::uint16_t>(s.CurrentDisk + 1);

  if (s.CurrentDisk > s.PieceCount) {
    if (!FinishJoinedFile(s, v)) return;
    v.SetStatusText("\"" + s.StoredName + "\" was pasted.");
    v.SetCloseEnabled(true);
    v.FocusButton(DialogButton::Schliessen);
    return;
  }
  const char y = static_cast<char>(std::toupper(static_cast<unsigned char>(v.SourceDriveLetter())));
  v.SetStatusText("Please insert disk " + std::to_string(s.CurrentDisk) + " in drive " + y + ": .");
  v.SetReadyEnabled(true);
  v.FocusButton(DialogButton::Fertig);
}

}  // namespace zarp
