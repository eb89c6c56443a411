#pragma once

#include "framework/editor/EditorTypes.h"
#include "framework/editor/ISubject.h"

class IContactControlNoDblClick;
class IControl;
class IEditorBase;
class IProcessorBase;

// A foot switch: a momentary contact drawn at (x, y) that latches a target
// control. Each press seen at a tick flips the target through AcceptUserValue,
// so the plug-in hears it like a user change. The contact is added to the
// editor, which owns it; the editor also takes this object and deletes it
// after its controls, so create it with new and do not delete it.
class StompSwitch : public IObserverInterface {
 public:
  StompSwitch(IProcessorBase* plug, IEditorBase* editor, int x, int y, IBitmapRef bitmap,
              IControl* target);

  void SubjectChanged() override;

  IContactControlNoDblClick* Contact() const { return contact_; }

 private:
  double lastContactValue_ = 0.0;
  IControl* target_;
  IContactControlNoDblClick* contact_;
};
