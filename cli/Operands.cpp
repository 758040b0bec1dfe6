#include "cli/Operands.h"

#include <filesystem>
#include <system_error>

#include "platform/Platform.h"

namespace zarp::cli {

namespace fs = std::filesystem;

std::optional<std::string> DrivePathOfOperand(const std::string& native, bool keepName) {
  std::error_code ec;
  fs::path path = fs::absolute(native, ec);
  if (ec) return platform::CurrentPlatform().FromNative(native);
  const fs::path name = path.filename();
  const bool followAll = !keepName || name.empty() || name == "." || name == "..";
  const fs::path dir = followAll ? path : path.parent_path();
  fs::path real = fs::weakly_canonical(dir, ec);
  if (ec) real = dir;
  if (!followAll) real /= name;
  return platform::CurrentPlatform().FromNative(real.string());
}

}  // namespace zarp::cli
