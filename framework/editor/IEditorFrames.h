#pragma once

#include <string>

#include "framework/editor/EditorTypes.h"
#include "framework/editor/EntryPlacement.h"

class IParameter;
class IWindowClient;

// The value-entry box's states: typing (the box has the keyboard), and the
// requests the next frame carries out.
enum class EntryState { kNone, kFocused, kRefresh, kCancel, kCommit };

// What a window system does for IEditorFrames.
class IFrameWindow {
 public:
  virtual ~IFrameWindow() = default;
  // The frame's redraw of rect: into the surface and onto the screen (at
  // once, or when the window's tick ends).
  virtual void PaintFrame(const IRectangle& rect) = 0;
  // A box of the window system's own at the placement; false when it cannot
  // be had.
  virtual bool ShowEntryBox(const EntryPlacement& placement) = 0;
  // The parameter changed while the box is open: it shows text now.
  virtual void SetEntryBoxText(const char* text) = 0;
  // The text a commit enters: what was typed, or the chosen item.
  virtual std::string EntryBoxText() = 0;
  virtual void RemoveEntryBox() = 0;
};

// The editor's frames as every window drives them: the timer's tick, the
// rule that a frame falls between a press and its release, and the life of
// the value-entry box. The window calls in from its tick or message handling,
// one call at a time.
class IEditorFrames {
 public:
  IEditorFrames(IWindowClient& client, IFrameWindow& window) : client_(client), window_(window) {}

  // One timer tick: a request of the entry box when there is one (and the
  // editor is not redrawn meanwhile), otherwise the editor's redraw of what
  // changed. While the box has the keyboard nothing happens.
  void Frame();

  // A left or right press reached the editor.
  void Pressed() { pressUnseen_ = true; }
  // Before a release reaches the editor: when no frame has come since its
  // press (both arrived within one period), one comes now, so that what
  // watches a control (a foot switch) sees the press, as it would have had
  // the two arrived a frame apart. True when it did.
  bool BeforeRelease();

  // Opens the box over controlRect inside an editor of that size; false when
  // one is open already, there is no parameter or the window shows none.
  bool OpenEntry(const IRectangle& controlRect, const IParameter* parameter, int editorWidth,
                 int editorHeight);
  // Removes the box unused.
  void CloseEntry();
  // The box went with its window.
  void ForgetEntry();
  bool EntryOpen() const { return parameter_ != nullptr; }
  EntryState State() const { return state_; }
  bool EntryFocused() const { return EntryOpen() && state_ == EntryState::kFocused; }

  // The box gained or lost the keyboard: a commit or cancel already asked
  // for stays asked for.
  void EntryFocusIn();
  void EntryFocusOut();
  // Enter, a list choice, Escape or a press elsewhere: done at the next frame.
  void Request(EntryState request);

 private:
  IWindowClient& client_;
  IFrameWindow& window_;
  bool pressUnseen_ = false;
  const IParameter* parameter_ = nullptr;
  EntryState state_ = EntryState::kNone;
};
