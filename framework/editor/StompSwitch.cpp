#include "framework/editor/StompSwitch.h"

#include "framework/editor/IEditorBase.h"
#include "framework/editor/ISwitchControl.h"

StompSwitch::StompSwitch(IProcessorBase* plug, IEditorBase* editor, int x, int y, IBitmapRef bitmap,
                         IControl* target)
    : target_(target),
      contact_(new IContactControlNoDblClick(plug, x, y, -1, bitmap, kBlendPlain)) {
  editor->AddControl(contact_);
  editor->AdoptObserver(this);
  contact_->AddObserver(this);
}

void StompSwitch::SubjectChanged() {
  const double value = contact_->Value();
  if (value == 1.0 && lastContactValue_ == 0.0 && target_) {
    target_->AcceptUserValue(1.0 - target_->Value());
  }
  lastContactValue_ = value;
}
