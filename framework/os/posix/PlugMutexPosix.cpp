/*
 * Implements PlugMutex with a recursive pthread mutex built in place inside the class's byte
 * storage; each method forwards to the matching pthread call.
 */
#include <pthread.h>

#include <new>

#include "framework/os/PlugMutex.h"

namespace {

pthread_mutex_t* Native(unsigned char* storage) {
  // std::launder is needed to reach the mutex living in storage declared as bytes.
  return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

}  // namespace

PlugMutex::PlugMutex() {
  static_assert(sizeof(pthread_mutex_t) <= sizeof storage_, "storage too small");
  static_assert(alignof(pthread_mutex_t) <= 8, "storage under-aligned");
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  // Placement new starts the mutex's lifetime in the storage before pthread_mutex_init fills it.
  pthread_mutex_init(new (storage_) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

PlugMutex::~PlugMutex() {
  pthread_mutex_destroy(Native(storage_));
}

void PlugMutex::Lock() {
  pthread_mutex_lock(Native(storage_));
}

bool PlugMutex::TryLock() {
  return pthread_mutex_trylock(Native(storage_)) == 0;
}

void PlugMutex::Unlock() {
  pthread_mutex_unlock(Native(storage_));
}
