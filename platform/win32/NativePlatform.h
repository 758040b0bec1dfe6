// The platform on this machine's drives: drive paths are native paths, files
// are opened with CreateFileA, drives and space come from the system. Given a
// table of substitutes, its letters stand for directories instead (tests).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VolumeTable.h"
#include "platform/win32/DriveMapping.h"
#include "platform/win32/LogicalDrives.h"

namespace zarp::platform {

class NativePlatform : public Platform {
 public:
  // The machine's drives.
  NativePlatform();
  // The letters of `volumes`, each standing for its volume's directory, with
  // its figures where the table gives them; the table must outlive the platform.
  explicit NativePlatform(VolumeTable& volumes);
  ~NativePlatform() override;

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool DirectoryExists(const std::string& path) override;
  void CreateDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  std::string FileSearch(const std::string& name, const std::vector<std::string>& dirs) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;
  bool SameFile(const std::string& pathA, const std::string& pathB) override;

  std::vector<DriveInfo> Drives() override;
  std::optional<SpaceInfo> QuerySpace(char letter) override;

  std::string CurrentDirectory() override;
  void SetCurrentDirectory(const std::string& path) override;
  std::string DriveDirectory(char letter) override;

  std::string ToNative(const std::string& path) override;
  std::optional<std::string> FromNative(const std::string& nativePath) override;
  std::optional<std::string> FromNativeFollowingLinks(const std::string& nativePath, bool keepName) override;
  bool NativeExists(const std::string& nativePath) override;

 private:
  LogicalDrives machine_;
  VolumeTable& volumes_;
  DriveMapping mapping_;
  std::mutex mutex_;
  std::map<char, std::string> driveDirs_;
};

}  // namespace zarp::platform
