// Asks the windows of one process, as a window manager does, whether they
// still answer: a _NET_WM_PING to each of its windows every 200 ms, and how
// long the answer took. Prints the longest wait in milliseconds when the
// process has ended (a ping still unanswered then counts up to that moment).
//
// Usage: ping_windows PID
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The windows below `w` whose _NET_WM_PID is `pid` and that take the ping.
void Collect(Display* d, Window w, long pid, Atom pidAtom, Atom protocols, Atom ping, std::vector<Window>& out) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid) {
    Atom* list = nullptr;
    int count = 0;
    if (XGetWMProtocols(d, w, &list, &count)) {
      for (int i = 0; i < count; ++i) {
        if (list[i] == ping) out.push_back(w);
      }
      XFree(list);
    }
  }
  if (data) XFree(data);
  Window root, parent, *children = nullptr;
  unsigned int nchildren = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &nchildren)) {
    for (unsigned i = 0; i < nchildren; ++i) Collect(d, children[i], pid, pidAtom, protocols, ping, out);
    if (children) XFree(children);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ping_windows PID\n");
    return 2;
  }
  const long pid = std::atol(argv[1]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "ping_windows: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  // The answers go to the root window, for whoever watches its children.
  XSelectInput(d, root, SubstructureNotifyMask);
  struct Sent {
    Clock::time_point at;
    Window window;
  };
  std::map<long, Sent> waiting;  // by serial
  long serial = 1;
  double longest = 0;
  long answered = 0;
  Clock::time_point nextPing = Clock::now();
  while (Alive(pid)) {
    const Clock::time_point now = Clock::now();
    if (now >= nextPing) {
      std::vector<Window> windows;
      Collect(d, root, pid, pidAtom, protocols, ping, windows);
      // A window that has gone takes its last ping with it.
      for (auto it = waiting.begin(); it != waiting.end();) {
        bool still = false;
        for (Window w : windows) still |= w == it->second.window;
        it = still ? std::next(it) : waiting.erase(it);
      }
      for (Window w : windows) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = serial;
        e.xclient.data.l[2] = static_cast<long>(w);
        XSendEvent(d, w, False, NoEventMask, &e);
        waiting[serial] = {now, w};
        ++serial;
      }
      XFlush(d);
      nextPing = now + std::chrono::milliseconds(200);
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 20);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != ClientMessage || static_cast<Atom>(e.xclient.data.l[0]) != ping) continue;
      auto it = waiting.find(e.xclient.data.l[1]);
      if (it == waiting.end()) continue;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - it->second.at).count();
      if (ms > longest) longest = ms;
      ++answered;
      waiting.erase(it);
    }
  }
  // Pings sent well before the end and never answered count up to it.
  const Clock::time_point end = Clock::now();
  for (const auto& [s, sent] : waiting) {
    const double ms = std::chrono::duration<double, std::milli>(end - sent.at).count();
    if (ms > 1000 && ms > longest) longest = ms;
  }
  std::printf("pings answered %ld, longest wait %.0f ms\n", answered, longest);
  XCloseDisplay(d);
  return 0;
}
