#pragma once
// A thread that calls a tick at a fixed period, earlier when a file
// descriptor (the window's X connection) has something to read, and that a
// destructor stops at once. It never takes a lock that the audio thread
// holds; the tick itself decides what it may do.

#include <atomic>
#include <functional>
#include <thread>

namespace x11 {

class X11TickThread {
 public:
  // watchFd may be -1. watch() is asked before each wait whether to wake early
  // for watchFd.
  X11TickThread(std::function<void()> tick, std::function<bool()> watch, int watchFd, int periodMs);
  ~X11TickThread();
  X11TickThread(const X11TickThread&) = delete;
  X11TickThread& operator=(const X11TickThread&) = delete;

  bool IsRunning() const { return thread_.joinable(); }

 private:
  void Run();

  std::function<void()> tick_;
  std::function<bool()> watch_;
  int watchFd_;
  int periodMs_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace x11
