#pragma once

#include "framework/editor/EditorTypes.h"
#include "framework/editor/ISubject.h"

class IContactControlNoDblClick;
class IControl;
class IEditorBase;
class IProcessorBase;

// A foot switch: a momentary contact drawn at (x, y) that latches a target
// control. Each press seen at a tick flips the target through AcceptUserValue,
// so the plug-in hears it like a user change. The editor owns both the contact
// and the switch, and deletes the switch after its controls.
class StompSwitch : public IObserverInterface {
 public:
  // Adds the contact to the editor and hands the editor the switch watching
  // it. Null when memory ran out; the editor then holds no contact that could
  // tell a switch which is gone. Throws std::bad_alloc from the constructors.
  static StompSwitch* Create(IProcessorBase* plug, IEditorBase* editor, int x, int y,
                             IBitmapRef bitmap, IControl* target);

  void SubjectChanged() override;

  // Null only when the contact could not join the editor.
  IContactControlNoDblClick* Contact() const { return contact_; }

 private:
  explicit StompSwitch(IControl* target) : target_(target) {}

  double lastContactValue_ = 0.0;
  IControl* target_;
  IContactControlNoDblClick* contact_ = nullptr;
};
