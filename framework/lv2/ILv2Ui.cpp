/*
 * Runs the plug-in's editor inside an LV2 UI. Create builds the plug-in under the module lock,
 * opens the editor window in the host's parent and reports its size. Port events from the host set
 * parameters and are pushed to the controls. The editor's gestures and edits are queued as value
 * and touch writes. Idle ticks the editor and then sends the queue to the host. pendingMutex_
 * guards the queue between the callbacks that fill it and SendPending, which drains it.
 */
#include "framework/lv2/ILv2Ui.h"

#include <cmath>
#include <cstring>

#include "framework/core/Trace.h"
#include "framework/editor/IEditorBase.h"
#include "framework/lv2/Lv2Features.h"
#include "framework/os/Module.h"

namespace {

// The protocol of plain float control values.
constexpr uint32_t kFloatProtocol = 0;

}  // namespace

std::unique_ptr<ILv2Ui> ILv2Ui::Create(PlugFactory makePlug, LV2UI_Write_Function write,
                                       LV2UI_Controller controller,
                                       const LV2_Feature* const* features) {
  TracePoint("ILv2Ui::Create", __LINE__, "%p", static_cast<void*>(controller));
  void* parent = const_cast<void*>(FindFeature(features, LV2_UI__parent));
  if (makePlug == nullptr || write == nullptr || parent == nullptr) return nullptr;
  const auto* touch = static_cast<const LV2UI_Touch*>(FindFeature(features, LV2_UI__touch));
  // A touch feature without a function is treated as absent, so SendPending needs to check only
  // touch_.
  if (touch != nullptr && touch->touch == nullptr) touch = nullptr;
  std::unique_ptr<ILv2Ui> ui(new ILv2Ui(write, controller, touch));
  {
    PlugLock lock(ModuleLock());
    // makePlug is handed this UI, so the UI must exist before the plug-in.
    ui->plug_ = makePlug(*ui);
  }
  IProcessorBase* plug = ui->plug_.get();
  IEditorBase* editor = plug != nullptr ? plug->Editor() : nullptr;
  // On refusal the returned null destroys ui, and its destructor releases the plug-in.
  if (editor == nullptr || !editor->OffersWindow()) return nullptr;
  ui->layout_ = Lv2PortLayout::Of(*plug);
  // Every parameter starts out of gesture.
  ui->inGesture_.assign(ui->layout_.nParams, false);
  {
    // As a VST host opens a plug-in: every parameter reacts once (the lights
    // show the switches and the mode), then the window opens.
    PlugLock lock(plug->Mutex());
    plug->ResetAllParameters();
    // A failed open returns null; the destructor then skips EditorClosing because there is no
    // window handle.
    if (editor->OpenEditorWindow(parent) == nullptr) return nullptr;
    plug->EditorOpened();
  }
  const auto* resize = static_cast<const LV2UI_Resize*>(FindFeature(features, LV2_UI__resize));
  if (resize != nullptr && resize->ui_resize != nullptr) {
    // Tells the host the editor's size when it offers resizing.
    resize->ui_resize(resize->handle, editor->Width(), editor->Height());
  }
  return ui;
}

ILv2Ui::ILv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
    : write_(write), controller_(controller), touch_(touch) {
  // With the cap in Queue, neither vector ever grows past this, and SendPending swaps them.
  // Queuing and sending allocate nothing once built.
  pending_.reserve(kMaxPendingWrites);
  sending_.reserve(kMaxPendingWrites);
}

ILv2Ui::~ILv2Ui() {
  if (plug_ == nullptr) return;
  if (IEditorBase* editor = plug_->Editor()) {
    PlugLock lock(plug_->Mutex());
    // EditorClosing is called only for a window that opened.
    if (editor->WindowHandle() != nullptr) plug_->EditorClosing();
    editor->CloseEditorWindow();
  }
  // The plug-in is destroyed only after the lock on its own mutex is released.
  plug_.reset();
}

LV2UI_Widget ILv2Ui::Widget() {
  IEditorBase* editor = plug_->Editor();
  return editor != nullptr ? editor->WindowHandle() : nullptr;
}

void ILv2Ui::PortEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
  // Only plain float values of exactly sizeof(float) bytes are accepted.
  if (format != kFloatProtocol || bufferSize != sizeof(float) || buffer == nullptr) return;
  if (port < layout_.Control(0) || port >= layout_.MidiIn()) return;
  float value = 0.0f;
  // Copies the bytes rather than casting, so the host's buffer needs no float alignment.
  std::memcpy(&value, buffer, sizeof value);
  const uint32_t index = port - layout_.Control(0);
  PlugLock lock(plug_->Mutex());
  const IParameter* parameter = plug_->Parameter(static_cast<int>(index));
  // While the user holds a gesture on this parameter, host values are ignored, so the editor's
  // drag stands.
  if (parameter == nullptr || !std::isfinite(value) || inGesture_[index]) return;
  ApplyControlValue(*plug_, static_cast<int>(index), value);
  if (IEditorBase* editor = plug_->Editor()) {
    editor->PushParameterToControls(static_cast<int>(index), parameter->GetNormalized(), true);
  }
}

int ILv2Ui::Idle() {
  if (IEditorBase* editor = plug_->Editor()) editor->IdleEditorWindow();
  // Writes queued while the editor was ticked go out in the same idle call. Returning 0 keeps the
  // host calling Idle.
  SendPending();
  return 0;
}

void ILv2Ui::GestureBegun(int paramIndex) {
  if (paramIndex < 0 || static_cast<uint32_t>(paramIndex) >= layout_.nParams) return;
  // A second begin on a parameter already in gesture sends nothing.
  if (inGesture_[paramIndex]) return;
  inGesture_[paramIndex] = true;
  Queue({Write::kTouchOn, layout_.Control(static_cast<uint32_t>(paramIndex)), 0.0f});
}

void ILv2Ui::ParameterChangedByUser(int paramIndex) {
  const IParameter* parameter = plug_->Parameter(paramIndex);
  if (parameter == nullptr) return;
  // The port receives Value(), the same kind of number that PortEvent hands to ApplyControlValue.
  Queue({Write::kValue, layout_.Control(static_cast<uint32_t>(paramIndex)),
         static_cast<float>(parameter->Value())});
}

void ILv2Ui::GestureEnded(int paramIndex) {
  // A release can end a gesture that no press began; the host hears only
  // the ends of gestures it heard begin.
  if (paramIndex < 0 || static_cast<uint32_t>(paramIndex) >= layout_.nParams) return;
  if (!inGesture_[paramIndex]) return;
  inGesture_[paramIndex] = false;
  Queue({Write::kTouchOff, layout_.Control(static_cast<uint32_t>(paramIndex)), 0.0f});
}

void ILv2Ui::Queue(const Write& write) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  // A drag moves one port many times between two idle calls: only the
  // latest value of such a run matters.
  if (write.kind == Write::kValue && !pending_.empty() && pending_.back().kind == Write::kValue &&
      pending_.back().port == write.port) {
    pending_.back().value = write.value;
    return;
  }
  // Once kMaxPendingWrites writes wait, further writes are dropped until the next send.
  if (pending_.size() < kMaxPendingWrites) pending_.push_back(write);
}

void ILv2Ui::SendPending() {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // The swap empties pending_ under the lock, so the editor can queue again while these writes
    // are sent.
    sending_.swap(pending_);
  }
  // No lock is held: a host may answer a write with a port event at once.
  for (const Write& write : sending_) {
    if (write.kind == Write::kValue) {
      write_(controller_, write.port, sizeof write.value, kFloatProtocol, &write.value);
    } else if (touch_ != nullptr) {
      touch_->touch(touch_->handle, write.port, write.kind == Write::kTouchOn);
    }
  }
  // clear keeps the capacity for the next swap.
  sending_.clear();
}
