#pragma once

#include <memory>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/IEditorBase.h"

// An editor held for a plug-in the way a binding holds one once a host asks
// for a window: its surface made, the plug-in's values shown on it, then
// every change shown until the holder lets it go.
class AttachedEditor {
 public:
  explicit AttachedEditor(IProcessorBase& plug) : plug_(plug) {}
  ~AttachedEditor() { Attach(nullptr); }
  AttachedEditor(const AttachedEditor&) = delete;
  AttachedEditor& operator=(const AttachedEditor&) = delete;

  // Takes ownership; null lets the current one go.
  void Attach(IEditorBase* editor) {
    plug_.SetView(nullptr);
    editor_.reset(editor);
    if (!editor_) return;
    editor_->CreateDrawSurface();
    plug_.SetView(editor_.get());
  }
  IEditorBase* Get() const { return editor_.get(); }

 private:
  IProcessorBase& plug_;
  std::unique_ptr<IEditorBase> editor_;
};
