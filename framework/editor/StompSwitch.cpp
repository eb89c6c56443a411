#include "framework/editor/StompSwitch.h"

#include <memory>

#include "framework/editor/IEditorBase.h"
#include "framework/editor/ISwitchControl.h"

StompSwitch* StompSwitch::Create(IProcessorBase* plug, IEditorBase* editor, int x, int y,
                                 IBitmapRef bitmap, IControl* target) {
  std::unique_ptr<StompSwitch> owned(new StompSwitch(target));
  auto contact = std::make_unique<IContactControlNoDblClick>(plug, x, y, -1, bitmap, kBlendPlain);
  if (!contact->AddObserver(owned.get())) return nullptr;
  // The editor takes the switch before the contact, so that no contact of the
  // editor's can outlive the switch it tells.
  StompSwitch* added = owned.get();
  if (!editor->AdoptObserver(std::move(owned))) return nullptr;
  added->contact_ = contact.get();
  if (editor->AddControl(contact.release()) < 0) {
    added->contact_ = nullptr;
    return nullptr;
  }
  return added;
}

void StompSwitch::SubjectChanged() {
  const double value = contact_->Value();
  if (value == 1.0 && lastContactValue_ == 0.0 && target_) {
    target_->AcceptUserValue(1.0 - target_->Value());
  }
  lastContactValue_ = value;
}
