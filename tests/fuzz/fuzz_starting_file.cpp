// Arbitrary bytes as a starting file, through the paste preparation and the
// first clicks of the run: nothing may crash, read outside the file, or create
// a file anywhere but in the target directory.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "cut/CutPreparation.h"
#include "cut/CutRun.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static zarp::test::TestVolumes* volumes = [] {
    auto* v = new zarp::test::TestVolumes();
    v->MakeDir("C:\\src");
    v->MakeDir("C:\\src\\out");
    v->WriteFile("C:\\src\\START.2", {1, 2, 3});
    return v;
  }();
  static zarp::JobState* state = new zarp::JobState();

  const fs::path root = volumes->Root('C');
  const fs::path out = root / "src" / "out";
  for (const auto& e : fs::directory_iterator(out)) fs::remove_all(e.path());
  volumes->WriteFile("C:\\src\\START.1", std::vector<std::uint8_t>(data, data + size));
  const std::set<std::string> before = Tree(root);

  zarp::test::RecordingStepView view;
  view.selectedFile = "C:\\src\\START.1";
  view.sourceDirectory = "C:\\src";
  view.targetDirectory = "C:\\src\\out";
  view.sourceLetter = view.targetLetter = 'C';
  state->CutMode = false;
  view.onModal = [](zarp::test::RecordingStepView& v) {
    for (int click = 0; click < 4 && !v.cancelled && !v.closeEnabled; ++click) {
      try {
        zarp::ButtonFertigClick(*state, v);
      } catch (const std::exception&) {
        break;  // an unguarded I/O error leaves the dialog stuck
      }
    }
    return 2;
  };
  zarp::ButtonOKClick(*state, view);

  // Only the target directory may have gained entries, and at most one.
  std::set<std::string> after = Tree(root);
  size_t added = 0;
  for (const std::string& p : after) {
    if (before.count(p)) continue;
    if (fs::path(p).parent_path() != fs::path("src") / "out") std::abort();
    ++added;
  }
  if (added > 1) std::abort();
  for (const std::string& p : before) {
    if (!after.count(p)) std::abort();
  }
  return 0;
}
