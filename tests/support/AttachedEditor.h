#pragma once

#include <memory>

#include "framework/editor/IEditorBase.h"

// An editor held for a plug-in the way a binding holds one once a host asks
// for a window: its surface made and the plug-in's values shown on it (later
// changes reach it as it ticks).
class AttachedEditor {
 public:
  AttachedEditor() = default;
  ~AttachedEditor() = default;
  AttachedEditor(const AttachedEditor&) = delete;
  AttachedEditor& operator=(const AttachedEditor&) = delete;

  // Takes ownership; null lets the current one go.
  void Attach(IEditorBase* editor) {
    editor_.reset(editor);
    if (!editor_) return;
    editor_->CreateDrawSurface();
    editor_->FollowParameters();
  }
  IEditorBase* Get() const { return editor_.get(); }

 private:
  std::unique_ptr<IEditorBase> editor_;
};
