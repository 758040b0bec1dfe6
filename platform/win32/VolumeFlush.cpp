// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/VolumeFlush.h"

#include <set>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileLook.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

void FlushDirectory(const std::string& native, const std::string& path) {
  // Flushing a directory takes a handle that may write to it.
  const Handle h(CreateFileA(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) {
    const DWORD e = GetLastError();
    if (e != ERROR_ACCESS_DENIED && e != ERROR_WRITE_PROTECT) ThrowSystemError(e, "Open directory", path);
    // Nothing of ours can be waiting to be written where we may not write;
    // the directory must still be there.
    if (!IsDirectoryAt(native)) ThrowLastError("Open directory", path);
    return;
  }
  const bool ok = FlushFileBuffers(h.Get());
  const DWORD e = GetLastError();
  // File systems that keep their directories themselves refuse the call.
  if (!ok && e != ERROR_INVALID_FUNCTION && e != ERROR_ACCESS_DENIED && e != ERROR_NOT_SUPPORTED &&
      e != ERROR_INVALID_PARAMETER) {
    ThrowSystemError(e, "Flush of directory", path);
  }
}

// The files this platform wrote on one volume since a flush of it was made.
struct WrittenFiles {
  std::uint64_t volume = 0;
  std::mutex mutex;
  std::set<std::string> natives;
};

namespace {

// A program may flush a whole volume only with rights a user seldom has; the
// flush puts each file written there since it was made on the medium, and
// the directories that name them. The file system keeps one cache per file,
// so a handle of its own reaches what the job's handles wrote.
class WrittenFilesFlush : public VolumeFlush {
 public:
  WrittenFilesFlush(std::shared_ptr<WrittenFiles> files, std::string path)
      : files_(std::move(files)), path_(std::move(path)) {}

  void Flush() override {
    std::set<std::string> natives;
    {
      std::lock_guard lock(files_->mutex);
      natives = files_->natives;
    }
    std::set<std::string> dirs;
    for (const std::string& native : natives) {
      const Handle h(CreateFileA(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!h) {
        const DWORD e = GetLastError();
        // A file removed since has nothing left to keep.
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) continue;
        ThrowSystemError(e, "Flush of the volume of", path_);
      }
      const bool ok = FlushFileBuffers(h.Get());
      const DWORD e = GetLastError();
      if (!ok) ThrowSystemError(e, "Flush of the volume of", path_);
      dirs.insert(native.substr(0, native.find_last_of("\\/")));
    }
    for (const std::string& dir : dirs) FlushDirectory(dir.size() == 2 ? dir + "\\" : dir, path_);
  }

 private:
  std::shared_ptr<WrittenFiles> files_;
  std::string path_;
};

}  // namespace

std::unique_ptr<VolumeFlush> WrittenFilesRegistry::PrepareFlush(std::uint64_t volume, const std::string& path) {
  auto files = std::make_shared<WrittenFiles>();
  files->volume = volume;
  {
    std::lock_guard lock(mutex_);
    flushes_.push_back(files);
  }
  return std::make_unique<WrittenFilesFlush>(std::move(files), path);
}

void WrittenFilesRegistry::Written(const std::string& native, std::uint64_t volume) {
  std::lock_guard lock(mutex_);
  std::erase_if(flushes_, [](const std::weak_ptr<WrittenFiles>& w) { return w.expired(); });
  for (const std::weak_ptr<WrittenFiles>& w : flushes_) {
    const std::shared_ptr<WrittenFiles> files = w.lock();
    if (!files || files->volume != volume) continue;
    std::lock_guard filesLock(files->mutex);
    files->natives.insert(native);
  }
}

void WrittenFilesRegistry::Renamed(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  for (const std::weak_ptr<WrittenFiles>& w : flushes_) {
    const std::shared_ptr<WrittenFiles> files = w.lock();
    if (!files) continue;
    std::lock_guard filesLock(files->mutex);
    if (files->natives.erase(from) != 0) files->natives.insert(to);
  }
}

}  // namespace zarp::platform
