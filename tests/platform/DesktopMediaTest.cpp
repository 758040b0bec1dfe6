// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Removable media on a Linux desktop over a substitute disk service: which
// disk is unmounted and how its drive goes out, which arriving disk is
// mounted and when, and that a machine without the service sees nothing.
#include "platform/linux/DesktopMedia.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Volumes.h"

namespace zarp::platform {
namespace {

using Clock = DesktopMedia::Clock;
using Log = std::vector<std::string>;

// What the service knows and did; it outlives the service the media own.
struct World {
  DiskInventory inventory;
  bool available = true;     // whether a connect finds the service
  bool answers = true;       // whether it answers a call
  bool connected = true;     // whether the connection still stands
  bool unmountAnswer = true;
  MountResult mountAnswer = MountResult::Mounted;
  int connects = 0;
  int waitsPerCall = 0;  // how often an unmount, eject or power-off lets its caller wait
  Log log;
  std::vector<std::string> news;  // file systems that appeared, for the next Process
  // Set by Watch and emptied by Unwatch; while it is empty, Process throws arrivals away.
  std::function<void(const std::string&)> arrived;

  // Returns the first block with this object name, or null. The pointer leads into the inventory's
  // vector, so adding or erasing blocks can invalidate it.
  BlockFacts* Block(const std::string& object) {
    for (BlockFacts& b : inventory.blocks) {
      if (b.object == object) return &b;
    }
    return nullptr;
  }
};

class FakeService : public DiskService {
 public:
  explicit FakeService(World& w) : w_(w) {}
  std::optional<DiskInventory> Inventory() override {
    if (!w_.answers) return std::nullopt;
    return w_.inventory;
  }
  bool Unmount(const std::string& block, const std::function<void()>& whileWaiting) override {
    w_.log.push_back("Unmount " + block);
    Wait(whileWaiting);
    if (!w_.unmountAnswer) return false;
    if (BlockFacts* b = w_.Block(block)) b->mountPoints.clear();
    return true;
  }
  MountResult Mount(const std::string& block) override {
    w_.log.push_back("Mount " + block);
    if (w_.mountAnswer != MountResult::Mounted) return w_.mountAnswer;
    if (BlockFacts* b = w_.Block(block)) b->mountPoints = {"/media/u/" + block};
    return MountResult::Mounted;
  }
  bool Eject(const std::string& drive, const std::function<void()>& whileWaiting) override {
    w_.log.push_back("Eject " + drive);
    Wait(whileWaiting);
    return true;
  }
  bool PowerOff(const std::string& drive, const std::function<void()>& whileWaiting) override {
    w_.log.push_back("PowerOff " + drive);
    Wait(whileWaiting);
    return true;
  }
  bool Watch(std::function<void(const std::string&)> arrived) override {
    w_.log.push_back("Watch");
    w_.arrived = std::move(arrived);
    return true;
  }
  void Unwatch() override {
    w_.log.push_back("Unwatch");
    w_.arrived = nullptr;
  }
  int Descriptor() override { return 42; }
  int TimeoutMs() override { return -1; }
  bool Process() override {
    if (!w_.connected) return false;
    std::vector<std::string> news;
    news.swap(w_.news);
    for (const std::string& b : news) {
      if (w_.arrived) w_.arrived(b);
    }
    return true;
  }

 private:
  void Wait(const std::function<void()>& whileWaiting) {
    for (int i = 0; i < w_.waitsPerCall && whileWaiting; ++i) whileWaiting();
  }

  World& w_;
};

class DesktopMediaTest : public ::testing::Test {
 protected:
  DesktopMediaTest()
      : media_([this]() -> std::unique_ptr<DiskService> {
                 // Counted before the check, so that a failed attempt can be told from no attempt.
                 ++world.connects;
                 if (!world.available) return nullptr;
                 return std::make_unique<FakeService>(world);
               },
               [this](char letter) { awaited.push_back(letter); }, [this] { return now; }) {
    vols.AddDrive('A');
    // The device number is read from the real directory behind A:, because Release is expected to
    // find the disk by the device that holds the path.
    struct stat st {};
    EXPECT_EQ(::stat(vols.Root('A').c_str(), &st), 0);
    deviceOfA = static_cast<std::uint64_t>(st.st_dev);
  }

  // A user's disk mounted from the device that holds A:, on a drive.
  BlockFacts StickOnA(const std::string& drive = "drive") {
    BlockFacts b;
    b.object = "stick";
    b.deviceNumber = deviceOfA;
    b.drive = drive;
    b.system = false;
    b.automount = true;
    b.filesystem = true;
    b.mountPoints = {vols.Root('A')};
    return b;
  }

  // A disk that has come in and waits for somebody to mount it.
  BlockFacts Arriving(const std::string& object) {
    BlockFacts b;
    b.object = object;
    // The mount points stay empty, which is what makes this disk a candidate for mounting.
    b.deviceNumber = 1;
    b.system = false;
    b.automount = true;
    b.filesystem = true;
    return b;
  }

  // Moves the clock the media read through their third constructor argument, so the tests step
  // over the waiting time without sleeping.
  void Advance(int ms) { now += std::chrono::milliseconds(ms); }

  test::TestVolumes vols;
  World world;
  std::vector<char> awaited;
  Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
  std::uint64_t deviceOfA = 0;
  DesktopMedia& media() { return media_; }

 private:
  // Declared last so that it is built after, and destroyed before, the world, clock and letter
  // list its callbacks use.
  DesktopMedia media_;
};

TEST(DriveExit, AReaderGivesItsMediumOutAndAStickIsPoweredOff) {
  // The expected answers fit one order of choice: eject if the medium is removable and the drive
  // can eject, else power off if possible, else eject if possible, else nothing.
  auto exit = [](bool ejectable, bool canPowerOff, bool mediaRemovable) {
    return ChooseDriveExit(DriveFacts{"d", ejectable, canPowerOff, mediaRemovable});
  };
  EXPECT_EQ(exit(true, true, true), DriveExit::Eject) << "a card reader must stay";
  EXPECT_EQ(exit(true, false, true), DriveExit::Eject);
  EXPECT_EQ(exit(true, true, false), DriveExit::PowerOff) << "a stick goes out as a whole";
  EXPECT_EQ(exit(false, true, false), DriveExit::PowerOff);
  EXPECT_EQ(exit(true, false, false), DriveExit::Eject);
  EXPECT_EQ(exit(false, false, true), DriveExit::None);
  EXPECT_EQ(exit(false, false, false), DriveExit::None);
}

TEST_F(DesktopMediaTest, ReleaseUnmountsAUserDiskAndTakesItsDriveOut) {
  struct Case {
    const char* label;
    DriveFacts drive;
    bool otherPartitionMounted;
    Log log;
  };
  const Case cases[] = {
      {"stick", {"drive", true, true, false}, false, {"Unmount stick", "PowerOff drive"}},
      {"card in a reader", {"drive", true, true, true}, false, {"Unmount stick", "Eject drive"}},
      {"drive that can do neither", {"drive", false, false, false}, false, {"Unmount stick"}},
      {"another partition still mounted", {"drive", true, true, false}, true, {"Unmount stick"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.log.clear();
    world.inventory = {{StickOnA()}, {c.drive}};
    if (c.otherPartitionMounted) {
      BlockFacts other = Arriving("stick2");
      other.drive = "drive";
      other.mountPoints = {"/media/u/OTHER"};
      world.inventory.blocks.push_back(other);
    }
    EXPECT_TRUE(media().Release("A:\\SET", {}));
    EXPECT_EQ(world.log, c.log);
  }
  // A disk without a drive of its own (an image attached as a loop device).
  world.log.clear();
  world.inventory = {{StickOnA("")}, {}};
  EXPECT_TRUE(media().Release("A:", {}));
  EXPECT_EQ(world.log, Log{"Unmount stick"});
  EXPECT_EQ(world.connects, 1) << "one connection serves every release";
}

// A service that takes its time lets the caller keep its windows alive and
// say what is waited for; a poll the windows make meanwhile leaves the
// service to the release.
TEST_F(DesktopMediaTest, AReleaseThatWaitsForTheServiceSaysWhatItWaitsFor) {
  struct Case {
    const char* label;
    DriveFacts drive;
    std::vector<ReleaseStep> steps;
  };
  const Case cases[] = {
      {"stick", {"drive", true, true, false}, {ReleaseStep::Unmount, ReleaseStep::Unmount, ReleaseStep::Eject,
                                               ReleaseStep::Eject}},
      {"card in a reader", {"drive", true, true, true}, {ReleaseStep::Unmount, ReleaseStep::Unmount,
                                                         ReleaseStep::Eject, ReleaseStep::Eject}},
      {"drive that can do neither", {"drive", false, false, false}, {ReleaseStep::Unmount, ReleaseStep::Unmount}},
  };
  media().BeginWaiting('A');
  world.waitsPerCall = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.inventory = {{StickOnA()}, {c.drive}};
    world.news = {"other"};
    std::vector<ReleaseStep> steps;
    EXPECT_TRUE(media().Release("A:\\SET", [&](ReleaseStep s) {
      steps.push_back(s);
      media().Poll();
    }));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(world.news, std::vector<std::string>{"other"}) << "the poll took the service's news meanwhile";
    media().Poll();
    EXPECT_TRUE(world.news.empty());
  }
  media().EndWaiting();
}

TEST_F(DesktopMediaTest, ReleaseLeavesAloneWhatIsNoUserDiskOrIsRefused) {
  struct Case {
    const char* label;
    std::function<void(BlockFacts&)> change;
  };
  const Case cases[] = {
      {"a disk of the machine", [](BlockFacts& b) { b.system = true; }},
      {"a hidden disk", [](BlockFacts& b) { b.ignore = true; }},
      {"another device", [](BlockFacts& b) { b.deviceNumber += 1; }},
      {"not mounted by the service", [](BlockFacts& b) { b.mountPoints.clear(); }},
      {"no file system", [](BlockFacts& b) { b.filesystem = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.log.clear();
    BlockFacts b = StickOnA();
    c.change(b);
    world.inventory = {{b}, {DriveFacts{"drive", true, true, false}}};
    EXPECT_FALSE(media().Release("A:", {}));
    EXPECT_TRUE(world.log.empty());
  }

  // The service refuses the unmount (busy, not allowed): the drive stays.
  world.log.clear();
  world.inventory = {{StickOnA()}, {DriveFacts{"drive", true, true, false}}};
  world.unmountAnswer = false;
  EXPECT_FALSE(media().Release("A:", {}));
  EXPECT_EQ(world.log, Log{"Unmount stick"});

  // A drive without a volume is not looked up at all.
  world.log.clear();
  EXPECT_FALSE(media().Release("Q:\\SET", {}));
  EXPECT_TRUE(world.log.empty());
}

TEST_F(DesktopMediaTest, AMachineWithoutTheServiceReleasesAndMountsNothing) {
  world.available = false;
  media().BeginWaiting('A');
  EXPECT_EQ(world.connects, 1);
  EXPECT_EQ(media().Descriptor(), -1);
  EXPECT_EQ(media().TimeoutMs(), -1);
  world.inventory = {{StickOnA()}, {}};
  EXPECT_FALSE(media().Release("A:", {}));
  media().Poll();
  EXPECT_EQ(world.connects, 1) << "one try per job";
  EXPECT_TRUE(world.log.empty());
  media().EndWaiting();
  // The letter rule holds without the service.
  EXPECT_EQ(awaited, (std::vector<char>{'A', 0}));

  // The next job tries again and finds it.
  world.available = true;
  media().BeginWaiting('A');
  EXPECT_EQ(world.connects, 2);
  EXPECT_EQ(media().Descriptor(), 42);
  EXPECT_TRUE(media().Release("A:", {}));
}

TEST_F(DesktopMediaTest, ADiskThatArrivesWhileTheJobWaitsIsMountedAfterAMoment) {
  // All six disks are announced together and differ in what happens next. Only "new" and "flaky"
  // may end up mounted: "desktop" gets mounted by others, "gone" disappears, "system" belongs to
  // the machine and "manual" is not meant for automatic mounting.
  world.inventory.blocks = {Arriving("new"), Arriving("desktop"), Arriving("flaky"), Arriving("gone")};
  BlockFacts system = Arriving("system");
  system.system = true;
  BlockFacts manual = Arriving("manual");
  manual.automount = false;
  world.inventory.blocks.push_back(system);
  world.inventory.blocks.push_back(manual);

  media().BeginWaiting('a');
  EXPECT_EQ(world.log, Log{"Watch"});
  EXPECT_EQ(media().TimeoutMs(), -1) << "nothing is due";
  world.news = {"new", "desktop", "flaky", "gone", "system", "manual"};
  media().Poll();
  EXPECT_EQ(media().TimeoutMs(), 1500);

  // The desktop mounts one itself; one goes away; one comes again.
  world.Block("desktop")->mountPoints = {"/media/u/DESKTOP"};
  std::erase_if(world.inventory.blocks, [](const BlockFacts& b) { return b.object == "gone"; });
  // The times from the first Poll: "new" is due at 1500 ms. "flaky" is seen again at 1000, which
  // moves it to 2500. At 1499 nothing is mounted and 1 ms remains; at 1500 "new" is mounted and
  // 1000 ms remain for "flaky".
  Advance(1000);
  world.news = {"flaky"};
  media().Poll();
  Advance(499);
  media().Poll();
  EXPECT_EQ(world.log, Log{"Watch"}) << "not within the moment";
  EXPECT_EQ(media().TimeoutMs(), 1);
  Advance(1);
  media().Poll();
  EXPECT_EQ(world.log, (Log{"Watch", "Mount new"}));
  EXPECT_EQ(media().TimeoutMs(), 1000) << "the one that came again has its own moment";
  Advance(1000);
  media().Poll();
  EXPECT_EQ(world.log, (Log{"Watch", "Mount new", "Mount flaky"}));
  EXPECT_EQ(media().TimeoutMs(), -1);

  // Once the job no longer waits, nothing is mounted.
  media().EndWaiting();
  // Makes "new" mountable again, so that the end of the waiting is the one reason it stays
  // unmounted.
  world.Block("new")->mountPoints.clear();
  world.news = {"new"};
  media().Poll();
  Advance(5000);
  media().Poll();
  EXPECT_EQ(world.log, (Log{"Watch", "Mount new", "Mount flaky", "Unwatch"}));
  EXPECT_EQ(media().Descriptor(), -1);
  EXPECT_EQ(awaited, (std::vector<char>{'a', 0}));
}

// A disk the policy keeps out would leave the user waiting in vain: it is
// told once in the status line, however often it comes again; any other
// failure to mount is not the user's to mend and says nothing.
TEST_F(DesktopMediaTest, ADiskTheServiceMayNotMountIsToldOnce) {
  world.inventory.blocks = {Arriving("kept"), Arriving("broken")};
  media().BeginWaiting('d');
  world.mountAnswer = MountResult::NotAuthorised;
  world.news = {"kept"};
  media().Poll();
  Advance(1500);
  media().Poll();
  EXPECT_EQ(world.log, (Log{"Watch", "Mount kept"}));
  EXPECT_EQ(media().TakeNotices(), (Log{"Drive D: has a disk that cannot be mounted: not authorised."}));
  EXPECT_TRUE(media().TakeNotices().empty()) << "each notice is given once";

  world.news = {"kept"};
  media().Poll();
  Advance(1500);
  media().Poll();
  EXPECT_EQ(world.log, (Log{"Watch", "Mount kept", "Mount kept"}));
  EXPECT_TRUE(media().TakeNotices().empty()) << "the same disk again";

  world.mountAnswer = MountResult::Failed;
  world.news = {"broken"};
  media().Poll();
  Advance(1500);
  media().Poll();
  EXPECT_EQ(world.log.back(), "Mount broken");
  EXPECT_TRUE(media().TakeNotices().empty());
  media().EndWaiting();

  // The next job tells it again.
  world.mountAnswer = MountResult::NotAuthorised;
  media().BeginWaiting('E');
  world.news = {"kept"};
  media().Poll();
  Advance(1500);
  media().Poll();
  EXPECT_EQ(media().TakeNotices(), (Log{"Drive E: has a disk that cannot be mounted: not authorised."}));
  media().EndWaiting();
}

TEST_F(DesktopMediaTest, ALostConnectionIsDroppedAndTriedAgainForTheNextJob) {
  world.inventory.blocks = {Arriving("new")};
  media().BeginWaiting('A');
  world.news = {"new"};
  media().Poll();
  world.connected = false;
  // Longer than the 1500 ms moment, so the mount of "new" is overdue when Poll finds the
  // connection lost. The log shows that it is dropped, not attempted.
  Advance(2000);
  media().Poll();
  EXPECT_EQ(media().Descriptor(), -1);
  EXPECT_EQ(media().TimeoutMs(), -1);
  EXPECT_EQ(world.log, Log{"Watch"});
  media().EndWaiting();

  world.connected = true;
  media().BeginWaiting('A');
  // The count rises to 2 because the lost connection was given up; a connection that stands is
  // reused.
  EXPECT_EQ(world.connects, 2);
  EXPECT_EQ(media().Descriptor(), 42);
}

}  // namespace
}  // namespace zarp::platform
