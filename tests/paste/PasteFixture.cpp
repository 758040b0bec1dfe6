// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/paste/PasteFixture.h"

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"

namespace zarp::test {

// The directories must exist before the job is chosen. The descriptor count comes last, so that
// whatever the set-up itself holds open is not taken for a leak of the job.
PasteFixture::PasteFixture() : state(std::make_unique<JobState>()) {
  vols.AddDrive('A');
  vols.MakeDir("A:\\SET");
  vols.MakeDir("C:\\OUT");
  // The starting file is chosen by Ok().
  ChoosePaste(*state, view, {.targetDirectory = "C:\\OUT", .sourceDirectory = "A:\\SET", .sourceLetter = 'A'});
  fdsBefore_ = OpenDescriptorCount();
}

PasteFixture::~PasteFixture() = default;

void PasteFixture::WriteSet(const std::string& dir, const std::string& fileName, const Bytes& data,
                            std::int32_t pieceSize, bool windows) {
  WritePieceSet(dir, fileName, data, pieceSize, windows);
}

void PasteFixture::Ok(const std::string& selected) {
  view.selectedFile = selected;
  OkClick(*state, view);
}

void PasteFixture::Click() { ReadyClick(*state, view); }

void PasteFixture::RunDialog(int maxClicks) {
  // Runs later, inside Ok(), so it has to be set before. The click limit ends a job that would
  // never finish; such a job gives 2, as a cancelled one does, and a completed one gives 1.
  view.onModal = [this, maxClicks](RecordingStepView& v) {
    for (int i = 0; i < maxClicks && v.readyEnabled && !v.cancelled && !v.closeEnabled; ++i) Click();
    return v.closeEnabled && !v.cancelled ? 1 : 2;
  };
}

std::vector<std::string> PasteFixture::FilesOnC() { return FilesBelow(vols.Root('C')); }

}  // namespace zarp::test
