// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/LetterTable.h"

#include <algorithm>

namespace zarp::platform {

namespace {

// The kinds of drive whose disk a user takes out and puts in.
bool RemovableKind(DriveKind k) { return k == DriveKind::Floppy || k == DriveKind::Removable || k == DriveKind::CdRom; }

}  // namespace

LetterTable::LetterTable(std::unique_ptr<VolumeSource> source) : source_(std::move(source)) {}

// Whether the volume mounted at `mountPoint` holds the piece as a plain file
// in the job's directory.
bool LetterTable::HoldsPiece(const std::string& mountPoint, const std::vector<std::string>& directory,
                             const PieceOnDisk& piece) {
  const std::optional<std::uint64_t> size = source_->PlainFileSize(mountPoint, directory, piece.name);
  return size && *size >= piece.minBytes && *size <= piece.maxBytes;
}

bool LetterTable::HoldsAnyPiece(const std::string& mountPoint, const NextDisk& next) {
  return std::any_of(next.alreadyWritten.begin(), next.alreadyWritten.end(),
                     [&](const PieceOnDisk& p) { return HoldsPiece(mountPoint, next.directory, p); });
}

char LetterTable::FreeLetter(DriveKind kind, char reserved) const {
  auto free = [&](char c) { return c != 'C' && c != reserved && held_.find(c) == held_.end(); };
  if (kind == DriveKind::Floppy) {
    for (char c : {'A', 'B'}) {
      if (free(c)) return c;
    }
  }
  for (char c = 'D'; c <= 'Z'; ++c) {
    if (free(c)) return c;
  }
  return 0;
}

char LetterTable::LetterOfSameDrive(const Mounted& m, char reserved) const {
  auto lastOf = [this](char letter) -> const Mounted* {
    const auto it = lastHeld_.find(letter);
    return it == lastHeld_.end() ? nullptr : &it->second;
  };
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (letter != reserved && last && last->volume().mountPoint == m.volume().mountPoint) return letter;
  }
  // Only a device that stands for a drive tells that it is the same one.
  if (!m.listed.deviceIsDrive) return 0;
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (letter != reserved && last && last->listed.device == m.listed.device) return letter;
  }
  return 0;
}

const LetterTable::Mounted* LetterTable::TakerOfAwaitedLetter(const std::vector<const Mounted*>& arrived,
                                                              const std::vector<Mounted>& mounts,
                                                              const NextDisk& next) {
  const char x = next.letter;
  auto removable = [](const Mounted* m) { return RemovableKind(m->volume().kind); };
  // A paste: the disk that holds the next piece, in whatever order it came.
  if (next.holding) {
    for (const Mounted* m : arrived) {
      if (!removable(m) || !HoldsPiece(m->volume().mountPoint, next.directory, *next.holding)) continue;
      const auto held = held_.find(x);
      if (held == held_.end()) return m;
      // Taken by a disk the job cannot go on with: it gives the letter back.
      const auto holder =
          std::find_if(mounts.begin(), mounts.end(), [&](const Mounted& h) { return h.key == held->second; });
      if (holder == mounts.end() || !RemovableKind(holder->volume().kind) ||
          HoldsPiece(holder->volume().mountPoint, next.directory, *next.holding)) {
        return nullptr;
      }
      held_.erase(held);
      return m;
    }
  }
  if (held_.count(x) != 0) return nullptr;
  // A cut's disk from earlier in the job is no blank disk, wherever it is
  // mounted again.
  std::vector<const Mounted*> blank;
  for (const Mounted* m : arrived) {
    if (removable(m) && !HoldsAnyPiece(m->volume().mountPoint, next)) blank.push_back(m);
  }
  // The drive's own next disk first, at the last one's mount point; then the
  // first disk to arrive.
  const auto last = lastHeld_.find(x);
  if (last != lastHeld_.end()) {
    for (const Mounted* m : blank) {
      if (m->volume().mountPoint == last->second.volume().mountPoint) return m;
    }
  }
  return blank.empty() ? nullptr : blank.front();
}

void LetterTable::AwaitDisk(char letter) {
  std::lock_guard lock(mutex_);
  awaited_ = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  next_ = nullptr;
}

void LetterTable::AwaitDisk(NextDiskSource next) {
  std::lock_guard lock(mutex_);
  next_ = std::move(next);
}

void LetterTable::Hold(bool on) {
  std::lock_guard lock(mutex_);
  holds_ += on ? 1 : -1;
  if (holds_ == 0) lookedInHold_ = false;
}

std::vector<Volume> LetterTable::Snapshot() {
  std::lock_guard lock(mutex_);
  // Every path resolved asks for the table; reading and parsing the list each
  // time would cost more than the copy itself. Within a hold even the look at
  // whether it changed is made once.
  if (holds_ > 0 && lookedInHold_ && !last_.empty()) return last_;
  if (holds_ > 0) lookedInHold_ = true;
  if (!last_.empty() && !source_->MayHaveChanged()) return last_;
  Volume root;
  root.letter = 'C';
  root.mountPoint = source_->RootMountPoint();
  root.kind = DriveKind::Fixed;
  std::optional<std::vector<ListedVolume>> listed = source_->List(root);
  if (!listed) {
    if (!last_.empty()) return last_;
    return {root};
  }
  std::vector<Mounted> mounted;
  for (ListedVolume& l : *listed) {
    Mounted m;
    m.key = l.volume.mountPoint + '\n' + l.device;
    m.listed = std::move(l);
    mounted.push_back(std::move(m));
  }

  // Letters of volumes that went away are freed before new volumes are placed,
  // so that a disk swapped between two readings takes the letter of the last.
  std::set<std::string> present;
  for (const Mounted& m : mounted) present.insert(m.key);
  for (auto it = held_.begin(); it != held_.end();) {
    if (present.count(it->second) == 0) {
      vacant_.insert(it->first);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  std::map<std::string, char> letterOf;
  for (const auto& [letter, key] : held_) letterOf[key] = letter;
  std::vector<const Mounted*> arrived;  // in the table's order
  for (const Mounted& m : mounted) {
    if (letterOf.count(m.key) == 0) arrived.push_back(&m);
  }

  NextDisk next;
  if (next_) next = next_();
  next.letter = awaited_;
  const char reserved = awaited_ != 0 && awaited_ != 'C' ? awaited_ : 0;
  auto take = [&](const Mounted& m, char letter) {
    held_[letter] = m.key;
    lastHeld_[letter] = m;
    vacant_.erase(letter);
    letterOf[m.key] = letter;
  };
  if (reserved != 0 && !arrived.empty()) {
    const size_t before = held_.size();
    const Mounted* taker = TakerOfAwaitedLetter(arrived, mounted, next);
    if (held_.size() < before) {
      // The volume that gave the letter back is placed anew below.
      letterOf.clear();
      for (const auto& [letter, key] : held_) letterOf[key] = letter;
      for (const Mounted& m : mounted) {
        if (letterOf.count(m.key) == 0 && std::find(arrived.begin(), arrived.end(), &m) == arrived.end()) {
          arrived.push_back(&m);
        }
      }
    }
    if (taker) take(*taker, reserved);
  }

  // The rest in the order of their mount points, so that two programs
  // started on one table give the same letters.
  std::sort(arrived.begin(), arrived.end(),
            [](const Mounted* a, const Mounted* b) { return a->volume().mountPoint < b->volume().mountPoint; });
  for (const Mounted* m : arrived) {
    if (letterOf.count(m->key) != 0) continue;
    // A disk swapped in its drive takes the drive's letter again, also when
    // a lower letter is vacant: the job goes on asking for that letter. The
    // letter a job waits on goes only to the disk it wants.
    char letter = LetterOfSameDrive(*m, reserved);
    if (letter == 0) letter = FreeLetter(m->volume().kind, reserved);
    if (letter == 0) continue;  // more volumes than letters
    take(*m, letter);
  }

  std::vector<Volume> out{root};
  for (const Mounted& m : mounted) {
    const auto it = letterOf.find(m.key);
    if (it == letterOf.end()) continue;
    Volume v = m.volume();
    v.letter = it->second;
    lastKind_[v.letter] = v.kind;
    out.push_back(v);
  }
  for (char letter : vacant_) {
    Volume v;
    v.letter = letter;
    v.ready = false;
    v.kind = lastKind_[letter];
    out.push_back(v);
  }
  std::sort(out.begin(), out.end(), [](const Volume& a, const Volume& b) { return a.letter < b.letter; });
  last_ = out;
  return out;
}

}  // namespace zarp::platform
