// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/FaultyPlatform.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "job/TemporaryNames.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"

namespace zarp::test {

namespace {

using platform::File;
using platform::OpenMode;

// Lengths are compared first, and nothing is normalised: "c:\F" and "C:\F" match, while "C:\f" and
// "C:\F", or "C:\.\F" and "C:\F", do not.
bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Both are empty here, as the sizes agree. The compare from position 1 below would throw
  // std::out_of_range on an empty string.
  if (a.empty()) return true;
  // Drive letters are case-insensitive; the rest is compared as given.
  return std::toupper(static_cast<unsigned char>(a[0])) ==
             std::toupper(static_cast<unsigned char>(b[0])) &&
         a.compare(1, std::string::npos, b, 1, std::string::npos) == 0;
}

// A fault aimed at a piece or a joined file also meets that file while it is
// written under its temporary name.
bool FaultMeets(const std::string& faultPath, const std::string& path) {
  if (SamePath(faultPath, path)) return true;
  const std::string dir = platform::ParentOf(faultPath);
  // A temporary name lies in the same directory as the name it stands for, so each is joined to
  // the parent of the fault's path before comparing.
  for (const std::string& t : TemporaryNamesOf(platform::NameOf(faultPath))) {
    if (SamePath(platform::JoinDrivePath(dir, t), path)) return true;
  }
  return false;
}

[[noreturn]] void ThrowInjected(const Fault& f, const std::string& path) {
  platform::ThrowCode(f.code, "Injected I/O error on \"" + path + "\"");
}

// Throws when a fault with a code applies; a fault without one only counts.
void Check(FaultInjector& faults, FileOp op, const std::string& path) {
  // The lookup itself uses up the fault: Hit lowers its skip or times and raises the triggered
  // count even when the code is 0 and nothing is thrown.
  if (auto f = faults.Hit(op, path); f && f->code != 0) ThrowInjected(*f, path);
}

// Both reading modes share one operation, so a fault on OpenRead cannot tell them apart. Create
// leaves the switch by its break and takes the return below.
FileOp OpFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadNoLink:
      return FileOp::OpenRead;
    case OpenMode::Write:
      return FileOp::OpenWrite;
    case OpenMode::Create:
      break;
  }
  return FileOp::Create;
}

// A file closed once is passed straight through, so that it fails as a closed
// handle does and consumes no fault.
class FaultyFile : public File {
 public:
  // Owns the inner file but only refers to the injector, which must outlive it.
  FaultyFile(std::unique_ptr<File> inner, FaultInjector& faults) : inner_(std::move(inner)), faults_(faults) {}

  // Limit runs before the inner call, so a thrown fault moves nothing. A short one asks the inner
  // file for fewer bytes, and the count returned is the inner file's own.
  int32_t Read(std::uint8_t* buffer, int32_t n) override { return inner_->Read(buffer, Limit(FileOp::Read, n)); }

  int32_t Write(const std::uint8_t* buffer, int32_t n) override {
    return inner_->Write(buffer, Limit(FileOp::Write, n));
  }

  // Two operations are looked up in turn. A KernelRead hit returns Refused without touching the
  // inner file, and the Read faults then do not count this call; otherwise Read faults apply as
  // they do in Read.
  int32_t ReadInto(platform::KernelBuffer& held, int32_t n) override {
    if (Refuses(FileOp::KernelRead)) return Refused;
    return inner_->ReadInto(held, Limit(FileOp::Read, n));
  }

  int32_t WriteFrom(platform::KernelBuffer& held, int32_t n) override {
    if (Refuses(FileOp::KernelWrite)) return Refused;
    return inner_->WriteFrom(held, Limit(FileOp::Write, n));
  }

  // Single bytes have an operation of their own: a fault on Read does not meet them, and shortBy
  // has no effect here.
  std::uint8_t ReadByte() override {
    Before(FileOp::ReadByte);
    return inner_->ReadByte();
  }

  void WriteByte(std::uint8_t b) override {
    Before(FileOp::WriteByte);
    inner_->WriteByte(b);
  }

  void Seek(std::int64_t position) override {
    Before(FileOp::Seek);
    inner_->Seek(position);
  }

  std::int64_t Size() override {
    Before(FileOp::Size);
    return inner_->Size();
  }

  void Flush() override {
    Before(FileOp::Flush);
    inner_->Flush();
  }

  void FlushData() override {
    Before(FileOp::FlushData);
    inner_->FlushData();
  }
  // No fault is looked up here: the function is noexcept, so an exception leaving it would end the
  // program. Flush faults show in Flush and FlushData.
  void BeginFlush() noexcept override { inner_->BeginFlush(); }

  platform::FileIdentity Identity() override { return inner_->Identity(); }
  std::uint32_t PermissionBits() override { return inner_->PermissionBits(); }

  void Close() override {
    if (closed_) return inner_->Close();
    // Set before the lookup, so a close that fails by a fault still counts as closed and a second
    // Close goes to the inner file.
    closed_ = true;
    if (auto f = faults_.Hit(FileOp::Close, Path()); f && f->code != 0) {
      // A failing close still gives back the descriptor and the share.
      try {
        inner_->Close();
      } catch (const platform::IoError&) {
      }
      ThrowInjected(*f, Path());
    }
    inner_->Close();
  }

  const std::string& Path() const override { return inner_->Path(); }

 private:
  void Before(FileOp op) {
    if (!closed_) Check(faults_, op, Path());
  }
  // How many of n bytes a read or write may move: it throws the fault's
  // code, or moves shortBy bytes fewer.
  int32_t Limit(FileOp op, int32_t n) {
    if (closed_) return n;
    const auto f = faults_.Hit(op, Path());
    if (!f) return n;
    if (f->code != 0) ThrowInjected(*f, Path());
    // With n = 10, a shortBy of 3 gives 7 and one of 20 gives 0; the clamp keeps the result from
    // going below zero or above n.
    return std::clamp<int32_t>(n - f->shortBy, 0, n);
  }
  // Any hit refuses, whatever the fault's code, and no exception is thrown.
  bool Refuses(FileOp op) { return !closed_ && faults_.Hit(op, Path()).has_value(); }

  std::unique_ptr<File> inner_;
  FaultInjector& faults_;
  bool closed_ = false;
};

class FaultyVolumeFlush : public platform::VolumeFlush {
 public:
  // Keeps its own copy of the directory, because the faults are looked up at Flush, after the call
  // that prepared it has returned.
  FaultyVolumeFlush(std::unique_ptr<platform::VolumeFlush> inner, FaultInjector& faults, std::string dir)
      : inner_(std::move(inner)), faults_(faults), dir_(std::move(dir)) {}
  void Flush() override {
    Check(faults_, FileOp::Flush, dir_);
    inner_->Flush();
  }

 private:
  std::unique_ptr<platform::VolumeFlush> inner_;
  FaultInjector& faults_;
  std::string dir_;
};

}  // namespace

// Order matters: when several faults are ready on one call, the one added first fires.
void FaultInjector::Add(const Fault& f) {
  std::lock_guard lock(mutex_);
  faults_.push_back(f);
}

// Drops the faults but keeps the triggered count.
void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// The braces select the list overload; a plain path would call this one again without end.
std::optional<Fault> FaultInjector::Hit(FileOp op, const std::string& path) { return Hit(op, {path}); }

std::optional<Fault> FaultInjector::Hit(FileOp op, std::initializer_list<std::string> paths) {
  // Called before the mutex is taken, so the callback can itself use Add or Clear, and a fault it
  // adds can already meet this call. It is told the first path only.
  if (watch && paths.size() != 0) watch(op, *paths.begin());
  std::lock_guard lock(mutex_);
  auto matches = [&](const Fault& f) {
    return f.path.empty() || std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return FaultMeets(f.path, p); });
  };
  // Every fault counts its own matching calls, so the skip of one does not
  // depend on whether another fault fired on the same call.
  auto hit = faults_.end();
  // With skip 2 and times 1, two matching calls lower skip to 0, the third fires and the fault is
  // removed. A fault that is ready but comes after the one chosen keeps its times and can fire on
  // a later call.
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op || !matches(*it)) continue;
    if (it->skip > 0) {
      --it->skip;
    } else if (hit == faults_.end() && it->times != 0) {
      hit = it;
    }
  }
  if (hit == faults_.end()) return std::nullopt;
  // Copied first, since the erase below invalidates the iterator. A negative times is never
  // lowered, so such a fault keeps firing.
  Fault f = *hit;
  if (hit->times > 0 && --hit->times == 0) faults_.erase(hit);
  ++triggered_;
  return f;
}

int FaultInjector::Triggered() const {
  std::lock_guard lock(mutex_);
  return triggered_;
}

// Holds references only: the inner platform and the injector must outlive this object, and the
// injector also the files and flushes it hands out.
FaultyPlatform::FaultyPlatform(platform::Platform& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}

// The fault is checked before the inner open, so an injected failure on Create leaves the disk as
// it was.
std::unique_ptr<File> FaultyPlatform::Open(const std::string& path, OpenMode mode, std::uint32_t permissions) {
  Check(faults_, OpFor(mode), path);
  return std::make_unique<FaultyFile>(inner_.Open(path, mode, permissions), faults_);
}

// Gives the code back instead of throwing. It draws on the same OpenRead faults as Open, so a
// probe can use up a skip or a firing meant for a later open.
int FaultyPlatform::ProbeOpen(const std::string& path) {
  if (auto f = faults_.Hit(FileOp::OpenRead, path); f && f->code != 0) return f->code;
  return inner_.ProbeOpen(path);
}

// The buffer is not wrapped, since FaultyFile hands it straight to the inner file.
std::unique_ptr<platform::KernelBuffer> FaultyPlatform::MakeKernelBuffer(int32_t capacity) {
  return inner_.MakeKernelBuffer(capacity);
}

bool FaultyPlatform::DirectoryExists(const std::string& path) { return inner_.DirectoryExists(path); }

void FaultyPlatform::CreateDirectory(const std::string& path) {
  Check(faults_, FileOp::CreateDirectory, path);
  inner_.CreateDirectory(path);
}

void FaultyPlatform::SyncDirectory(const std::string& path) {
  Check(faults_, FileOp::Flush, path);
  inner_.SyncDirectory(path);
}

// Preparing and flushing are separate points of failure: PrepareFlush is looked up here, Flush
// each time the returned object flushes.
std::unique_ptr<platform::VolumeFlush> FaultyPlatform::PrepareVolumeFlush(const std::string& dir) {
  Check(faults_, FileOp::PrepareFlush, dir);
  return std::make_unique<FaultyVolumeFlush>(inner_.PrepareVolumeFlush(dir), faults_, dir);
}

platform::FileIdentity FaultyPlatform::IdentityOf(const std::string& path) { return inner_.IdentityOf(path); }

// Only the target name is looked up, so a fault has to be aimed at the name the file is to get.
void FaultyPlatform::Rename(const std::string& from, const std::string& to) {
  Check(faults_, FileOp::Rename, to);
  inner_.Rename(from, to);
}

void FaultyPlatform::Remove(const std::string& path) { inner_.Remove(path); }

bool FaultyPlatform::NameInUse(const std::string& path) { return inner_.NameInUse(path); }

std::string FaultyPlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs,
                                       OpenMode mode) {
  return inner_.FileSearch(name, dirs, mode);
}

std::vector<platform::DirEntry> FaultyPlatform::ListDirectory(const std::string& path) {
  return inner_.ListDirectory(path);
}

// A fault on either path applies and counts the call once, even if both match; the message names
// the first path in both cases.
bool FaultyPlatform::SameFile(const std::string& pathA, const std::string& pathB) {
  if (auto f = faults_.Hit(FileOp::SameFile, {pathA, pathB}); f && f->code != 0) ThrowInjected(*f, pathA);
  return inner_.SameFile(pathA, pathB);
}

// This and the remaining calls go straight to the inner platform: they look up no fault and do not
// reach the watch callback.
std::optional<std::size_t> FaultyPlatform::NameLimit(const std::string& directory) {
  return inner_.NameLimit(directory);
}

std::vector<platform::DriveInfo> FaultyPlatform::Drives() { return inner_.Drives(); }

std::optional<platform::SpaceInfo> FaultyPlatform::QuerySpace(const std::string& path) {
  return inner_.QuerySpace(path);
}

std::string FaultyPlatform::CurrentDirectory() { return inner_.CurrentDirectory(); }

void FaultyPlatform::SetCurrentDirectory(const std::string& path) { inner_.SetCurrentDirectory(path); }

std::string FaultyPlatform::DriveDirectory(char letter) { return inner_.DriveDirectory(letter); }

std::string FaultyPlatform::ToNative(const std::string& path) { return inner_.ToNative(path); }

std::optional<std::string> FaultyPlatform::FromNative(const std::string& nativePath) {
  return inner_.FromNative(nativePath);
}

std::optional<std::string> FaultyPlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  return inner_.FromNativeFollowingLinks(nativePath, keepName);
}

bool FaultyPlatform::NativeExists(const std::string& nativePath) { return inner_.NativeExists(nativePath); }

}  // namespace zarp::test
