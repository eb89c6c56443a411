/*
 * Implements the editor window behind a pimpl. Impl owns the X connection, the child window, the
 * presenter that copies the client's surface to it, and an optional entry-box child window. Each
 * tick, from the host's Idle or from the timer thread and serialised by mutex_, drains the X queue
 * into events_. When the plug mutex can be taken without waiting, it then dispatches those events
 * to the client and the frames, and runs a frame if a period has passed. Last, it presents the
 * rectangles gathered in pending_ and redraws the entry box. The timer's ticks are skipped while
 * the host has called Idle within two periods.
 */
#include "framework/windows/x11/X11EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/IParameter.h"
#include "framework/os/PlugMutex.h"
#include "framework/windows/x11/X11Display.h"
#include "framework/windows/x11/X11EntryField.h"
#include "framework/windows/x11/X11ErrorTrap.h"
#include "framework/windows/x11/X11Font.h"
#include "framework/windows/x11/X11Input.h"
#include "framework/windows/x11/X11Presenter.h"
#include "framework/windows/x11/X11TickThread.h"

namespace x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Used when the frame rate given is zero or negative: 1000 / 24 gives a period of 41 ms.
constexpr int kDefaultFrameRate = 24;
// Win32's double-click time unless the X resources name another.
constexpr unsigned long kDefaultDoubleClickMs = 500;
// Events kept between ticks at most; a host that stalls our ticks loses the
// oldest motion rather than growing the queue.
constexpr size_t kMaxQueuedEvents = 512;
// LeaveWindowMask feeds the mouse-leave dispatch, and StructureNotifyMask brings the DestroyNotify
// that sets windowGone_ when the host destroys our window.
constexpr long kEditorEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | KeyPressMask | LeaveWindowMask |
                               StructureNotifyMask;
// FocusChangeMask drives the caret and the focus state in the frames, and StructureNotifyMask
// brings the MapNotify that gives the box the keyboard focus.
constexpr long kEntryEvents =
    ExposureMask | KeyPressMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask;

// The entry box: the font of a Win32 entry box.
constexpr const char* kEntryFace = "Arial";
constexpr int kEntryFontHeight = 14;
constexpr uint32_t kEntryBackground = 0xFFFFFFFF;
constexpr uint32_t kEntryBorder = 0xFF7A7A7A;
constexpr uint32_t kEntryText = 0x000000;
constexpr uint32_t kEntrySelection = 0xFF3072C4;
constexpr uint32_t kEntrySelectedText = 0xFFFFFF;

// Reads the multiClickTime resource. A missing, non-numeric or non-positive value falls back to
// 500 ms; "300" gives 300.
unsigned long DoubleClickMs(Display* display) {
  const char* value = XGetDefault(display, "*", "multiClickTime");
  const long ms = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return ms > 0 ? static_cast<unsigned long>(ms) : kDefaultDoubleClickMs;
}

// Fills the rows top to bottom-1, each stride pixels apart. There is no clipping, so rect must lie
// inside the buffer.
void FillRect(std::vector<uint32_t>& pixels, int stride, const IRectangle& rect, uint32_t colour) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * stride + rect.left, rect.Width(),
                colour);
  }
}

// Every keysym not listed becomes kCharacter, and X11EntryField::Type then decides from the
// looked-up text whether it is typed.
X11EntryField::Key EntryKeyFor(KeySym keysym) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
      return X11EntryField::Key::kEnter;
    case XK_Escape:
      return X11EntryField::Key::kEscape;
    case XK_BackSpace:
      return X11EntryField::Key::kBackspace;
    case XK_Up:
      return X11EntryField::Key::kUp;
    case XK_Down:
      return X11EntryField::Key::kDown;
    default:
      return X11EntryField::Key::kCharacter;
  }
}

}  // namespace

struct X11EditorWindow::Impl : IFrameWindow {
  // The period uses integer division: a rate of 60 gives 16 ms. The reserve lets events_ grow to
  // its cap without reallocating.
  Impl(IWindowClient& client, PlugMutex* plugMutex, int width, int height, int frameRate)
      : client_(client),
        frames_(client, *this),
        plugMutex_(plugMutex),
        width_(width),
        height_(height),
        periodMs_(1000 / (frameRate > 0 ? frameRate : kDefaultFrameRate)) {
    events_.reserve(kMaxQueuedEvents);
  }

  bool Open(Window parent);
  void Close();
  void Tick(bool fromHost);
  void ReadEvents();
  void HandleEvent(XEvent& event);
  void HandleEditorEvent(XEvent& event);
  void HandleButton(const XButtonEvent& event, bool pressed);
  void HandleEntryEvent(XEvent& event);
  void PresentPending();
  void DrawEntry();
  // True only while a box exists and the frames report it has the focus. While it is, hover and
  // wheel events are not sent to the client.
  bool EntryFocused() const { return entryWindow_ != 0 && frames_.EntryFocused(); }

  // IFrameWindow
  void PaintFrame(const IRectangle& rect) override { client_.RedrawRect(rect); }
  bool ShowEntryBox(const EntryPlacement& placement) override;
  // Marking the box dirty makes the next tick's DrawEntry show the new text.
  void SetEntryBoxText(const char* text) override {
    entryField_.SetText(text);
    entryDirty_ = true;
  }
  std::string EntryBoxText() override { return entryField_.CommitText(); }
  void RemoveEntryBox() override;
  // Compares raw steady-clock counts. For a 41 ms period, an Idle within the last 82 ms means the
  // host is driving the ticks.
  bool HostIsIdling() const {
    const auto since = Clock::now().time_since_epoch().count() - lastHostIdle_.load();
    return since <
           std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(2 * periodMs_))
               .count();
  }

  IWindowClient& client_;
  IEditorFrames frames_;
  PlugMutex* plugMutex_;
  const int width_;
  const int height_;
  const int periodMs_;
  // Read by Open only, so a change takes effect at the next Open.
  bool allowSharedMemory_ = true;

  // Guards everything below; the timer_ thread and the host's thread take it
  // for a tick, Open and Close for their work.
  mutable std::mutex mutex_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  // Once our window is destroyed its id is dead, so Close and RemoveEntryBox skip XDestroyWindow
  // and drawing stops.
  bool windowGone_ = false;
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<DoubleClickDetector> doubleClicks_;
  std::vector<XEvent> events_;
  // The union of exposed areas and of rectangles passed to Present that have not yet been copied
  // to the screen; empty when there is nothing to copy.
  IRectangle pending_;
  // True while our pointer grab holds; drag events reach the client only then.
  bool grabbed_ = false;
  // Set when the client took a mouse-over, so that exactly one mouse-leave follows.
  bool trackingLeave_ = false;
  // When the last periodic frame ran.
  Clock::time_point lastTimer_;
  // Reset by each Open and added to at the end of every tick.
  int errorsCaught_ = 0;

  // 0 when no entry box is open; HandleEvent and EntryFocused test this.
  Window entryWindow_ = 0;
  X11EntryField entryField_;
  IRectangle entryRect_;
  std::vector<uint32_t> entryPixels_;
  std::unique_ptr<X11Presenter> entryPresenter_;
  bool entryDirty_ = false;
  // Made with the first entry box and kept for the editor's life.
  X11Font entryFont_;

  // Atomic because Idle writes it without taking mutex_ while the timer thread reads it.
  std::atomic<Clock::rep> lastHostIdle_{0};
  // Touched only by the public Open and Close, outside mutex_.
  std::unique_ptr<X11TickThread> timer_;
};

// The X calls run inside an error trap, so a bad parent id or a failed creation is counted rather
// than handled by Xlib's default handler. Opening needs a 24-bit TrueColor visual that the
// presenter can use. The colormap is made on the parent's root, and with no background pixmap the
// server paints nothing behind our presents.
bool X11EditorWindow::Impl::Open(Window parent) {
  display_ = OpenDisplay();
  if (display_ == nullptr) return false;
  XVisualInfo info{};
  bool created = false;
  {
    X11ErrorTrap trap(display_);
    XWindowAttributes parentAttributes{};
    if (XGetWindowAttributes(display_, parent, &parentAttributes) != 0 &&
        XMatchVisualInfo(display_, DefaultScreen(display_), 24, TrueColor, &info) != 0 &&
        X11Presenter::IsUsable(info.visual, info.depth)) {
      visual_ = info.visual;
      depth_ = info.depth;
      colormap_ = XCreateColormap(display_, parentAttributes.root, visual_, AllocNone);
      XSetWindowAttributes attributes{};
      attributes.colormap = colormap_;
      attributes.border_pixel = 0;
      attributes.background_pixmap = None;
      attributes.event_mask = kEditorEvents;
      window_ = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), 0, depth_, InputOutput, visual_,
                              CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
      XMapWindow(display_, window_);
      // XSync makes any errors from creating or mapping the window arrive before Caught is read.
      XSync(display_, False);
      created = trap.Caught() == 0;
      if (created) {
        presenter_ = std::make_unique<X11Presenter>(display_, window_, visual_, depth_, width_,
                                                    height_, allowSharedMemory_);
        doubleClicks_ = std::make_unique<DoubleClickDetector>(DoubleClickMs(display_));
      } else {
        // If creation failed only partly, whatever was made is released here, still inside the
        // trap.
        if (window_ != 0) XDestroyWindow(display_, window_);
        if (colormap_ != 0) XFreeColormap(display_, colormap_);
      }
    }
  }
  // Any failed check, including an unreadable parent or no matching visual, closes the connection
  // and clears the ids, so IsOpen reports false.
  if (!created) {
    XCloseDisplay(display_);
    display_ = nullptr;
    window_ = 0;
    colormap_ = 0;
    return false;
  }
  windowGone_ = false;
  grabbed_ = false;
  trackingLeave_ = false;
  errorsCaught_ = 0;
  pending_ = {};
  events_.clear();
  // Set one period back so the first tick runs a frame at once.
  lastTimer_ = Clock::now() - std::chrono::milliseconds(periodMs_);
  // The new window starts blank, so the whole editor is redrawn.
  client_.MarkAllControlsDirty();
  return true;
}

// The entry is closed through the frames before the presenter and the window it lives in are
// released, all inside a trap so errors on a window that is already gone are only counted.
void X11EditorWindow::Impl::Close() {
  if (display_ == nullptr) return;
  {
    X11ErrorTrap trap(display_);
    frames_.CloseEntry();
    presenter_.reset();
    if (!windowGone_) XDestroyWindow(display_, window_);
    XFreeColormap(display_, colormap_);
  }
  XCloseDisplay(display_);
  display_ = nullptr;
  window_ = 0;
  colormap_ = 0;
  events_.clear();
}

void X11EditorWindow::Impl::ReadEvents() {
  // Drains everything the server has queued without blocking. A motion event that follows a motion
  // on the same window with the same button and modifier state replaces it, so three moves become
  // one event at the last position. At 512 events the oldest is dropped.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // Only the latest pointer position of a run of motion matters.
    if (event.type == MotionNotify && !events_.empty() && events_.back().type == MotionNotify &&
        events_.back().xmotion.window == event.xmotion.window &&
        events_.back().xmotion.state == event.xmotion.state) {
      events_.back() = event;
      continue;
    }
    if (events_.size() == kMaxQueuedEvents) events_.erase(events_.begin());
    events_.push_back(event);
  }
}

// Events are read on every tick, but they reach the client only when the plug mutex is free.
// Otherwise they stay in events_, behind the cap, until a later tick. Presenting still happens
// either way, from the surface as it stands.
void X11EditorWindow::Impl::Tick(bool fromHost) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (display_ == nullptr) return;
  // The timer's tick gives way while the host is idling, so only one source drives the frames.
  if (!fromHost && HostIsIdling()) return;
  {
    X11ErrorTrap trap(display_);
    ReadEvents();
    if (plugMutex_ == nullptr || plugMutex_->TryLock()) {
      for (XEvent& event : events_) {
        // A press and its release may arrive in one tick, or the press in a
        // tick the connection woke within the same period: the frames put a
        // frame between them, which counts as the timer's.
        const bool button =
            (event.type == ButtonPress || event.type == ButtonRelease) &&
            (event.xbutton.button == kButtonLeft || event.xbutton.button == kButtonRight);
        // When the frames ran a frame just before this release, the period restarts now, so the
        // check below does not run a second frame straight away.
        if (button && event.type == ButtonRelease && frames_.BeforeRelease()) {
          lastTimer_ = Clock::now();
        }
        if (button && event.type == ButtonPress) frames_.Pressed();
        HandleEvent(event);
      }
      // Cleared only after dispatch; events held over while the plug mutex was busy survive until
      // it is free.
      events_.clear();
      const Clock::time_point now = Clock::now();
      // With a 41 ms period, a tick 50 ms after the last frame runs one, and a tick 30 ms after
      // does not.
      if (now - lastTimer_ >= std::chrono::milliseconds(periodMs_)) {
        lastTimer_ = now;
        frames_.Frame();
      }
      if (plugMutex_ != nullptr) plugMutex_->Unlock();
    }
    // After a DestroyNotify nothing is drawn, since the window id is no longer valid.
    if (!windowGone_) {
      PresentPending();
      DrawEntry();
    }
    // Errors from this tick, such as drawing into a window that has just vanished, are counted
    // instead of aborting.
    errorsCaught_ += trap.Caught();
  }
}

// Events for any window other than ours or the open entry box are dropped.
void X11EditorWindow::Impl::HandleEvent(XEvent& event) {
  if (event.xany.window == window_) {
    HandleEditorEvent(event);
  } else if (entryWindow_ != 0 && event.xany.window == entryWindow_) {
    HandleEntryEvent(event);
  }
}

void X11EditorWindow::Impl::HandleEditorEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      // Exposures accumulate: {x 0, y 0, 10 by 10} followed by {x 20, y 0, 10 by 10} leave
      // pending_ as {0, 0, 30, 10}.
      pending_ =
          pending_.Union({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                          event.xexpose.y + event.xexpose.height});
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) windowGone_ = true;
      break;
    case ButtonPress:
      HandleButton(event.xbutton, true);
      break;
    case ButtonRelease:
      HandleButton(event.xbutton, false);
      break;
    case MotionNotify: {
      // While the box has the focus, pointer motion is ignored.
      if (EntryFocused()) break;
      const XMotionEvent& motion = event.xmotion;
      const IMouseKeys keys = MouseKeysFromState(motion.state, 0, false);
      // With a button held, only a grabbed gesture drags. Without one the motion is a hover, and
      // leave tracking starts only if the client handled the hover.
      if (keys.left || keys.right) {
        if (grabbed_) client_.DispatchMouseDrag(motion.x, motion.y, keys);
      } else if (client_.DispatchMouseOver(motion.x, motion.y, keys)) {
        trackingLeave_ = true;
      }
      break;
    }
    case LeaveNotify:
      // Leaves caused by a grab or ungrab have another mode and are ignored.
      if (trackingLeave_ && event.xcrossing.mode == NotifyNormal) {
        trackingLeave_ = false;
        client_.DispatchMouseLeave();
      }
      break;
    case KeyPress: {
      // The editor window may still hold the keyboard focus, so keys go to the box whenever one is
      // open.
      if (entryWindow_ != 0) {
        HandleEntryEvent(event);
        break;
      }
      KeySym keysym = NoSymbol;
      char text[8];
      // Only the keysym is used; the text buffer is scratch.
      XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
      const int key = KeyCodeFromKeysym(keysym);
      // A negative code means the key has no mapping, and it is dropped.
      if (key >= 0) client_.DispatchKey(event.xkey.x, event.xkey.y, key);
      break;
    }
    default:
      break;
  }
}

void X11EditorWindow::Impl::HandleButton(const XButtonEvent& event, bool pressed) {
  const int button = static_cast<int>(event.button);
  const IMouseKeys keys = MouseKeysFromState(event.state, button, pressed);
  // X reports the wheel as a button press followed by a release, so only the press scrolls, by +1
  // up or -1 down.
  if (button == kWheelUp || button == kWheelDown) {
    if (pressed && !EntryFocused()) {
      client_.DispatchWheel(event.x, event.y, keys, button == kWheelUp ? 1 : -1);
    }
    return;
  }
  if (button != kButtonLeft && button != kButtonRight) return;
  if (!pressed) {
    // Releases always reach the editor, so a gesture begun by the press that
    // opened the entry box is ended.
    if (grabbed_) XUngrabPointer(display_, event.time);
    grabbed_ = false;
    client_.DispatchMouseUp(event.x, event.y, keys);
    return;
  }
  // Every press is recorded, even one that only cancels the entry box, so the detector's history
  // stays current.
  const bool doubleClick = doubleClicks_->Press(button, event.x, event.y, event.time);
  if (entryWindow_ != 0) {
    // A press on the editor while the box is open cancels it and does nothing else.
    frames_.Request(EntryState::kCancel);
    return;
  }
  // The grab keeps motion and the release coming to us when the pointer leaves the window. If it
  // fails, grabbed_ stays false and drags are dropped until the release.
  const auto grab = [&] {
    grabbed_ = XGrabPointer(display_, window_, False,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, None, None, event.time) == GrabSuccess;
  };
  if (!doubleClick) {
    grab();
    client_.DispatchMouseDown(event.x, event.y, keys);
  } else if (button == kButtonLeft && client_.DispatchDoubleClick(event.x, event.y, keys)) {
    grab();
  }
  // A right double click, like its Win32 message, does nothing.
}

void X11EditorWindow::Impl::HandleEntryEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      entryDirty_ = true;
      break;
    case MapNotify:
      // Once the box is mapped it takes the keyboard focus; RevertToParent hands the focus back to
      // the editor window when the box goes.
      XSetInputFocus(display_, entryWindow_, RevertToParent, CurrentTime);
      break;
    case FocusIn:
      // Focus changes with the NotifyPointer detail follow the pointer and do not change the box's
      // real focus, so they are ignored.
      if (event.xfocus.detail != NotifyPointer) {
        frames_.EntryFocusIn();
        entryDirty_ = true;
      }
      break;
    case FocusOut:
      if (event.xfocus.detail != NotifyPointer) {
        frames_.EntryFocusOut();
        entryDirty_ = true;
      }
      break;
    case KeyPress: {
      KeySym keysym = NoSymbol;
      char text[8] = {};
      // At most 7 bytes are looked up, so the terminator written at text[length] always fits. The
      // state that Type returns is passed on to the frames as a request.
      const int length = XLookupString(&event.xkey, text, sizeof text - 1, &keysym, nullptr);
      text[length] = '\0';
      frames_.Request(entryField_.Type(EntryKeyFor(keysym), text, frames_.State()));
      entryDirty_ = true;
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == kButtonLeft && entryField_.IsList()) {
        // Rows begin below the 1-pixel border: a click at y 1 picks row 0. An index past the last
        // item leaves the choice unchanged, and the click commits in either case.
        entryField_.Select((event.xbutton.y - 1) / kEntryListRowHeight);
        frames_.Request(EntryState::kCommit);
        entryDirty_ = true;
      }
      break;
    default:
      break;
  }
}

void X11EditorWindow::Impl::PresentPending() {
  const uint32_t* pixels = client_.SurfacePixels();
  // While the client has no surface, pending_ is kept for a later tick.
  if (pending_.IsEmpty() || pixels == nullptr) return;
  presenter_->Present(pixels, client_.SurfaceRowSpan(), pending_);
  pending_ = {};
}

// Only one box at a time, and none without a live window. The box is a child of the editor window
// placed at the given rectangle, sharing its visual and colormap. It has its own pixel buffer and
// a presenter that never uses shared memory.
bool X11EditorWindow::Impl::ShowEntryBox(const EntryPlacement& placement) {
  if (entryWindow_ != 0 || display_ == nullptr || windowGone_) return false;
  if (placement.IsList()) {
    entryField_.OpenList(placement.items, placement.text.c_str());
  } else {
    entryField_.OpenText(placement.text.c_str());
  }
  const int x = placement.rect.left;
  const int y = placement.rect.top;
  const int w = placement.rect.Width();
  const int h = placement.rect.Height();
  // Opened on first use and kept afterwards; a failed open is tried again with the next box.
  if (!entryFont_.IsOpen()) entryFont_.Open(kEntryFace, kEntryFontHeight, X11Font::kNormal);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = kEntryEvents;
  entryWindow_ = XCreateWindow(
      display_, window_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, depth_,
      InputOutput, visual_, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  XMapRaised(display_, entryWindow_);
  entryRect_ = {x, y, x + w, y + h};
  // The buffer holds w by h pixels with a stride of w, which DrawEntry relies on.
  entryPixels_.assign(static_cast<size_t>(w) * h, kEntryBackground);
  entryPresenter_ =
      std::make_unique<X11Presenter>(display_, entryWindow_, visual_, depth_, w, h, false);
  entryDirty_ = true;
  return true;
}

// The presenter goes before its window. If the editor window is gone, the box went with it and is
// not destroyed again.
void X11EditorWindow::Impl::RemoveEntryBox() {
  if (entryWindow_ == 0) return;
  entryPresenter_.reset();
  if (!windowGone_) XDestroyWindow(display_, entryWindow_);
  entryWindow_ = 0;
  entryDirty_ = false;
}

void X11EditorWindow::Impl::DrawEntry() {
  // Repaints only after something marked the box dirty.
  if (entryWindow_ == 0 || !entryDirty_) return;
  entryDirty_ = false;
  const int w = entryRect_.Width();
  const int h = entryRect_.Height();
  const PixelTarget target{entryPixels_.data(), w, h, w};
  const IRectangle whole{0, 0, w, h};
  // The whole box is filled with the border colour, then everything one pixel in with the
  // background, which leaves a 1-pixel frame.
  FillRect(entryPixels_, w, whole, kEntryBorder);
  const IRectangle inside{1, 1, w - 1, h - 1};
  FillRect(entryPixels_, w, inside, kEntryBackground);
  if (entryField_.IsList()) {
    const auto& items = entryField_.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      // Each row is kEntryListRowHeight tall, starting at y 1, with text inset 4 pixels from each
      // side.
      const IRectangle row{1, 1 + i * kEntryListRowHeight, w - 1,
                           1 + (i + 1) * kEntryListRowHeight};
      const bool selected = i == entryField_.Selected();
      if (selected) FillRect(entryPixels_, w, row, kEntrySelection);
      const IRectangle textRect{row.left + 4, row.top, row.right - 4, row.bottom};
      entryFont_.Draw(target, inside, items[i].c_str(), textRect, X11Font::kLeft, true,
                      selected ? kEntrySelectedText : kEntryText);
    }
  } else {
    // A text wider than the box shows its end, where the typing happens.
    const std::string& text = entryField_.Text();
    const int textWidth = entryFont_.TextWidth(text.c_str());
    const bool fits = textWidth <= inside.Width() - 4;
    const IRectangle textRect{inside.left + 2, inside.top, inside.right - 2, inside.bottom};
    // For a box 102 wide the inside spans 1 to 101 and the text rectangle 3 to 99, 96 wide. Text
    // 40 wide fits and starts at 3 + (96 - 40) / 2 = 31; text 120 wide starts at 99 - 120 = -21,
    // so only its end shows.
    const int textLeft =
        fits ? textRect.left + (textRect.Width() - textWidth) / 2 : textRect.right - textWidth;
    const bool highlighted = entryField_.AllSelected() && !text.empty();
    if (highlighted) {
      // The highlight covers the text clamped to the inside, and a band one font height tall
      // around the middle: for h 20, rows 3 to 16.
      const IRectangle selection{std::max(textLeft, inside.left), h / 2 - kEntryFontHeight / 2,
                                 std::min(textLeft + textWidth, inside.right),
                                 h / 2 + kEntryFontHeight / 2};
      FillRect(entryPixels_, w, selection, kEntrySelection);
    }
    entryFont_.Draw(target, inside, text.c_str(), textRect,
                    fits ? X11Font::kCentre : X11Font::kRight, true,
                    highlighted ? kEntrySelectedText : kEntryText);
    // The caret is a 1-pixel line just after the text, kept inside the border, shown only while
    // the box has the focus and nothing is selected.
    if (frames_.EntryFocused() && !highlighted) {
      const int caretX = std::min(inside.right - 1, textLeft + textWidth + 1);
      const IRectangle caret{caretX, h / 2 - kEntryFontHeight / 2, caretX + 1,
                             h / 2 + kEntryFontHeight / 2};
      FillRect(entryPixels_, w, caret, 0xFF000000);
    }
  }
  // The whole box is copied on every repaint.
  entryPresenter_->Present(entryPixels_.data(), w, whole);
}

X11EditorWindow::X11EditorWindow(IWindowClient& client, PlugMutex* plugMutex, int width, int height,
                                 int frameRate)
    : impl_(std::make_unique<Impl>(client, plugMutex, width, height, frameRate)) {}

X11EditorWindow::~X11EditorWindow() {
  Close();
}

bool X11EditorWindow::Open(unsigned long parent) {
  // Any open window is closed first.
  Close();
  // Out of memory or of threads, the window closes again and the host hears
  // that the editor did not open; nothing may escape to it.
  try {
    {
      std::lock_guard<std::mutex> lock(impl_->mutex_);
      if (!impl_->Open(parent)) return false;
    }
    Impl* impl = impl_.get();
    // The timer starts after the lock is released. It gets the tick to run, a test that is true
    // while the host is not idling, the connection's descriptor and the period.
    impl->timer_ = std::make_unique<X11TickThread>(
        [impl] { impl->Tick(false); }, [impl] { return !impl->HostIsIdling(); },
        ConnectionNumber(impl->display_), impl->periodMs_);
  } catch (const std::exception&) {
    // Stops any timer already made and releases the window, so the host sees a failure with
    // nothing left open.
    Close();
    return false;
  }
  return true;
}

void X11EditorWindow::Close() {
  // Stopped before the window_ lock is taken: a tick in progress finishes first.
  impl_->timer_.reset();
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  impl_->Close();
}

bool X11EditorWindow::IsOpen() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  return impl_->display_ != nullptr;
}

unsigned long X11EditorWindow::Handle() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  return impl_->window_;
}

void X11EditorWindow::Idle() {
  // The time is stored before the tick, so the timer thread stands aside from this point on.
  impl_->lastHostIdle_ = Clock::now().time_since_epoch().count();
  impl_->Tick(true);
}

void X11EditorWindow::Present(const IRectangle& rect) {
  // No lock is taken, because this is called during a tick, whose thread already holds mutex_.
  impl_->pending_ = impl_->pending_.Union(rect);
}

bool X11EditorWindow::OpenValueEntry(const IRectangle& controlRect, const IParameter* parameter) {
  // The editor's size goes along with the request, for placing the box.
  return impl_->frames_.OpenEntry(controlRect, parameter, impl_->width_, impl_->height_);
}

bool X11EditorWindow::IsValueEntryOpen() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  return impl_->entryWindow_ != 0;
}

void X11EditorWindow::AllowSharedMemory(bool allow) {
  impl_->allowSharedMemory_ = allow;
}

bool X11EditorWindow::UsesSharedMemory() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  return impl_->presenter_ != nullptr && impl_->presenter_->UsesSharedMemory();
}

int X11EditorWindow::PeriodMs() const {
  return impl_->periodMs_;
}

int X11EditorWindow::ConnectionFd() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  // Gives -1 while no connection is open.
  return impl_->display_ != nullptr ? ConnectionNumber(impl_->display_) : -1;
}

int X11EditorWindow::ErrorsCaught() const {
  std::lock_guard<std::mutex> lock(impl_->mutex_);
  return impl_->errorsCaught_;
}

}  // namespace x11
