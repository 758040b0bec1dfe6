// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a starting file, through the paste preparation and the
// first clicks of the run: nothing may crash, read outside the file, or create
// a file anywhere but in the target directory.
//
// Every input is pasted into src\out, or, for an input of odd length, into
// src itself, beside the pieces, where the joined file must never replace one.
// Only the sanitizers see a read outside a buffer; what the joined file holds
// shows a read outside the file: it must be exactly the starting file's bytes
// behind its header, followed by piece 2 when that was appended.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes kPiece2 = {1, 2, 3};

Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every entry below `root`, with the contents of the files.
std::map<std::string, Bytes> Tree(const fs::path& root) {
  std::map<std::string, Bytes> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? Read(e.path()) : Bytes{};
  }
  return out;
}

[[noreturn]] void Broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz_starting_file: %s %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static zarp::test::TestVolumes* volumes = [] {
    auto* v = new zarp::test::TestVolumes();
    v->MakeDir("C:\\src");
    v->MakeDir("C:\\src\\out");
    return v;
  }();
  static zarp::JobState* state = new zarp::JobState();

  const fs::path root = volumes->Root('C');
  const bool besidePieces = size % 2 == 1;
  const fs::path target = besidePieces ? root / "src" : root / "src" / "out";
  for (const auto& e : fs::directory_iterator(root / "src")) fs::remove_all(e.path());
  fs::create_directory(root / "src" / "out");
  const Bytes start(data, data + size);
  volumes->WriteFile("C:\\src\\START.1", start);
  volumes->WriteFile("C:\\src\\START.2", kPiece2);
  const std::map<std::string, Bytes> before = Tree(root);
  const int descriptors = zarp::test::OpenDescriptorCount();

  zarp::test::RecordingStepView view;
  view.selectedFile = "C:\\src\\START.1";
  view.sourceDirectory = "C:\\src";
  view.targetDirectory = besidePieces ? "C:\\src" : "C:\\src\\out";
  view.sourceLetter = view.targetLetter = 'C';
  state->CutMode = false;
  view.onModal = [](zarp::test::RecordingStepView& v) {
    for (int click = 0; click < 4 && !v.cancelled && !v.closeEnabled; ++click) {
      try {
        zarp::ReadyClick(*state, v);
      } catch (const std::exception&) {
        break;  // an unguarded I/O error leaves the dialog stuck
      }
    }
    return 2;
  };
  zarp::OkClick(*state, view);

  if (state->SourceFile || state->TargetFile || state->ProbeFile) Broken("a handle stayed open");
  if (zarp::test::OpenDescriptorCount() != descriptors) Broken("a descriptor stayed open");

  // Only the target directory may have gained an entry, and only one.
  const std::map<std::string, Bytes> after = Tree(root);
  const fs::path targetRel = fs::relative(target, root);
  std::string added;
  for (const auto& [path, bytes] : after) {
    if (before.count(path)) continue;
    if (fs::path(path).parent_path() != targetRel) Broken("a file outside the target directory:", path);
    if (!added.empty()) Broken("more than one new file:", path);
    added = path;
  }
  for (const auto& [path, bytes] : before) {
    if (!after.count(path)) Broken("a file went away:", path);
  }
  // The pieces stay as they were; START.2 is a piece only of a set of two or more.
  if (after.at("src/START.1") != start) Broken("the starting file was changed");
  if (state->PieceCount >= 2 && after.at("src/START.2") != kPiece2) Broken("piece 2 was changed");

  if (view.Count("ShowDialogModal") == 0) {
    if (!added.empty()) Broken("a file was created for a refused starting file:", added);
    return 0;
  }
  // The joined file: the payload of every piece appended, and nothing else.
  Bytes expected;
  if (state->CurrentDisk > 1 && static_cast<size_t>(state->HeaderLength) < size) {
    expected.assign(start.begin() + state->HeaderLength, start.end());
  }
  if (state->CurrentDisk > 2) expected.insert(expected.end(), kPiece2.begin(), kPiece2.end());
  const std::string joined = (targetRel / state->StoredName).string();
  const auto it = after.find(joined);
  if (it == after.end()) Broken("no joined file although the dialog was shown:", joined);
  if (it->second != expected) Broken("the joined file holds bytes that are no payload:", joined);
  return 0;
}
