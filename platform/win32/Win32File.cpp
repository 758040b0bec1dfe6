#include "platform/win32/Win32File.h"

#include <utility>

#include "platform/IoError.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

// What a created name that is a link gives, as on the other systems.
constexpr DWORD kLinkInTheWay = ERROR_CANT_RESOLVE_FILENAME;

class Win32File : public File {
 public:
  Win32File(HANDLE h, std::string path, bool writer) : h_(h), path_(std::move(path)), writer_(writer) {}

  ~Win32File() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }

  int32_t Read(std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      DWORD got = 0;
      if (!ReadFile(h_, buffer + done, static_cast<DWORD>(n - done), &got, nullptr)) {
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
      if (!WriteFile(h_, buffer + done, static_cast<DWORD>(n - done), &put, nullptr)) ThrowLastError("Write to", path_);
      if (put == 0) break;
      done += static_cast<int32_t>(put);
    }
    return done;
  }

  std::uint8_t ReadByte() override {
    Open();
    std::uint8_t b = 0;
    DWORD got = 0;
    if (!ReadFile(h_, &b, 1, &got, nullptr)) {
      const DWORD e = GetLastError();
      if (e != ERROR_HANDLE_EOF) ThrowSystemError(e, "Read from", path_);
    }
    if (got != 1) ThrowCode(code::HandleEof, "Read past the end of \"" + path_ + "\"");
    return b;
  }

  void WriteByte(std::uint8_t b) override {
    Open();
    DWORD put = 0;
    if (!WriteFile(h_, &b, 1, &put, nullptr)) ThrowLastError("Write to", path_);
    if (put != 1) ThrowCode(code::DiskFull, "No room to write to \"" + path_ + "\"");
  }

  void Seek(std::int64_t position) override {
    Open();
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN)) ThrowLastError("Seek in", path_);
  }

  std::int64_t Size() override {
    Open();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h_, &size)) ThrowLastError("Size of", path_);
    return size.QuadPart;
  }

  void Flush() override {
    Open();
    // A handle that only reads has nothing of its own to put on the medium,
    // and the system refuses to flush through it.
    if (writer_ && !FlushFileBuffers(h_)) ThrowLastError("Flush of", path_);
  }

  void Close() override {
    Open();
    // The handle is gone after CloseHandle whatever it returns.
    if (!CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE))) ThrowLastError("Close of", path_);
  }

  const std::string& Path() const override { return path_; }

 private:
  void Open() const {
    if (h_ == INVALID_HANDLE_VALUE) ThrowCode(code::InvalidHandle, "\"" + path_ + "\" is not open");
  }

  HANDLE h_;
  std::string path_;
  bool writer_;
};

// Closes `h` and throws the given code, keeping the system's last error out
// of the way of the close.
[[noreturn]] void Refuse(HANDLE h, int c, const std::string& text) {
  CloseHandle(h);
  ThrowCode(c, text);
}

}  // namespace

std::unique_ptr<File> OpenWin32File(const std::string& native, const std::string& path, OpenMode mode) {
  const bool writer = mode != OpenMode::Read;
  const DWORD access = writer ? GENERIC_WRITE : GENERIC_READ;
  // A created file is opened without truncation and cut to nothing below, once
  // it is known to be a plain file: a name that is a link is not followed, so
  // a created file always lands in the directory named, whatever an untrusted
  // name in a starting file asks for. The system checks the sharing before it
  // hands out the handle, so a file in use is never cut short.
  const DWORD disposition = mode == OpenMode::Create ? OPEN_ALWAYS : OPEN_EXISTING;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == OpenMode::Create ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileA(native.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ThrowLastError(writer ? (mode == OpenMode::Create ? "Create" : "Open for writing") : "Open", path);
  }
  // Devices (CON, NUL, COM1, a pipe) have no size and no end; only plain files
  // are cut, pasted or written.
  if (GetFileType(h) != FILE_TYPE_DISK) Refuse(h, code::AccessDenied, "\"" + path + "\" is not a file");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    const DWORD e = GetLastError();
    CloseHandle(h);
    ThrowSystemError(e, "Open", path);
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Refuse(h, code::AccessDenied, "\"" + path + "\" is not a file");
  if (mode == OpenMode::Create && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    Refuse(h, static_cast<int>(kLinkInTheWay), "Create \"" + path + "\": the name is a link");
  }
  auto file = std::make_unique<Win32File>(h, path, writer);
  if (mode == OpenMode::Create && !SetEndOfFile(h)) ThrowLastError("Create", path);
  return file;
}

}  // namespace zarp::platform
