// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The companion as whole processes beside the floor of its technique (the
// bare loop, zarp_floor) and beside split and cat, on one file of 369750000
// bytes cut into 255 pieces of 1450000 bytes and pasted back.
//
//   bench_companion [PROGRAM [FLOOR [ROUNDS [DIRECTORY]]]]
//
// PROGRAM defaults to build/cli/zarp32-cli, FLOOR to zarp_floor beside this
// program, ROUNDS to 21 (at least 7), DIRECTORY to /dev/shm.
//
// In each round the three programs of a comparison run once each, in an order
// that changes from round to round; each process's CPU time (user + system)
// and its wall time are read by this program, its parent. Each round gives a
// ratio, ours over the other's; a figure is the median of the rounds' ratios,
// which holds while a shared machine's speed drifts. Beside them: the CPU
// time of starting the companion against split's, the system calls per piece
// the companion makes beyond the floor's (through strace, where it is
// installed), and the peak memory of a cut.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFileSize = 369750000;
constexpr std::int64_t kPieceSize = 1450000;
constexpr int kPieces = 255;
constexpr int kHeaderLength = 22;  // the Windows header for "source.bin"
// Start-ups are short: each round times this many of each.
constexpr int kStartsPerRound = 20;

[[noreturn]] void Die(const std::string& text) {
  std::fprintf(stderr, "bench_companion: %s\n", text.c_str());
  std::exit(1);
}

struct Usage {
  double cpu = 0;   // seconds, user + system
  double wall = 0;  // seconds
  long maxRssKiB = 0;
};

double Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs argv with standard input from /dev/null and standard output into
// `out` (/dev/null when empty), and gives what the child used. A child that
// fails ends the benchmark.
Usage Run(const std::vector<std::string>& argv, const std::string& out = {}, char** env = environ) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const double t0 = Now();
  const int err = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) Die("cannot start " + argv[0] + ": " + std::strerror(err));
  int status = 0;
  rusage ru{};
  while (::wait4(pid, &status, 0, &ru) < 0) {
    if (errno != EINTR) Die(std::string("wait4: ") + std::strerror(errno));
  }
  const double t1 = Now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& a : argv) line += " " + a;
    Die("failed:" + line);
  }
  return {Seconds(ru.ru_utime) + Seconds(ru.ru_stime), t1 - t0, ru.ru_maxrss};
}

// The standard output and error of a command line run by the shell.
std::string Capture(const std::string& command) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return {};
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  ::pclose(p);
  return text;
}

bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Spread {
  double median, low, high;
};

Spread Of(const std::vector<double>& v) {
  return {Median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

// Files read one after another as one stream.
class Concatenation {
 public:
  explicit Concatenation(std::vector<fs::path> files) : files_(std::move(files)) {}
  size_t Read(char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
      if (!in_.is_open() || in_.eof()) {
        if (next_ == files_.size()) break;
        in_ = std::ifstream(files_[next_], std::ios::binary);
        if (!in_) Die("cannot read " + files_[next_].string());
        ++next_;
      }
      in_.read(buf + got, static_cast<std::streamsize>(n - got));
      got += static_cast<size_t>(in_.gcount());
    }
    return got;
  }

 private:
  std::vector<fs::path> files_;
  size_t next_ = 0;
  std::ifstream in_;
};

bool SameBytes(const std::vector<fs::path>& a, const std::vector<fs::path>& b) {
  Concatenation sa(a), sb(b);
  std::vector<char> x(1 << 20), y(1 << 20);
  for (;;) {
    const size_t na = sa.Read(x.data(), x.size());
    const size_t nb = sb.Read(y.data(), y.size());
    if (na != nb || std::memcmp(x.data(), y.data(), na) != 0) return false;
    if (na == 0) return true;
  }
}

std::vector<fs::path> Sorted(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A piece set of "source.bin": its pieces are named after the source without
// its extension.
std::vector<fs::path> SetOf(const fs::path& dir) {
  std::vector<fs::path> out;
  for (int k = 1; k <= kPieces; ++k) out.push_back(dir / ("source." + std::to_string(k)));
  return out;
}

// Every order of the three programs of a comparison; round r takes order r % 6.
constexpr std::array<std::array<int, 3>, 6> kOrders = {
    {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}}};

struct Trio {
  std::vector<Usage> ours, floor, peer;
};

// Runs the three programs `rounds` times in changing orders: `start` runs one
// (0 ours, 1 the floor, 2 the system tool) into an empty output directory,
// `check` looks at the outputs after a round.
template <class Start, class Check>
Trio Rounds(int rounds, const Start& start, const Check& check) {
  Trio t;
  for (int r = 0; r < rounds; ++r) {
    for (int which : kOrders[static_cast<size_t>(r % 6)]) {
      const Usage u = start(which);
      (which == 0 ? t.ours : which == 1 ? t.floor : t.peer).push_back(u);
    }
    check(r);
  }
  return t;
}

std::vector<double> Ratios(const std::vector<Usage>& a, const std::vector<Usage>& b, bool cpu) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size(); ++i) out.push_back(cpu ? a[i].cpu / b[i].cpu : a[i].wall / b[i].wall);
  return out;
}

void PrintRatio(const char* label, const std::vector<double>& ratios, double ours, double theirs, const char* goal) {
  const Spread s = Of(ratios);
  std::printf("| %-36s | %6.3f (%.3f to %.3f) | %8.1f ms | %8.1f ms | %s |\n", label, s.median, s.low, s.high,
              ours * 1e3, theirs * 1e3, goal);
}

std::vector<double> Cpu(const std::vector<Usage>& v) {
  std::vector<double> out;
  for (const Usage& u : v) out.push_back(u.cpu);
  return out;
}

std::vector<double> Wall(const std::vector<Usage>& v) {
  std::vector<double> out;
  for (const Usage& u : v) out.push_back(u.wall);
  return out;
}

// Calls per system call of a run under strace -f -c, and their total under "".
std::map<std::string, long> CountCalls(const std::string& command, const fs::path& report) {
  Capture("strace -f -c -o '" + report.string() + "' " + command + " >/dev/null");
  std::map<std::string, long> calls;
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // "% time  seconds  usecs/call  calls  [errors]  syscall"
    if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    calls[w.back() == "total" ? std::string() : w.back()] = std::atol(w[3].c_str());
  }
  if (calls.count("") == 0) Die("no counts from strace in " + report.string());
  return calls;
}

void PrintCalls(const char* what, const std::map<std::string, long>& ours, const std::map<std::string, long>& floor) {
  const double extra = static_cast<double>(ours.at("") - floor.at("")) / kPieces;
  std::printf("| system calls per piece beyond the floor's own: %-5s | %6.1f (%ld against %ld in all) | <= 10 |\n",
              what, extra, ours.at(""), floor.at(""));
  std::string detail;
  std::vector<std::pair<double, std::string>> by;
  for (const auto& [name, n] : ours) {
    if (name.empty()) continue;
    const auto f = floor.find(name);
    const double d = static_cast<double>(n - (f == floor.end() ? 0 : f->second)) / kPieces;
    if (d >= 0.05 || d <= -0.05) by.push_back({d, name});
  }
  std::sort(by.rbegin(), by.rend());
  for (const auto& [d, name] : by) {
    char part[64];
    std::snprintf(part, sizeof part, " %s %.1f", name.c_str(), d);
    detail += part;
  }
  std::printf("|   of which per piece:%s |\n", detail.c_str());
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe");
  const std::string program = fs::absolute(argc > 1 ? argv[1] : "build/cli/zarp32-cli").string();
  const std::string floor = fs::absolute(argc > 2 ? fs::path(argv[2]) : self.parent_path() / "zarp_floor").string();
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
  const fs::path base = argc > 4 ? argv[4] : "/dev/shm";
  if (rounds < 7) Die("at least 7 rounds");
  for (const std::string& p : {program, floor}) {
    if (::access(p.c_str(), X_OK) != 0) Die(p + " cannot be run");
  }

  std::string load = "?";
  if (std::ifstream l("/proc/loadavg"); l) {
    std::string a, b, c;
    l >> a >> b >> c;
    load = a + " " + b + " " + c;
  }
  std::printf("machine: %ld processors, load average %s; %s\n", ::sysconf(_SC_NPROCESSORS_ONLN), load.c_str(),
              Capture("uname -sr | tr -d '\\n'").c_str());

  char tmpl[4096];
  std::snprintf(tmpl, sizeof tmpl, "%s/zarp-bench.XXXXXX", base.c_str());
  if (!::mkdtemp(tmpl)) Die(std::string("cannot make a directory in ") + base.string());
  const fs::path work = tmpl;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{work};
  if (::chdir(work.c_str()) != 0) Die("cannot enter " + work.string());
  const std::string fstype = Capture("stat -f -c %T .");
  std::printf(
      "file: %lld bytes in %d pieces of %lld on %s (%s), %d rounds; ratios are ours over theirs, the median "
      "of the rounds' ratios (lowest to highest)\n",
      static_cast<long long>(kFileSize), kPieces, static_cast<long long>(kPieceSize), base.c_str(),
      fstype.substr(0, fstype.find('\n')).c_str(), rounds);
  std::fflush(stdout);

  Run({"head", "-c", std::to_string(kFileSize), "/dev/urandom"}, "source.bin");
  const std::string piece = std::to_string(kPieceSize);

  // The cut: ours, the floor, split.
  const Trio cut = Rounds(
      rounds,
      [&](int which) {
        const char* dir = which == 0 ? "cut" : which == 1 ? "floor" : "split";
        Fresh(dir);
        if (which == 0) return Run({program, "cut", "source.bin", "cut", "--no-prompt"});
        if (which == 1) return Run({floor, "cut", "source.bin", "floor", piece});
        return Run({"split", "-b", piece, "source.bin", "split/x"});
      },
      [&](int r) {
        if (r != 0) return;
        // The floor does the companion's job: the same pieces, byte for byte.
        const std::vector<fs::path> ours = SetOf("cut");
        const std::vector<fs::path> floors = SetOf("floor");
        for (size_t k = 0; k < ours.size(); ++k) {
          if (!SameBytes({ours[k]}, {floors[k]}))
            Die("the floor's " + floors[k].string() + " differs from the companion's");
        }
        if (!SameBytes({"source.bin"}, Sorted("split"))) Die("split's pieces do not hold the source");
      });

  // The paste of the companion's pieces: ours, the floor (into another
  // directory), and cat of the very same files (further names of them; the
  // first is its bytes after the header), since where and how long ago a file
  // was written changes how fast it reads.
  fs::rename("cut", "pieces");
  fs::remove_all("floor");
  fs::remove_all("split");
  Fresh("catpieces");
  {
    std::ifstream in("pieces/source.1", std::ios::binary);
    in.seekg(kHeaderLength);
    std::ofstream out("catpieces/x001", std::ios::binary);
    out << in.rdbuf();
  }
  std::vector<std::string> catArgs = {"cat", "catpieces/x001"};
  for (int k = 2; k <= kPieces; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "catpieces/x%03d", k);
    fs::create_hard_link("pieces/source." + std::to_string(k), name);
    catArgs.push_back(name);
  }
  const Trio paste = Rounds(
      rounds,
      [&](int which) {
        const char* dir = which == 0 ? "back" : which == 1 ? "floorback" : "joined";
        Fresh(dir);
        if (which == 0) return Run({program, "paste", "pieces/source.1", "back", "--no-prompt"});
        if (which == 1) return Run({floor, "paste", "pieces/source.1", "floorback"});
        return Run(catArgs, "joined/source.bin");
      },
      [&](int r) {
        if (r != 0) return;
        for (const char* f : {"back/source.bin", "floorback/source.bin", "joined/source.bin"}) {
          if (!SameBytes({"source.bin"}, {f})) Die(std::string(f) + " differs from the source");
        }
      });

  // Start-up: the companion's --version against split's, a batch of each per
  // round, in turns.
  std::vector<double> startOurs, startSplit, startRatio;
  for (int r = 0; r < rounds; ++r) {
    double a = 0, b = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool oursNow = (turn == 0) == (r % 2 == 0);
      for (int i = 0; i < kStartsPerRound; ++i) {
        if (oursNow) {
          a += Run({program, "--version"}).cpu;
        } else {
          b += Run({"split", "--version"}).cpu;
        }
      }
    }
    startOurs.push_back(a / kStartsPerRound);
    startSplit.push_back(b / kStartsPerRound);
    startRatio.push_back(a / b);
  }
  // The libraries the loader maps before main, and the instructions run.
  auto libraries = [](const std::string& p) {
    const std::string list = Capture("LD_TRACE_LOADED_OBJECTS=1 " + Quoted(p));
    long n = 0;
    for (size_t at = list.find("=>"); at != std::string::npos; at = list.find("=>", at + 2)) ++n;
    return n;
  };
  auto instructions = [](const std::string& p) -> std::string {
    const std::string out =
        Capture("valgrind --tool=callgrind --callgrind-out-file=/dev/null " + Quoted(p) + " --version");
    const size_t at = out.find("Collected : ");
    if (at == std::string::npos) return "?";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f M", std::atof(out.c_str() + at + 12) / 1e6);
    return buf;
  };
  const std::string splitPath = Capture("command -v split | tr -d '\\n'");

  std::printf("\n| figure | median ratio (lowest to highest) | ours (median) | theirs (median) | goal |\n");
  std::printf("|---|---|---|---|---|\n");
  PrintRatio("cut CPU time / floor", Ratios(cut.ours, cut.floor, true), Median(Cpu(cut.ours)), Median(Cpu(cut.floor)),
             "<= 1.03");
  PrintRatio("paste CPU time / floor", Ratios(paste.ours, paste.floor, true), Median(Cpu(paste.ours)),
             Median(Cpu(paste.floor)), "<= 1.03");
  PrintRatio("cut wall time / split", Ratios(cut.ours, cut.peer, false), Median(Wall(cut.ours)), Median(Wall(cut.peer)),
             "<= 1.0");
  PrintRatio("paste wall time / cat", Ratios(paste.ours, paste.peer, false), Median(Wall(paste.ours)),
             Median(Wall(paste.peer)), "<= 1.07");
  PrintRatio("floor's cut wall time / split", Ratios(cut.floor, cut.peer, false), Median(Wall(cut.floor)),
             Median(Wall(cut.peer)), "-");
  PrintRatio("floor's paste wall time / cat", Ratios(paste.floor, paste.peer, false), Median(Wall(paste.floor)),
             Median(Wall(paste.peer)), "-");
  PrintRatio("start-up CPU (--version) / split's", startRatio, Median(startOurs), Median(startSplit), "<= 1.5");
  std::printf("|   start-up: shared libraries %ld against %ld; instructions %s against %s |\n", libraries(program),
              libraries(splitPath), Have("valgrind") ? instructions(program).c_str() : "? (no valgrind)",
              Have("valgrind") ? instructions(splitPath).c_str() : "?");
  if (Have("strace")) {
    Fresh("cut2");
    Fresh("floor2");
    const std::map<std::string, long> cutOurs =
        CountCalls(Quoted(program) + " cut source.bin cut2 --no-prompt", work / "strace-cut");
    const std::map<std::string, long> cutFloor =
        CountCalls(Quoted(floor) + " cut source.bin floor2 " + piece, work / "strace-floor-cut");
    PrintCalls("cut", cutOurs, cutFloor);
    Fresh("back");
    Fresh("floorback");
    const std::map<std::string, long> pasteOurs =
        CountCalls(Quoted(program) + " paste pieces/source.1 back --no-prompt", work / "strace-paste");
    const std::map<std::string, long> pasteFloor =
        CountCalls(Quoted(floor) + " paste pieces/source.1 floorback", work / "strace-floor-paste");
    PrintCalls("paste", pasteOurs, pasteFloor);
  } else {
    std::printf("| system calls per piece beyond the floor's own | ? (strace is not installed) | <= 10 |\n");
  }
  std::vector<double> rss;
  for (const Usage& u : cut.ours) rss.push_back(static_cast<double>(u.maxRssKiB));
  const double peak = Median(rss);
  std::printf("| peak RSS of a cut (median) | %.1f MB (%.0f KiB) | <= 8 MB |\n", peak * 1024 / 1e6, peak);
  return 0;
}
