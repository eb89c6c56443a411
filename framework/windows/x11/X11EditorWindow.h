#pragma once
// The editor's window on X11: a child of the host's window on a connection of
// its own, painted from the editor's surface, driven by the host's idle calls
// and, for hosts that never make them, by a timer thread of its own. It also
// hosts the parameter entry box.

#include <memory>

#include "framework/editor/EditorTypes.h"
#include "framework/editor/IWindowClient.h"

class IParameter;
class PlugMutex;

namespace x11 {

// The client is called only from a tick, on whichever thread runs it, never
// two at once.
class X11EditorWindow {
 public:
  // plugMutex, when given, is held (taken without waiting, or the tick is put
  // off) while events reach the client, so that closing under that lock never
  // waits for a tick that waits for it.
  X11EditorWindow(IWindowClient& client, PlugMutex* plugMutex, int width, int height,
                  int frameRate);
  ~X11EditorWindow();
  X11EditorWindow(const X11EditorWindow&) = delete;
  X11EditorWindow& operator=(const X11EditorWindow&) = delete;

  // Opens the window inside parent, an X window id on the display named by
  // DISPLAY; an open window is closed first. False (and nothing open) when
  // the display, the parent or a usable visual is missing.
  bool Open(unsigned long parent);
  // Safe however the window ended, its parent destroyed included.
  void Close();
  bool IsOpen() const;
  unsigned long Handle() const;

  // The host's idle call: handles what arrived and redraws when a frame is due.
  // While the host keeps calling it, the timer thread stays quiet.
  void Idle();

  // From the client's RedrawRect, during a tick: rect is copied to the screen
  // at the end of the tick.
  void Present(const IRectangle& rect);
  // From a control during a tick: opens the entry box over controlRect; false
  // when one is open already (or there is no window to hold it).
  bool OpenValueEntry(const IRectangle& controlRect, const IParameter* parameter);
  // Not during a tick (it takes the window's lock).
  bool IsValueEntryOpen() const;

  // Shared memory is used where the server offers it unless switched off
  // before Open (benchmarks compare both).
  void AllowSharedMemory(bool allow);
  bool UsesSharedMemory() const;
  int PeriodMs() const;
  // The X connection's descriptor while open, else -1.
  int ConnectionFd() const;
  // X errors caught on this window's connection since it opened.
  int ErrorsCaught() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace x11
