/*
 * Presents the plug-in's editor as a VST 3 view. attached builds the editor, opens its window in
 * the host's parent under the model's mutex and, on Linux, registers with the frame's run loop;
 * removed and the destructor undo this through Close. The view keeps references to its controller
 * and frame, and its size always equals the model's editor size.
 */
#include "framework/vst3/Vst3View.h"

#include <cstring>
#include <new>

#include "framework/core/IProcessorBase.h"
#include "framework/core/Trace.h"

namespace {

#if defined(_WIN32)
constexpr char kPlatformType[] = "HWND";
#else
constexpr char kPlatformType[] = "X11EmbedWindowID";
#endif

}  // namespace

Vst3View::Vst3View(vst3::IEditController* controller, IProcessorBase& model,
                   PluginEditorMaker makeEditor)
    : controller_(controller), model_(model), makeEditor_(makeEditor) {
  // Keeps the controller alive as long as the view; the destructor releases it last.
  controller_->addRef();
}

Vst3View::~Vst3View() {
  // Closes any open editor first, then drops the frame reference, then the controller.
  Close();
  setFrame(nullptr);
  controller_->release();
}

vst3::tresult Vst3View::queryInterface(const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  void* found = nullptr;
  if (vst3::kFUnknownIid.Is(iid) || vst3::kPlugViewIid.Is(iid)) {
    found = static_cast<vst3::PlugView*>(this);
  } else if (vst3::kTimerHandlerIid.Is(iid)) {
    found = static_cast<vst3::ITimerHandler*>(this);
  } else if (vst3::kEventHandlerIid.Is(iid)) {
    found = static_cast<vst3::IEventHandler*>(this);
  }
  *obj = found;
  if (found == nullptr) return vst3::kNoInterface;
  addRef();
  return vst3::kResultOk;
}

vst3::uint32 Vst3View::addRef() {
  return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 Vst3View::release() {
  const vst3::uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

vst3::tresult Vst3View::isPlatformTypeSupported(const char* type) {
  return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? vst3::kResultTrue
                                                                  : vst3::kResultFalse;
}

vst3::tresult Vst3View::attached(void* parent, const char* type) {
  TracePoint("Vst3View::attached", __LINE__, "%p", parent);
  if (parent == nullptr || isPlatformTypeSupported(type) != vst3::kResultTrue) {
    return vst3::kResultFalse;
  }
  // A repeated attach without removed first closes the previous editor.
  Close();
  // No exception may reach the host: an editor that cannot be built is none.
  try {
    editor_ = makeEditor_(model_);
  } catch (const std::exception&) {
    editor_.reset();
  }
  if (editor_ == nullptr) return vst3::kResultFalse;
  editor_->FollowParameters();
  void* window = nullptr;
  {
    PlugLock lock(model_.Mutex());
    window = editor_->OpenEditorWindow(parent);
  }
  // A window that failed to open leaves no editor, so idle calls and Close then do nothing.
  if (window == nullptr) {
    editor_.reset();
    return vst3::kResultFalse;
  }
  // Joined only after the window exists, since the event descriptor comes from the open editor.
  JoinRunLoop();
  return vst3::kResultOk;
}

vst3::tresult Vst3View::removed() {
  TracePoint("Vst3View::removed", __LINE__, "%p", static_cast<void*>(editor_.get()));
  Close();
  return vst3::kResultOk;
}

void Vst3View::Close() {
  // Leaves the run loop first, so no timer or descriptor callback reaches an editor being closed.
  LeaveRunLoop();
  if (editor_ == nullptr) return;
  {
    PlugLock lock(model_.Mutex());
    editor_->CloseEditorWindow();
  }
  editor_.reset();
}

vst3::tresult Vst3View::getSize(vst3::ViewRect* size) {
  if (size == nullptr) return vst3::kInvalidArgument;
  *size = {0, 0, model_.EditorWidth(), model_.EditorHeight()};
  return vst3::kResultOk;
}

vst3::tresult Vst3View::onSize(vst3::ViewRect* newSize) {
  return newSize != nullptr ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3View::checkSizeConstraint(vst3::ViewRect* rect) {
  if (rect == nullptr) return vst3::kInvalidArgument;
  rect->right = rect->left + model_.EditorWidth();
  rect->bottom = rect->top + model_.EditorHeight();
  return vst3::kResultTrue;
}

vst3::tresult Vst3View::setFrame(vst3::ViewFrame* frame) {
  // Adds the new reference before releasing the old one, so setting the same frame again does not
  // free it.
  if (frame != nullptr) frame->addRef();
  if (frame_ != nullptr) frame_->release();
  frame_ = frame;
  return vst3::kResultOk;
}

void Vst3View::JoinRunLoop() {
#if !defined(_WIN32)
  void* obj = nullptr;
  // On Windows nothing is registered.
  if (frame_ == nullptr ||
      frame_->queryInterface(vst3::kRunLoopIid.bytes, &obj) != vst3::kResultOk || obj == nullptr) {
    return;
  }
  // The reference from queryInterface is kept until LeaveRunLoop releases it.
  runLoop_ = static_cast<vst3::IRunLoop*>(obj);
  // A run loop may refuse either; the editor's own timer thread then ticks.
  timerRegistered_ = runLoop_->registerTimer(this, kTimerMs) == vst3::kResultOk;
  const int fd = editor_->EventFd();
  // A negative descriptor means the editor has none to watch.
  fdRegistered_ = fd >= 0 && runLoop_->registerEventHandler(this, fd) == vst3::kResultOk;
#endif
}

void Vst3View::LeaveRunLoop() {
  if (runLoop_ == nullptr) return;
  // Only what JoinRunLoop managed to register is unregistered.
  if (timerRegistered_) runLoop_->unregisterTimer(this);
  if (fdRegistered_) runLoop_->unregisterEventHandler(this);
  timerRegistered_ = false;
  fdRegistered_ = false;
  runLoop_->release();
  runLoop_ = nullptr;
}

void Vst3View::onTimer() {
  // Timer ticks and descriptor readiness both lead to one idle call on the editor.
  if (editor_ != nullptr) editor_->IdleEditorWindow();
}

void Vst3View::onFDIsSet(int) {
  if (editor_ != nullptr) editor_->IdleEditorWindow();
}
