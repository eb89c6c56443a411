// The host executable defines the C library's lock and heap functions itself:
// the module's calls bind to these first, are counted when the audio thread
// makes them, and go on to the C library's own. A lock call counts as taken
// when trying it succeeds at once, and as a wait when it does not.

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "tests/realtime/Counters.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace rt {
namespace {

thread_local bool counting = false;

// The next definition after the executable's, found on first use: calls come
// before any initialiser of this file could run.
template <typename Fn>
Fn* Next(std::atomic<Fn*>& slot, const char* name) {
  Fn* fn = slot.load(std::memory_order_relaxed);
  if (fn == nullptr) {
    fn = reinterpret_cast<Fn*>(dlsym(RTLD_NEXT, name));
    slot.store(fn, std::memory_order_relaxed);
  }
  return fn;
}

template <typename Lock, typename Try>
int TakeOrWait(Lock lock, Try tryLock) {
  if (!counting) return lock();
  if (tryLock() == 0) {
    Count(Tally::LockTaken);
    return 0;
  }
  Count(Tally::LockWait);
  return lock();
}

void CountHeapCall() {
  if (counting) Count(Tally::HeapCall);
}

// The C library's declarations carry attributes that templates drop, so the
// pointers are declared by their plain types.
using MutexFn = int(pthread_mutex_t*);
using MutexTimedFn = int(pthread_mutex_t*, const timespec*);
using RwlockFn = int(pthread_rwlock_t*);
using SpinFn = int(pthread_spinlock_t*);
using SemFn = int(sem_t*);
using SemTimedFn = int(sem_t*, const timespec*);
using SyscallFn = long(long, long, long, long, long, long, long);
std::atomic<MutexFn*> realMutexLock{nullptr};
std::atomic<MutexTimedFn*> realMutexTimedLock{nullptr};
std::atomic<RwlockFn*> realReadLock{nullptr};
std::atomic<RwlockFn*> realWriteLock{nullptr};
std::atomic<SpinFn*> realSpinLock{nullptr};
std::atomic<SemFn*> realSemWait{nullptr};
std::atomic<SemTimedFn*> realSemTimedWait{nullptr};
std::atomic<SyscallFn*> realSyscall{nullptr};

}  // namespace

void StartCounting() {
  counting = true;
}

void StopCounting() {
  counting = false;
}

bool CountingThisThread() {
  return counting;
}

bool WatchModule(const void*) {
  return true;
}

}  // namespace rt

using rt::Next;
using rt::TakeOrWait;

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  auto* lock = Next(rt::realMutexLock, "pthread_mutex_lock");
  return TakeOrWait([&] { return lock(mutex); }, [&] { return pthread_mutex_trylock(mutex); });
}

int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until) noexcept {
  auto* lock = Next(rt::realMutexTimedLock, "pthread_mutex_timedlock");
  return TakeOrWait([&] { return lock(mutex, until); },
                    [&] { return pthread_mutex_trylock(mutex); });
}

int pthread_rwlock_rdlock(pthread_rwlock_t* rwlock) noexcept {
  auto* lock = Next(rt::realReadLock, "pthread_rwlock_rdlock");
  return TakeOrWait([&] { return lock(rwlock); }, [&] { return pthread_rwlock_tryrdlock(rwlock); });
}

int pthread_rwlock_wrlock(pthread_rwlock_t* rwlock) noexcept {
  auto* lock = Next(rt::realWriteLock, "pthread_rwlock_wrlock");
  return TakeOrWait([&] { return lock(rwlock); }, [&] { return pthread_rwlock_trywrlock(rwlock); });
}

int pthread_spin_lock(pthread_spinlock_t* spin) noexcept {
  auto* lock = Next(rt::realSpinLock, "pthread_spin_lock");
  return TakeOrWait([&] { return lock(spin); }, [&] { return pthread_spin_trylock(spin); });
}

int sem_wait(sem_t* sem) {
  auto* wait = Next(rt::realSemWait, "sem_wait");
  return TakeOrWait([&] { return wait(sem); }, [&] { return sem_trywait(sem); });
}

int sem_timedwait(sem_t* sem, const timespec* until) {
  auto* wait = Next(rt::realSemTimedWait, "sem_timedwait");
  return TakeOrWait([&] { return wait(sem, until); }, [&] { return sem_trywait(sem); });
}

// The C++ run-time waits on futexes through here (once-only initialisation,
// atomic waits); it calls only when it must wait.
long syscall(long number, ...) noexcept {
  va_list list;
  va_start(list, number);
  long a[6];
  for (long& arg : a) arg = va_arg(list, long);
  va_end(list);
  const long op = a[1] & FUTEX_CMD_MASK;
  if (rt::CountingThisThread() && number == SYS_futex &&
      (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET || op == FUTEX_LOCK_PI)) {
    rt::Count(rt::Tally::LockWait);
  }
  return Next(rt::realSyscall, "syscall")(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

void* malloc(size_t size) noexcept {
  rt::CountHeapCall();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  rt::CountHeapCall();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
  rt::CountHeapCall();
  return __libc_realloc(block, size);
}

void free(void* block) noexcept {
  if (block != nullptr) rt::CountHeapCall();
  __libc_free(block);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  rt::CountHeapCall();
  return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size) noexcept {
  rt::CountHeapCall();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
  rt::CountHeapCall();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  *block = __libc_memalign(alignment, size);
  return *block != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
