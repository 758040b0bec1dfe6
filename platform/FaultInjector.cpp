#include "platform/FaultInjector.h"

#include <cctype>

namespace zarp::platform {

namespace {

bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // Drive letters are case-insensitive; the rest is compared as given.
  return std::toupper(static_cast<unsigned char>(a[0])) ==
             std::toupper(static_cast<unsigned char>(b[0])) &&
         a.compare(1, std::string::npos, b, 1, std::string::npos) == 0;
}

}  // namespace

void FaultInjector::Add(const Fault& f) {
  std::lock_guard lock(mutex_);
  faults_.push_back(f);
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultInjector::Hit(FileOp op, const std::string& path) {
  std::lock_guard lock(mutex_);
  // Every fault counts its own matching calls, so the skip of one does not
  // depend on whether another fault fired on the same call.
  auto hit = faults_.end();
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op || (!it->path.empty() && !SamePath(it->path, path))) continue;
    if (it->skip > 0) {
      --it->skip;
    } else if (hit == faults_.end() && it->times != 0) {
      hit = it;
    }
  }
  if (hit == faults_.end()) return std::nullopt;
  Fault f = *hit;
  if (hit->times > 0 && --hit->times == 0) faults_.erase(hit);
  ++triggered_;
  return f;
}

int FaultInjector::Triggered() const {
  std::lock_guard lock(mutex_);
  return triggered_;
}

}  // namespace zarp::platform
