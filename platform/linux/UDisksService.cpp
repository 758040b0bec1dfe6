// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/UDisksService.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/SharedLibrary.h"

namespace zarp::platform {

namespace {

// sd-bus of libsystemd, opened when the disk service is first wanted (a disk
// to release or to mount) rather than at start-up: it brings libgcrypt,
// liblzma, libzstd, liblz4 and libcap with it.
// clang-format off
#define ZARP_SD_BUS_FUNCTIONS(X) \
  X(sd_bus_call_async) \
  X(sd_bus_flush_close_unref) \
  X(sd_bus_get_fd) \
  X(sd_bus_get_timeout) \
  X(sd_bus_match_signal) \
  X(sd_bus_message_append) \
  X(sd_bus_message_at_end) \
  X(sd_bus_message_enter_container) \
  X(sd_bus_message_exit_container) \
  X(sd_bus_message_get_errno) \
  X(sd_bus_message_get_error) \
  X(sd_bus_message_new_method_call) \
  X(sd_bus_message_peek_type) \
  X(sd_bus_message_read) \
  X(sd_bus_message_read_array) \
  X(sd_bus_message_ref) \
  X(sd_bus_message_skip) \
  X(sd_bus_message_unref) \
  X(sd_bus_open_system) \
  X(sd_bus_process) \
  X(sd_bus_set_allow_interactive_authorization) \
  X(sd_bus_slot_unref) \
  X(sd_bus_wait)
// clang-format on

struct SdBus {
  ZARP_SD_BUS_FUNCTIONS(ZARP_LIBRARY_POINTER)
  static void Fill(SharedLibrary& library, SdBus& table) { ZARP_SD_BUS_FUNCTIONS(ZARP_LIBRARY_LOOKUP) }
};

const LoadedTable<SdBus>& SdBusLibrary() { return LoadOnce<SdBus>(ZARP_LIBSYSTEMD_SONAME); }

// Only called with the library usable: every use follows ConnectUDisks.
const SdBus& Sd() { return SdBusLibrary().table; }

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kRoot = "/org/freedesktop/UDisks2";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystem = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kDrive = "org.freedesktop.UDisks2.Drive";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";

// sd-bus counts time in microseconds, so the 30-second call timeout is 30,000,000.
constexpr std::uint64_t kSecond = 1000000;
// Long enough for a slow stick to finish an unmount or a power-off.
constexpr std::uint64_t kCallTimeout = 30 * kSecond;
// The service may be started on demand by the first call.
constexpr std::uint64_t kPingTimeout = 10 * kSecond;

struct MessageUnref {
  void operator()(sd_bus_message* m) const { Sd().sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
struct SlotUnref {
  void operator()(sd_bus_slot* s) const { Sd().sd_bus_slot_unref(s); }
};
// A match or a pending call on the bus: its end drops it.
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;
struct BusClose {
  void operator()(sd_bus* b) const { Sd().sd_bus_flush_close_unref(b); }
};
// The connection to the bus, flushed and closed at its end.
using Bus = std::unique_ptr<sd_bus, BusClose>;

// Reads the a{sv} at the position: each value whose name and type `take`
// knows it reads itself (returning true); every other value is skipped.
bool ReadProperties(sd_bus_message* m, const std::function<bool(const char* name, const char* type)>& take) {
  if (Sd().sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return false;
  int r = 0;
  while ((r = Sd().sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* name = nullptr;
    if (Sd().sd_bus_message_read(m, "s", &name) < 0) return false;
    char type = 0;
    const char* contents = nullptr;
    if (Sd().sd_bus_message_peek_type(m, &type, &contents) < 0 || type != 'v' || !contents) return false;
    if (Sd().sd_bus_message_enter_container(m, 'v', contents) < 0) return false;
    if (!take(name, contents) && Sd().sd_bus_message_skip(m, contents) < 0) return false;
    if (Sd().sd_bus_message_exit_container(m) < 0 || Sd().sd_bus_message_exit_container(m) < 0) return false;
  }
  return r >= 0 && Sd().sd_bus_message_exit_container(m) >= 0;
}

bool ReadBool(sd_bus_message* m, bool& out) {
  int v = 0;
  if (Sd().sd_bus_message_read(m, "b", &v) < 0) return false;
  out = v != 0;
  return true;
}

// An aay of NUL-terminated paths, as the service gives mount points.
bool ReadByteStrings(sd_bus_message* m, std::vector<std::string>& out) {
  if (Sd().sd_bus_message_enter_container(m, 'a', "ay") < 0) return false;
  while (Sd().sd_bus_message_at_end(m, false) == 0) {
    const void* bytes = nullptr;
    size_t size = 0;
    if (Sd().sd_bus_message_read_array(m, 'y', &bytes, &size) < 0) return false;
    std::string s(static_cast<const char*>(bytes), size);
    if (const size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    out.push_back(s);
  }
  return Sd().sd_bus_message_exit_container(m) >= 0;
}

bool ReadBlock(sd_bus_message* m, BlockFacts& b) {
  return ReadProperties(m, [&](const char* name, const char* type) {
    const std::string n = name;
    const std::string t = type;
    if (n == "DeviceNumber" && t == "t") return Sd().sd_bus_message_read(m, "t", &b.deviceNumber) >= 0;
    if (n == "Drive" && t == "o") {
      const char* drive = nullptr;
      if (Sd().sd_bus_message_read(m, "o", &drive) < 0) return false;
      b.drive = std::strcmp(drive, "/") == 0 ? std::string() : std::string(drive);
      return true;
    }
    if (t != "b") return false;
    if (n == "HintSystem") return ReadBool(m, b.system);
    if (n == "HintIgnore") return ReadBool(m, b.ignore);
    if (n == "HintAuto") return ReadBool(m, b.automount);
    return false;
  });
}

bool ReadFilesystem(sd_bus_message* m, BlockFacts& b) {
  // The interface being present is what counts: an unmounted filesystem is still marked, with no
  // mount points.
  b.filesystem = true;
  return ReadProperties(m, [&](const char* name, const char* type) {
    if (std::strcmp(name, "MountPoints") == 0 && std::strcmp(type, "aay") == 0) {
      return ReadByteStrings(m, b.mountPoints);
    }
    return false;
  });
}

bool ReadDrive(sd_bus_message* m, DriveFacts& d) {
  return ReadProperties(m, [&](const char* name, const char* type) {
    if (std::strcmp(type, "b") != 0) return false;
    const std::string n = name;
    if (n == "Ejectable") return ReadBool(m, d.ejectable);
    if (n == "CanPowerOff") return ReadBool(m, d.canPowerOff);
    if (n == "MediaRemovable") return ReadBool(m, d.mediaRemovable);
    return false;
  });
}

// The service's refusals by its policy: the caller may not (or not without
// a password, which is never asked for), or the bus does not let it ask.
bool NotAuthorised(const std::string& errorName) {
  return errorName.rfind("org.freedesktop.UDisks2.Error.NotAuthorized", 0) == 0 ||
         errorName == "org.freedesktop.DBus.Error.AccessDenied";
}

class UDisksService : public DiskService {
 public:
  explicit UDisksService(Bus bus) : bus_(std::move(bus)) {}
  ~UDisksService() override { Unwatch(); }
  UDisksService(const UDisksService&) = delete;
  UDisksService& operator=(const UDisksService&) = delete;

  // Whether the service answers; it may be started by this first call.
  bool Ping() {
    Message reply;
    return Call(kRoot, "org.freedesktop.DBus.Peer", "Ping", false, kPingTimeout, reply);
  }

  std::optional<DiskInventory> Inventory() override {
    Message reply;
    if (!Call(kRoot, kObjectManager, "GetManagedObjects", false, kCallTimeout, reply)) return std::nullopt;
    sd_bus_message* m = reply.get();
    DiskInventory inv;
    if (Sd().sd_bus_message_enter_container(m, 'a', "{oa{sa{sv}}}") < 0) return std::nullopt;
    int r = 0;
    while ((r = Sd().sd_bus_message_enter_container(m, 'e', "oa{sa{sv}}")) > 0) {
      const char* object = nullptr;
      if (Sd().sd_bus_message_read(m, "o", &object) < 0) return std::nullopt;
      BlockFacts block;
      block.object = object;
      DriveFacts drive;
      drive.object = object;
      bool isBlock = false;
      bool isDrive = false;
      if (Sd().sd_bus_message_enter_container(m, 'a', "{sa{sv}}") < 0) return std::nullopt;
      while ((r = Sd().sd_bus_message_enter_container(m, 'e', "sa{sv}")) > 0) {
        const char* iface = nullptr;
        if (Sd().sd_bus_message_read(m, "s", &iface) < 0) return std::nullopt;
        bool ok = true;
        if (std::strcmp(iface, kBlock) == 0) {
          isBlock = true;
          ok = ReadBlock(m, block);
        } else if (std::strcmp(iface, kFilesystem) == 0) {
          ok = ReadFilesystem(m, block);
        } else if (std::strcmp(iface, kDrive) == 0) {
          isDrive = true;
          ok = ReadDrive(m, drive);
        } else {
          ok = Sd().sd_bus_message_skip(m, "a{sv}") >= 0;
        }
        if (!ok || Sd().sd_bus_message_exit_container(m) < 0) return std::nullopt;
      }
      if (r < 0 || Sd().sd_bus_message_exit_container(m) < 0 || Sd().sd_bus_message_exit_container(m) < 0)
        return std::nullopt;
      if (isBlock) inv.blocks.push_back(std::move(block));
      if (isDrive) inv.drives.push_back(std::move(drive));
    }
    if (r < 0) return std::nullopt;
    return inv;
  }

  bool Unmount(const std::string& block, const std::function<void()>& whileWaiting) override {
    return Act(block, kFilesystem, "Unmount", whileWaiting);
  }
  MountResult Mount(const std::string& block) override {
    Message reply;
    std::string error;
    if (Call(block, kFilesystem, "Mount", true, kCallTimeout, reply, &error)) return MountResult::Mounted;
    return NotAuthorised(error) ? MountResult::NotAuthorised : MountResult::Failed;
  }
  bool Eject(const std::string& drive, const std::function<void()>& whileWaiting) override {
    return Act(drive, kDrive, "Eject", whileWaiting);
  }
  bool PowerOff(const std::string& drive, const std::function<void()>& whileWaiting) override {
    return Act(drive, kDrive, "PowerOff", whileWaiting);
  }

  bool Watch(std::function<void(const std::string&)> arrived) override {
    arrived_ = std::move(arrived);
    if (slot_) return true;
    // A subscription is no hold on any disk: nothing is opened on one.
    sd_bus_slot* slot = nullptr;
    const int r = Sd().sd_bus_match_signal(bus_.get(), &slot, kService, kRoot, kObjectManager, "InterfacesAdded",
                                           OnInterfacesAdded, this);
    slot_.reset(slot);
    return r >= 0;
  }

  void Unwatch() override {
    slot_.reset();
    arrived_ = nullptr;
  }

  int Descriptor() override { return Sd().sd_bus_get_fd(bus_.get()); }

  int TimeoutMs() override {
    std::uint64_t until = 0;
    if (Sd().sd_bus_get_timeout(bus_.get(), &until) <= 0 || until == UINT64_MAX) return -1;
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t now =
        static_cast<std::uint64_t>(ts.tv_sec) * kSecond + static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
    return until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 60000));
  }

  bool Process() override {
    int r = 0;
    while ((r = Sd().sd_bus_process(bus_.get(), nullptr)) > 0) {
    }
    return r >= 0;
  }

 private:
  static int OnInterfacesAdded(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<UDisksService*>(userdata);
    const char* object = nullptr;
    if (Sd().sd_bus_message_read(m, "o", &object) < 0) return 0;
    if (Sd().sd_bus_message_enter_container(m, 'a', "{sa{sv}}") < 0) return 0;
    bool filesystem = false;
    while (Sd().sd_bus_message_enter_container(m, 'e', "sa{sv}") > 0) {
      const char* iface = nullptr;
      if (Sd().sd_bus_message_read(m, "s", &iface) < 0) return 0;
      filesystem = filesystem || std::strcmp(iface, kFilesystem) == 0;
      if (Sd().sd_bus_message_skip(m, "a{sv}") < 0 || Sd().sd_bus_message_exit_container(m) < 0) return 0;
    }
    if (filesystem && self->arrived_) self->arrived_(object);
    return 0;
  }

  // The answer to a call, once it has come.
  struct Answer {
    bool done = false;
    int code = 0;  // negative errno for an error answer
    Message reply;
    std::string errorName;
  };

  static int OnAnswer(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* a = static_cast<Answer*>(userdata);
    a->done = true;
    if (const sd_bus_error* e = Sd().sd_bus_message_get_error(m)) {
      const int code = Sd().sd_bus_message_get_errno(m);
      a->code = code > 0 ? -code : -EIO;
      if (e->name) a->errorName = e->name;
    } else {
      a->reply.reset(Sd().sd_bus_message_ref(m));
    }
    return 0;
  }

  // A method of the service; with `options` its one argument is the a{sv}
  // that forbids it to ask the user anything. The answer is waited for in
  // tenths of a second, `whileWaiting` running after each (an eject may wait
  // for the drive far longer than the windows may stand still).
  bool Call(const std::string& object, const char* iface, const char* member, bool options, std::uint64_t timeout,
            Message& reply, std::string* errorName = nullptr, const std::function<void()>& whileWaiting = {}) {
    sd_bus_message* call = nullptr;
    if (Sd().sd_bus_message_new_method_call(bus_.get(), &call, kService, object.c_str(), iface, member) < 0)
      return false;
    Message owned(call);
    if (options && Sd().sd_bus_message_append(call, "a{sv}", 1, "auth.no_user_interaction", "b", 1) < 0) return false;
    Answer answer;
    sd_bus_slot* pending = nullptr;
    // The bus answers a call that outlives `timeout` with an error itself.
    if (Sd().sd_bus_call_async(bus_.get(), &pending, call, OnAnswer, &answer, timeout) < 0) return false;
    Slot slot(pending);
    while (!answer.done) {
      const int r = Sd().sd_bus_process(bus_.get(), nullptr);
      if (r < 0) break;
      if (r > 0 || answer.done) continue;
      if (Sd().sd_bus_wait(bus_.get(), kSecond / 10) < 0) break;
      if (whileWaiting && !answer.done) whileWaiting();
    }
    // Unanswered, the slot's end drops the call's answer.
    slot.reset();
    reply = std::move(answer.reply);
    if (answer.code < 0 && errorName) *errorName = answer.errorName;
    return answer.done && answer.code >= 0;
  }

  bool Act(const std::string& object, const char* iface, const char* member,
           const std::function<void()>& whileWaiting) {
    Message reply;
    return Call(object, iface, member, true, kCallTimeout, reply, nullptr, whileWaiting);
  }

  Bus bus_;
  Slot slot_;
  std::function<void(const std::string&)> arrived_;
};

}  // namespace

std::unique_ptr<DiskService> ConnectUDisks() {
  // Without the library the disks are left as they are, as on a machine
  // without the service.
  if (!SdBusLibrary().problem.empty()) return nullptr;
  sd_bus* opened = nullptr;
  if (Sd().sd_bus_open_system(&opened) < 0) return nullptr;
  Bus bus(opened);
  // A password prompt is never wanted, whatever a call's options say.
  Sd().sd_bus_set_allow_interactive_authorization(bus.get(), 0);
  auto service = std::make_unique<UDisksService>(std::move(bus));
  if (!service->Ping()) return nullptr;
  return service;
}

}  // namespace zarp::platform
