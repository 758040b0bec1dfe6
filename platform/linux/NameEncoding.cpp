#include <algorithm>

#include "platform/Platform.h"

namespace zarp::platform {

namespace {

bool Continues(const std::string& s, std::size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// The bytes of the UTF-8 character that begins at `i`. A byte that begins no
// well-formed sequence stands for itself, as a file manager shows it.
std::size_t CharacterAt(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (!Continues(s, i + k)) return 1;
  }
  return n;
}

}  // namespace

std::size_t WholeCharacterBytes(const std::string& name, std::size_t limit) {
  const std::size_t end = std::min(limit, name.size());
  std::size_t i = 0;
  while (i < end) {
    const std::size_t n = CharacterAt(name, i);
    if (i + n > end) break;
    i += n;
  }
  return i;
}

}  // namespace zarp::platform
