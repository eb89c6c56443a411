/*
 * Drives the editor's frames from the window's timer. Each Frame either carries out a pending
 * request of the value-entry box or repaints the editor's dirty region. Pressed and BeforeRelease
 * make sure a frame falls between a press and its release. OpenEntry, Request and the focus calls
 * move the box through EntryState, and Frame acts on kRefresh, kCancel or kCommit at the next
 * tick.
 */
#include "framework/editor/IEditorFrames.h"

#include <new>

#include "framework/core/IParameter.h"
#include "framework/editor/EntryValue.h"
#include "framework/editor/IWindowClient.h"

void IEditorFrames::Frame() {
  // kFocused reaches the default branch, so nothing happens while the user types. This path
  // returns before pressUnseen_ is cleared.
  if (EntryOpen() && state_ != EntryState::kNone) {
    switch (state_) {
      case EntryState::kRefresh: {
        // After a repaint, the box's text is rewritten from the parameter's current value, then
        // the box goes back to idle.
        window_.SetEntryBoxText(EntryDisplayText(*parameter_).c_str());
        state_ = EntryState::kNone;
        break;
      }
      case EntryState::kCancel:
        CloseEntry();
        break;
      case EntryState::kCommit: {
        double normalized = 0.0;
        // The text is read and parsed while the box still exists. The value reaches the client
        // only after CloseEntry, so EntryOpen is already false during AcceptEntryValue. Text that
        // does not parse closes the box and enters nothing.
        const bool entered =
            EntryValueNormalized(*parameter_, window_.EntryBoxText().c_str(), &normalized);
        CloseEntry();
        if (entered) client_.AcceptEntryValue(normalized);
        break;
      }
      default:
        break;
    }
    return;
  }
  // Clearing the flag records that a frame has followed the last press.
  pressUnseen_ = false;
  IRectangle dirty;
  if (client_.CollectDirty(dirty)) {
    window_.PaintFrame(dirty);
    // Every repaint made while the box is open schedules a refresh of the box's text for the next
    // tick.
    if (EntryOpen()) state_ = EntryState::kRefresh;
  }
}

bool IEditorFrames::BeforeRelease() {
  // Returns whether a frame was owed, and runs it. Frame itself does nothing visible while the box
  // holds the keyboard.
  const bool due = pressUnseen_;
  pressUnseen_ = false;
  if (due) Frame();
  return due;
}

bool IEditorFrames::OpenEntry(const IRectangle& controlRect, const IParameter* parameter,
                              int editorWidth, int editorHeight) {
  if (parameter == nullptr || EntryOpen()) return false;
  // Runs inside a tick or a window message: a box that cannot be had is
  // simply not shown.
  try {
    // The placement is computed from the control's rectangle, the parameter and the editor size. A
    // bad_alloc here removes whatever part of the box exists.
    if (!window_.ShowEntryBox(PlaceValueEntry(controlRect, *parameter, editorWidth, editorHeight)))
      return false;
  } catch (const std::bad_alloc&) {
    window_.RemoveEntryBox();
    return false;
  }
  // parameter_ is set only on success, so EntryOpen stays false on every failure path.
  parameter_ = parameter;
  state_ = EntryState::kNone;
  return true;
}

void IEditorFrames::CloseEntry() {
  if (!EntryOpen()) return;
  window_.RemoveEntryBox();
  // ForgetEntry alone is used when the window has already destroyed the box.
  ForgetEntry();
}

void IEditorFrames::ForgetEntry() {
  parameter_ = nullptr;
  state_ = EntryState::kNone;
}

void IEditorFrames::EntryFocusIn() {
  if (!EntryOpen()) return;
  // A pending kCancel or kCommit is kept. A pending refresh is dropped once the box gains focus.
  if (state_ == EntryState::kNone || state_ == EntryState::kRefresh) state_ = EntryState::kFocused;
}

void IEditorFrames::EntryFocusOut() {
  // Only the typing state returns to idle; requests already made survive losing focus.
  if (state_ == EntryState::kFocused) state_ = EntryState::kNone;
}

void IEditorFrames::Request(EntryState request) {
  // With no box open, requests are ignored. A later request overwrites one not yet carried out, so
  // Escape after Enter within one period cancels.
  if (EntryOpen()) state_ = request;
}
