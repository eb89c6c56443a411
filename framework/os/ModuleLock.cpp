#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"

PlugMutex& ModuleLock() {
  // Built on first use (thread-safe), destroyed at module unload.
  static PlugMutex lock;
  return lock;
}
