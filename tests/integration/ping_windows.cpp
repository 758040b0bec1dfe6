// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A window manager of the smallest kind for the slow-disk pass: it maps the
// windows that ask to be mapped, and asks each window that takes the ping
// every 200 ms whether it still answers (_NET_WM_PING), measuring how long
// the answer takes. When its standard input ends it prints the longest wait
// in milliseconds; a ping sent more than a second before and not answered by
// then counts up to that moment.
//
// Usage: ping_windows < pipe   (on the display of $DISPLAY, as its only
// window manager)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window that went away between two requests is no error here.
int Ignore(Display*, XErrorEvent*) { return 0; }

// The windows on the root that take the ping.
std::vector<Window> Pingable(Display* d, Window root, Atom ping) {
  std::vector<Window> out;
  Window r, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &r, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    Atom* list = nullptr;
    int count = 0;
    if (XGetWMProtocols(d, children[i], &list, &count)) {
      for (int k = 0; k < count; ++k) {
        if (list[k] == ping) out.push_back(children[i]);
      }
      XFree(list);
    }
  }
  if (children) XFree(children);
  return out;
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "ping_windows: no display\n");
    return 2;
  }
  XSetErrorHandler(Ignore);
  const Window root = DefaultRootWindow(d);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  // As the window manager: map requests come here, and so do the answers.
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d, False);
  struct Sent {
    Clock::time_point at;
    Window window;
  };
  std::map<long, Sent> waiting;  // by serial
  long serial = 1, answered = 0;
  double longest = 0;
  Clock::time_point nextPing = Clock::now();
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= nextPing) {
      const std::vector<Window> windows = Pingable(d, root, ping);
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
        waiting[serial++] = {now, w};
      }
      XFlush(d);
      nextPing = now + std::chrono::milliseconds(200);
    }
    pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    ::poll(p, 2, 20);
    if (p[1].revents != 0) {
      char c;
      if (::read(STDIN_FILENO, &c, 1) <= 0) break;
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapRequest) {
        XMapWindow(d, e.xmaprequest.window);
      } else if (e.type == ConfigureRequest) {
        XWindowChanges c{};
        c.x = e.xconfigurerequest.x;
        c.y = e.xconfigurerequest.y;
        c.width = e.xconfigurerequest.width;
        c.height = e.xconfigurerequest.height;
        c.border_width = e.xconfigurerequest.border_width;
        c.sibling = e.xconfigurerequest.above;
        c.stack_mode = e.xconfigurerequest.detail;
        XConfigureWindow(d, e.xconfigurerequest.window, static_cast<unsigned>(e.xconfigurerequest.value_mask), &c);
      } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == ping) {
        auto it = waiting.find(e.xclient.data.l[1]);
        if (it == waiting.end()) continue;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - it->second.at).count();
        if (ms > longest) longest = ms;
        ++answered;
        waiting.erase(it);
      }
    }
  }
  const Clock::time_point end = Clock::now();
  for (const auto& [s, sent] : waiting) {
    const double ms = std::chrono::duration<double, std::milli>(end - sent.at).count();
    if (ms > 1000 && ms > longest) longest = ms;
  }
  std::printf("pings answered %ld, longest wait %.0f ms\n", answered, longest);
  XCloseDisplay(d);
  return 0;
}
