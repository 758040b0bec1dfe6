// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/DrivePath.h"

#include <cctype>

namespace zarp::platform {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool HasLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::vector<std::string> SplitComponents(const std::string& text, std::string_view separators) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> ResolveDots(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const std::string& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(p);
  }
  return out;
}

DrivePath ParseDrivePath(const std::string& path) {
  DrivePath out;
  std::string rest = path;
  if (HasLetter(path)) {
    out.letter = Upper(path[0]);
    rest = path.substr(2);
  }
  out.parts = ResolveDots(SplitComponents(rest, kDriveSeparators));
  return out;
}

char DriveLetter(const std::string& path) { return HasLetter(path) ? path[0] : 0; }

std::string DriveText(char letter) { return std::string{letter, ':'}; }

std::string DriveRoot(char letter) { return DriveText(letter) + '\\'; }

std::string DriveCaption(char letter, const std::string& name) {
  return name.empty() ? DriveText(letter) : DriveText(letter) + " [" + name + "]";
}

std::string JoinDrivePath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::string NameOf(const std::string& path) {
  const auto cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ParentOf(const std::string& path) {
  const auto cut = path.find_last_of("\\:");
  if (cut == std::string::npos) return {};
  // The colon of "C:NAME" belongs to the drive; a backslash goes with the name.
  return path.substr(0, path[cut] == ':' ? cut + 1 : cut);
}

std::vector<std::string> DirectoriesAlong(const std::string& path) {
  std::vector<std::string> out;
  for (size_t sep = path.find('\\'); sep != std::string::npos; sep = path.find('\\', sep + 1)) {
    out.push_back(path.substr(0, sep));
  }
  out.push_back(path);
  return out;
}

std::string DirectoryForm(const std::string& path) {
  std::string p = path;
  if (!p.empty()) p[0] = Upper(p[0]);
  if (p.size() == 2 && p[1] == ':') return p + "\\";
  while (p.size() > 3 && p.back() == '\\') p.pop_back();
  return p;
}

bool NameExpressible(const std::string& name) {
  return !name.empty() && name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

}  // namespace zarp::platform
