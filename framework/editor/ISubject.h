#pragma once

#include <memory>

#include "framework/core/GrowBuf.h"

// Something told, once per editor tick, that a subject it watches changed.
class IObserverInterface {
 public:
  virtual void SubjectChanged() = 0;
  virtual ~IObserverInterface() = default;
};

// An observable: keeps a list of observers it does not own and a flag saying a
// change is waiting to be told.
class ISubject {
 public:
  ISubject() = default;
  virtual ~ISubject();
  ISubject(const ISubject&) = delete;
  ISubject& operator=(const ISubject&) = delete;

  // An observer already in the list is not added twice. False when the list
  // could not grow; std::bad_alloc when it could not be created.
  bool AddObserver(IObserverInterface* observer);
  // When a change is pending, clears the flag and tells every observer in
  // order. Only the editor's tick calls it.
  void NotifyObservers();

 protected:
  void SetNotifyPending() { notifyPending_ = true; }

 private:
  static constexpr int32_t kObserverGranularity = 32;

  std::unique_ptr<PtrArray<IObserverInterface>> observers_;
  bool notifyPending_ = false;
};
