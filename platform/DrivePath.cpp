// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/DrivePath.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace zarp::platform {

namespace {

// Only a to z and A to Z, whatever the locale: no other byte names a drive.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasLetter(std::string_view path) { return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':'; }

// Adds one component to those above it: "." is dropped, ".." takes away the
// one before it but never climbs above the first.
void Step(std::vector<std::string>& parts, std::string p) {
  if (p == ".") return;
  if (p == "..") {
    if (!parts.empty()) parts.pop_back();
    return;
  }
  parts.push_back(std::move(p));
}

// Every path the job touches is parsed here, several times per piece: a
// component becomes a string only when it stays. The separators are those
// of kDriveSeparators.
void AddComponents(std::vector<std::string>& parts, std::string_view text) {
  // Room for every component at once: a vector that grows moves its strings.
  const auto separators = std::count_if(text.begin(), text.end(), [](char c) { return c == '\\' || c == '/'; });
  parts.reserve(parts.size() + static_cast<size_t>(separators) + 1);
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && text[end] != '\\' && text[end] != '/') ++end;
    const std::string_view p = text.substr(start, end - start);
    start = end + 1;
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(p);
  }
}

}  // namespace

std::vector<std::string> SplitComponents(const std::string& text, std::string_view separators) {
  // Mount points and drive paths are split several times per piece: each
  // component is copied once, and the few separators are compared in place.
  const auto separates = [separators](char c) {
    for (const char s : separators) {
      if (s == c) return true;
    }
    return false;
  };
  std::vector<std::string> out;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && !separates(text[end])) ++end;
    if (end > start) out.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return out;
}

std::vector<std::string> ResolveDots(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const std::string& p : parts) Step(out, p);
  return out;
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

PathParts ParseDrivePath(const std::string& path) {
  PathParts out;
  std::string rest = path;
  if (HasLetter(path)) {
    out.letter = FoldCase(path[0]);
    rest = path.substr(2);
  }
  out.parts = ResolveDots(SplitComponents(rest, kDriveSeparators));
  return out;
}

// Keeps the letter's case as written, unlike ParseDrivePath, which raises it.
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

// A path ending in a backslash gives an empty name.
std::string NameOf(const std::string& path) {
  const auto cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// For "C:\A" the result is "C:", which DirectoryForm turns into the root "C:\".
std::string ParentOf(const std::string& path) {
  const auto cut = path.find_last_of("\\:");
  if (cut == std::string::npos) return {};
  // The colon of "C:NAME" belongs to the drive; a backslash goes with the name.
  return path.substr(0, path[cut] == ':' ? cut + 1 : cut);
}

// Parents come before their children: "C:\A\B" gives "C:", "C:\A", "C:\A\B".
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
  if (!p.empty()) p[0] = FoldCase(p[0]);
  if (p.size() == 2 && p[1] == ':') return p + "\\";
  while (p.size() > 3 && p.back() == '\\') p.pop_back();
  return p;
}

DrivePath::DrivePath(char letter, const std::vector<std::string>& parts) : letter_(IsLetter(letter) ? letter : 0) {
  if (Empty()) return;
  for (const std::string& p : parts) AddComponents(parts_, p);
}

std::optional<DrivePath> DrivePath::Parse(std::string_view text) {
  if (!HasLetter(text)) return std::nullopt;
  DrivePath out(text[0]);
  AddComponents(out.parts_, text.substr(2));
  return out;
}

DrivePath DrivePath::WithUpperLetter() const& { return DrivePath(*this).WithUpperLetter(); }

DrivePath DrivePath::WithUpperLetter() && {
  letter_ = Drive();
  return std::move(*this);
}

DrivePath DrivePath::FromText(std::string_view text) { return Parse(text).value_or(DrivePath()); }

std::string DrivePath::Name() const { return parts_.empty() ? std::string() : parts_.back(); }

DrivePath DrivePath::Parent() const {
  DrivePath out = *this;
  if (!out.parts_.empty()) out.parts_.pop_back();
  return out;
}

DrivePath DrivePath::Child(std::string_view name) const {
  DrivePath out = *this;
  if (!Empty()) AddComponents(out.parts_, name);
  return out;
}

std::vector<DrivePath> DrivePath::Along() const {
  std::vector<DrivePath> out;
  if (Empty()) return out;
  DrivePath at(letter_);
  out.push_back(at);
  for (const std::string& p : parts_) {
    at.parts_.push_back(p);
    out.push_back(at);
  }
  return out;
}

// "C:\\A\\B", a root as "C:", made with room for `extra` characters more: the
// texts are asked for at every call into the platform.
std::string DrivePath::Prefix(size_t extra) const {
  if (Empty()) return {};
  size_t size = 2 + extra;
  for (const std::string& p : parts_) size += 1 + p.size();
  std::string out;
  out.reserve(size);
  out += letter_;
  out += ':';
  for (const std::string& p : parts_) {
    out += '\\';
    out += p;
  }
  return out;
}

std::string DrivePath::Text() const { return IsRoot() ? DriveRoot(letter_) : Prefix(0); }

std::string DrivePath::DirectoryText() const { return Prefix(0); }

std::string DrivePath::TextWith(std::string_view name) const {
  std::string out = Prefix(1 + name.size());
  out += '\\';
  out += name;
  return out;
}

bool operator==(const DrivePath& a, std::string_view text) { return a == DrivePath::FromText(text); }

std::ostream& operator<<(std::ostream& out, const DrivePath& path) { return out << path.Text(); }

bool operator==(const DrivePath& a, const DrivePath& b) {
  if (FoldCase(a.letter_) != FoldCase(b.letter_) || a.parts_.size() != b.parts_.size()) return false;
  for (size_t i = 0; i < a.parts_.size(); ++i) {
    if (!SameLetters(a.parts_[i], b.parts_[i])) return false;
  }
  return true;
}

std::optional<DrivePath> NearestExisting(const DrivePath& path, const std::function<bool(const DrivePath&)>& exists) {
  if (path.Empty()) return std::nullopt;
  for (DrivePath at = path;; at = at.Parent()) {
    if (exists(at)) return at;
    if (at.IsRoot()) return std::nullopt;
  }
}

bool NameExpressible(const std::string& name) {
  return !name.empty() && name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

}  // namespace zarp::platform
