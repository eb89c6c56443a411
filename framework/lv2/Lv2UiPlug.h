#pragma once
// The plug-in object an LV2 UI holds: the plug-in class itself, running no
// audio, whose editor tells the UI instead of a host what the user changed.

#include <utility>

// Where a UI plug-in object reports the user's changes. Called from the
// editor, on whichever thread ticks it, with the plug-in lock held.
class ILv2UiLink {
 public:
  virtual ~ILv2UiLink() = default;
  virtual void GestureBegun(int paramIndex) = 0;
  // The parameter already holds the new value.
  virtual void ParameterChangedByUser(int paramIndex) = 0;
  virtual void GestureEnded(int paramIndex) = 0;
};

// Plug is any plug-in class on IProcessorBase; its calls to the host about
// the user's gestures and changes go to the link.
template <class Plug>
class Lv2UiPlug final : public Plug {
 public:
  template <class... Args>
  explicit Lv2UiPlug(ILv2UiLink& link, Args&&... args)
      : Plug(std::forward<Args>(args)...), link_(link) {}

  void BeginParamGesture(int paramIndex) override { link_.GestureBegun(paramIndex); }
  void NotifyHostParamChange(int paramIndex, double) override {
    link_.ParameterChangedByUser(paramIndex);
  }
  void EndParamGesture(int paramIndex) override { link_.GestureEnded(paramIndex); }

 private:
  ILv2UiLink& link_;
};
