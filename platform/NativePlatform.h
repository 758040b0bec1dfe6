// The platform on this machine's file system, with the drive letters of a
// volume table.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

class NativePlatform : public Platform {
 public:
  // The table must outlive the platform.
  explicit NativePlatform(VolumeTable& volumes);
  ~NativePlatform() override;

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  bool DirectoryExists(const std::string& path) override;
  void CreateDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  std::string FileSearch(const std::string& name, const std::vector<std::string>& dirs) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;

  std::vector<DriveInfo> Drives() override;
  std::optional<SpaceInfo> QuerySpace(char letter) override;

  std::string CurrentDirectory() override;
  void SetCurrentDirectory(const std::string& path) override;
  std::string DriveDirectory(char letter) override;

  std::string ToNative(const std::string& path) override;
  std::optional<std::string> FromNative(const std::string& nativePath) override;

  // Share bookkeeping of the open handles, keyed by device and inode.
  struct ShareTable;

 private:
  struct Resolved {
    std::string native;
    bool readOnly = false;
    // Names in the directory that are the roots of other lettered volumes.
    std::set<std::string> mountedNames;
  };
  Resolved Resolve(const std::string& path);

  VolumeTable& volumes_;
  std::shared_ptr<ShareTable> shares_;
  std::mutex mutex_;
  std::map<char, std::string> driveDirs_;
};

}  // namespace zarp::platform
