/*
 * Runs tick_ on its own thread each time a poll ends, whether by timeout, by input on the watched
 * descriptor or by a byte on the wake pipe. The destructor sets stop_ and then writes to the pipe,
 * so the poll returns at once and the join does not wait out the period.
 */
#include "framework/windows/x11/X11TickThread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace x11 {

X11TickThread::X11TickThread(std::function<void()> tick, std::function<bool()> watch, int watchFd,
                             int periodMs)
    : tick_(std::move(tick)), watch_(std::move(watch)), watchFd_(watchFd), periodMs_(periodMs) {
  int fds[2];
  // If the pipe cannot be made, no thread starts and IsRunning stays false.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  try {
    thread_ = std::thread(&X11TickThread::Run, this);
  } catch (...) {
    close(wakeRead_);
    close(wakeWrite_);
    throw;
  }
}

X11TickThread::~X11TickThread() {
  stop_ = true;
  if (thread_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
    thread_.join();
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void X11TickThread::Run() {
  while (!stop_) {
    // poll ignores a -1 descriptor, so an fd of -1 or watch() returning false leaves only the
    // period and the pipe to end the wait.
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {watch_() ? watchFd_ : -1, POLLIN, 0}};
    poll(fds, 2, periodMs_);
    // Checked again after the wait, so a stop request gets no further tick.
    if (stop_) break;
    tick_();
  }
}

}  // namespace x11
