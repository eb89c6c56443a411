/*
 * Keeps an unowned observer list and tells it of a pending change once, when the editor's tick
 * calls NotifyObservers.
 */
#include "framework/editor/ISubject.h"

ISubject::~ISubject() = default;

bool ISubject::AddObserver(IObserverInterface* observer) {
  // The list is made on first use, so a subject without observers allocates nothing.
  if (!observers_)
    observers_ = std::make_unique<PtrArray<IObserverInterface>>(kObserverGranularity);
  for (int i = 0; i < observers_->Count(); ++i) {
    if (observers_->At(i) == observer) return true;
  }
  return observers_->Add(observer);
}

void ISubject::NotifyObservers() {
  if (!observers_ || !notifyPending_) return;
  // The flag is cleared before the calls, so one tick tells each observer once.
  notifyPending_ = false;
  for (int i = 0; i < observers_->Count(); ++i) observers_->At(i)->SubjectChanged();
}
