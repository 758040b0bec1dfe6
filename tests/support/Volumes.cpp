// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/Volumes.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zarp::test {

namespace fs = std::filesystem;

namespace {

// A new directory of its own under the system's temporary folder.
std::string MakeTemporaryDirectory() {
  std::random_device random;
  const fs::path tmp = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Of one length every time: the length of a path can matter to a test.
    std::string number = std::to_string(random());
    // Ten digits hold the largest 32-bit number, 4294967295; 42 becomes 0000000042. The min keeps
    // the unsigned subtraction from wrapping should a number be longer.
    number.insert(0, 10 - std::min<size_t>(number.size(), 10), '0');
    const fs::path dir = tmp / ("zarp-test-" + number);
    std::error_code ec;
    // An existing directory gives false without an error, so only one made by this call is taken
    // and two test runs never share a folder. Any failure leads to another number.
    if (fs::create_directory(dir, ec)) return dir.string();
  }
  throw std::runtime_error("cannot make a temporary directory under " + tmp.string());
}

}  // namespace

TestVolumes::TestVolumes() {
  base_ = MakeTemporaryDirectory();
  // The order matters: the native platform is built on the table, the faulty one refers to the
  // native one and to the faults, and the scope then makes the faulty one current.
  native = platform::MakeNativePlatform(table);
  platform = std::make_unique<FaultyPlatform>(*native, faults);
  scope_ = std::make_unique<platform::ScopedPlatform>(*platform);
  AddDrive('C');
}

TestVolumes::~TestVolumes() {
  // The platform stops being current before its files are removed.
  scope_.reset();
  std::error_code ec;
  // With an error code the removal does not throw out of the destructor; what cannot be deleted
  // stays behind.
  fs::remove_all(base_, ec);
}

platform::Volume& TestVolumes::AddDrive(char letter, std::optional<std::uint64_t> freeBytes,
                                        std::optional<std::uint64_t> clusterBytes) {
  const std::string root = Root(letter);
  fs::create_directories(root);
  platform::Volume v;
  v.letter = letter;
  v.mountPoint = root;
  v.label = std::string("DISK_") + letter;
  // The comparison expects a capital letter: A and B become floppies, the rest fixed drives.
  v.kind = letter <= 'B' ? platform::DriveKind::Floppy : platform::DriveKind::Fixed;
  v.freeBytes = freeBytes;
  v.clusterBytes = clusterBytes;
  table.Set(v);
  // Returns the table's entry, not the local v, so a test can change the drive through it later.
  return table.At(letter);
}

std::string TestVolumes::Root(char letter) { return (fs::path(base_) / std::string(1, letter)).string(); }

void TestVolumes::WriteFile(const std::string& drivePath, const std::vector<std::uint8_t>& bytes) {
  // A plain stream does the writing, so it uses up no injected fault. It makes no folders: the
  // parent must exist, for example through MakeDir.
  std::ofstream out(Native(drivePath), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + drivePath);
}

std::vector<std::uint8_t> TestVolumes::ReadFile(const std::string& drivePath) {
  std::ifstream in(Native(drivePath), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + drivePath);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool TestVolumes::Exists(const std::string& drivePath) { return fs::exists(Native(drivePath)); }

void TestVolumes::MakeDir(const std::string& drivePath) { fs::create_directories(Native(drivePath)); }

// These two bytes are one character in UTF-8. A limit of 1 cuts it in half, so 0 whole bytes fit.
bool NamesAreUtf8() { return platform::WholeCharacterBytes("\xC3\x84", 1) == 0; }

std::vector<std::uint8_t> Pattern(size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  // A state of 0 would stay 0 through the shifts below; the added constant makes seed 0 start at
  // 12345.
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The length does not enter the sequence, so with the same seed a shorter pattern is the
    // beginning of a longer one.
    out[i] = static_cast<std::uint8_t>(x);
  }
  return out;
}

}  // namespace zarp::test
