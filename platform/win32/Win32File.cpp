// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/Win32File.h"

#include <atomic>
#include <string>
#include <utility>

#include "platform/IoError.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

// What a created name that is a link gives, as on the other systems.
constexpr DWORD kLinkInTheWay = ERROR_CANT_RESOLVE_FILENAME;

class Win32File : public File {
 public:
  Win32File(Handle h, std::string path, bool writer, std::uint64_t volume)
      : h_(std::move(h)), path_(std::move(path)), writer_(writer), volume_(volume) {}

  int32_t Read(std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      DWORD got = 0;
      if (!ReadFile(h_.Get(), buffer + done, static_cast<DWORD>(n - done), &got, nullptr)) {
        const DWORD e = GetLastError();
        if (e == ERROR_HANDLE_EOF) break;
        ThrowSystemError(e, "Read from", path_);
      }
      if (got == 0) break;
      done += static_cast<int32_t>(got);
    }
    return done;
  }

  int32_t Write(const std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      DWORD put = 0;
      if (!WriteFile(h_.Get(), buffer + done, static_cast<DWORD>(n - done), &put, nullptr))
        ThrowLastError("Write to", path_);
      if (put == 0) break;
      done += static_cast<int32_t>(put);
    }
    return done;
  }

  // This system moves no file's bytes inside itself for the job.
  int32_t ReadInto(KernelBuffer&, int32_t) override {
    Open();
    return Refused;
  }
  int32_t WriteFrom(KernelBuffer&, int32_t) override {
    Open();
    return Refused;
  }

  std::uint8_t ReadByte() override {
    Open();
    std::uint8_t b = 0;
    DWORD got = 0;
    if (!ReadFile(h_.Get(), &b, 1, &got, nullptr)) {
      const DWORD e = GetLastError();
      if (e != ERROR_HANDLE_EOF) ThrowSystemError(e, "Read from", path_);
    }
    if (got != 1) ThrowCode(code::HandleEof, "Read past the end of \"" + path_ + "\"");
    return b;
  }

  void WriteByte(std::uint8_t b) override {
    Open();
    DWORD put = 0;
    if (!WriteFile(h_.Get(), &b, 1, &put, nullptr)) ThrowLastError("Write to", path_);
    if (put != 1) ThrowCode(code::DiskFull, "No room to write to \"" + path_ + "\"");
  }

  void Seek(std::int64_t position) override {
    Open();
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(h_.Get(), to, nullptr, FILE_BEGIN)) ThrowLastError("Seek in", path_);
  }

  std::int64_t Size() override {
    Open();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h_.Get(), &size)) ThrowLastError("Size of", path_);
    return size.QuadPart;
  }

  void Flush() override {
    Open();
    // A handle that only reads has nothing of its own to put on the medium,
    // and the system refuses to flush through it.
    if (writer_ && !FlushFileBuffers(h_.Get())) ThrowLastError("Flush of", path_);
  }

  // The system has no call for the bytes alone; its flush of the file's
  // buffers is what puts a block on the medium before the bars move.
  void FlushData() override { Flush(); }

  // Writing back ahead of a flush has no call of its own here; the flush
  // does all of it.
  void BeginFlush() noexcept override {}

  FileIdentity Identity() override {
    Open();
    // The volume as it was at the open: a file keeps its volume, but not
    // every system still tells it for a handle whose file has been renamed.
    FileIdentity id = IdentityOfHandle(h_.Get(), path_);
    id.volume = volume_;
    return id;
  }

  std::uint32_t PermissionBits() override {
    Open();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h_.Get(), &info)) ThrowLastError("Permissions of", path_);
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  }

  void Close() override {
    Open();
    // The handle is gone after the close whatever it returns.
    if (!h_.Close()) ThrowLastError("Close of", path_);
  }

  const std::string& Path() const override { return path_; }

 private:
  void Open() const {
    if (!h_) ThrowCode(code::InvalidHandle, "\"" + path_ + "\" is not open");
  }

  Handle h_;
  std::string path_;
  bool writer_;
  std::uint64_t volume_;
};

// A file time (100 ns since 1601) as nanoseconds since 1970, which a 64-bit
// count holds.
std::int64_t Nanoseconds(LARGE_INTEGER t) { return (t.QuadPart - 116444736000000000LL) * 100; }

// Opens `native` as the job opens a file; a link in the name's place is
// opened itself where `noLink`, so that it can be refused.
Handle OpenHandle(const std::string& native, DWORD access, DWORD share, DWORD disposition, bool noLink) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return Handle(CreateFileA(native.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

// Devices (CON, NUL, COM1, a pipe), directories and, where `noLink`, links
// are refused, and their handle closed as it goes out of scope: only plain
// files are cut, pasted or written. Returns the serial number of the file's
// volume.
std::uint64_t RequirePlainFile(const Handle& h, const std::string& path, bool noLink) {
  if (GetFileType(h.Get()) != FILE_TYPE_DISK) ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h.Get(), &info)) ThrowLastError("Open", path);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
  if (noLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ThrowCode(static_cast<int>(kLinkInTheWay), "\"" + path + "\": the name is a link");
  }
  return info.dwVolumeSerialNumber;
}

// A new, empty file under the name `native`. A file of that name is not
// emptied in place, which would reach its other names (hard links) too: a new
// file is made beside it and takes the name over in one step, so the name
// holds either the old file, untouched, or the new one. The old file must be
// a plain file that nobody holds open, as for a write; a link in the name's
// place is not followed, so a created file always lands in the directory
// named, whatever an untrusted name in a starting file asks for.
Handle CreateHandle(const std::string& native, const std::string& path, std::uint64_t& volume) {
  for (int attempt = 0;; ++attempt) {
    // A new file lets its name be given to it while it is open: a joined
    // file takes its final name so, once it is whole.
    Handle h = OpenHandle(native, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW, true);
    if (h) {
      volume = RequirePlainFile(h, path, true);
      return h;
    }
    DWORD e = GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) ThrowSystemError(e, "Create", path);
    // Opened for writing as a check only: the system refuses it while anyone
    // holds the file open.
    Handle old = OpenHandle(native, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, true);
    if (!old) {
      e = GetLastError();
      // A file that went away meanwhile leaves the name free again.
      if (e == ERROR_FILE_NOT_FOUND && attempt < 2) continue;
      ThrowSystemError(e, "Create", path);
    }
    // The new file lies beside the old one, on its volume.
    volume = RequirePlainFile(old, path, true);
    static std::atomic<unsigned> serial{0};
    const size_t slash = native.find_last_of("\\/");
    const std::string spare = native.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".zarp32-" +
                              std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++) + ".new";
    // The new file lets its name be taken while it is open; a handle that
    // could take the name itself would keep every reader out that does not
    // allow that too.
    h = OpenHandle(spare, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW, true);
    if (!h) ThrowLastError("Create", path);
    // The old file is let go just before its name is taken: held, it could
    // not be replaced.
    old.Close();
    if (!MoveFileExA(spare.c_str(), native.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      e = GetLastError();
      DeleteFileA(spare.c_str());
      ThrowSystemError(e == ERROR_ACCESS_DENIED ? static_cast<DWORD>(code::SharingViolation) : e, "Create", path);
    }
    return h;
  }
}

}  // namespace

FileIdentity IdentityOfHandle(void* handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandle(handle, &info) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    ThrowLastError("Identity of", path);
  }
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
          Nanoseconds(basic.ChangeTime)};
}

std::unique_ptr<File> OpenWin32File(const std::string& native, const std::string& path, OpenMode mode) {
  const bool writer = Writes(mode);
  Handle h;
  std::uint64_t volume = 0;
  if (mode == OpenMode::Create) {
    h = CreateHandle(native, path, volume);
  } else {
    // A file found by its name is read only as the plain file of that name.
    const bool noLink = mode == OpenMode::ReadNoLink;
    h = OpenHandle(native, writer ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, noLink);
    if (!h) ThrowLastError(writer ? "Open for writing" : "Open", path);
    volume = RequirePlainFile(h, path, noLink);
  }
  return std::make_unique<Win32File>(std::move(h), path, writer, volume);
}

}  // namespace zarp::platform
