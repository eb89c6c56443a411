// The module's calls into the system's lock and heap functions go through its
// import address table: the host points those entries at counting wrappers,
// which go on to the same functions through the host's own imports. A lock
// call counts as taken when trying it succeeds at once, and as a wait when it
// does not; a wait with a time-out counts the same way.

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "tests/realtime/Counters.h"

namespace rt {
namespace {

// Id of the one thread counted, 0 after StopCounting; being a single id, a StartCounting on
// another thread takes over from the first. Relaxed order suffices, as each thread only compares
// it with its own id.
std::atomic<DWORD> countingThread{0};

// A lock call on the audio thread: taken when tryLock succeeds, else a wait
// before the call itself.
template <typename Try>
bool TakenAtOnce(Try tryLock) {
  // Off the counted thread tryLock is never called, and false sends the caller to the blocking
  // call. True means the lock is already held, so the caller must not take it again: a critical
  // section would be entered twice.
  if (!CountingThisThread()) return false;
  if (tryLock()) {
    Count(Tally::LockTaken);
    return true;
  }
  Count(Tally::LockWait);
  return false;
}

void CountHeapCall() {
  if (CountingThisThread()) Count(Tally::HeapCall);
}

// The real call goes through this file's own import of the function, not the watched module's
// table, so it does not come back here.
void WINAPI EnterSection(CRITICAL_SECTION* section) {
  if (!TakenAtOnce([&] { return TryEnterCriticalSection(section) != 0; })) {
    EnterCriticalSection(section);
  }
}

void WINAPI AcquireExclusive(SRWLOCK* lock) {
  if (!TakenAtOnce([&] { return TryAcquireSRWLockExclusive(lock) != 0; })) {
    AcquireSRWLockExclusive(lock);
  }
}

void WINAPI AcquireShared(SRWLOCK* lock) {
  if (!TakenAtOnce([&] { return TryAcquireSRWLockShared(lock) != 0; })) {
    AcquireSRWLockShared(lock);
  }
}

// A zero time-out is a poll and passes through uncounted. Otherwise a zero-time probe that answers
// anything but WAIT_TIMEOUT has already done the wait's work, such as taking a mutex, so its
// result is returned instead of waiting again.
DWORD WINAPI WaitForObject(HANDLE object, DWORD ms) {
  DWORD result = WAIT_TIMEOUT;
  if (ms != 0 &&
      TakenAtOnce([&] { return (result = WaitForSingleObject(object, 0)) != WAIT_TIMEOUT; })) {
    return result;
  }
  return WaitForSingleObject(object, ms);
}

DWORD WINAPI WaitForObjectEx(HANDLE object, DWORD ms, BOOL alertable) {
  DWORD result = WAIT_TIMEOUT;
  if (ms != 0 && TakenAtOnce([&] {
        return (result = WaitForSingleObjectEx(object, 0, alertable)) != WAIT_TIMEOUT;
      })) {
    return result;
  }
  return WaitForSingleObjectEx(object, ms, alertable);
}

// With all false the probe's WAIT_OBJECT_0 + i already names the signalled handle, and is returned
// as the caller would have had it.
DWORD WINAPI WaitForObjects(DWORD count, const HANDLE* objects, BOOL all, DWORD ms) {
  DWORD result = WAIT_TIMEOUT;
  if (ms != 0 && TakenAtOnce([&] {
        return (result = WaitForMultipleObjects(count, objects, all, 0)) != WAIT_TIMEOUT;
      })) {
    return result;
  }
  return WaitForMultipleObjects(count, objects, all, ms);
}

// Sleeping on a condition is always a wait.
BOOL WINAPI SleepOnConditionCS(CONDITION_VARIABLE* condition, CRITICAL_SECTION* section, DWORD ms) {
  // Counted before the call, whether it ends in a wake or a time-out.
  if (CountingThisThread()) Count(Tally::LockWait);
  return SleepConditionVariableCS(condition, section, ms);
}

BOOL WINAPI SleepOnConditionSRW(CONDITION_VARIABLE* condition, SRWLOCK* lock, DWORD ms,
                                ULONG flags) {
  if (CountingThisThread()) Count(Tally::LockWait);
  return SleepConditionVariableSRW(condition, lock, ms, flags);
}

// A sleep on the audio thread, even for no time, waits for other threads.
void WINAPI Pause(DWORD ms) {
  if (CountingThisThread()) Count(Tally::LockWait);
  Sleep(ms);
}

LPVOID WINAPI AllocateFromHeap(HANDLE heap, DWORD flags, SIZE_T size) {
  CountHeapCall();
  return HeapAlloc(heap, flags, size);
}

LPVOID WINAPI ReallocateFromHeap(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
  CountHeapCall();
  return HeapReAlloc(heap, flags, block, size);
}

BOOL WINAPI FreeToHeap(HANDLE heap, DWORD flags, LPVOID block) {
  // A null block frees nothing, so it is not counted.
  if (block != nullptr) CountHeapCall();
  return HeapFree(heap, flags, block);
}

void* Allocate(size_t size) {
  CountHeapCall();
  // The C run-time wrappers allocate through the host's own malloc family, not the module's
  // import.
  return std::malloc(size);
}

void* AllocateZeroed(size_t count, size_t size) {
  CountHeapCall();
  return std::calloc(count, size);
}

void* Reallocate(void* block, size_t size) {
  CountHeapCall();
  return std::realloc(block, size);
}

void Free(void* block) {
  if (block != nullptr) CountHeapCall();
  std::free(block);
}

void* AllocateAligned(size_t size, size_t alignment) {
  CountHeapCall();
  return _aligned_malloc(size, alignment);
}

void FreeAligned(void* block) {
  if (block != nullptr) CountHeapCall();
  _aligned_free(block);
}

struct Hook {
  const char* name;
  void* wrapper;
};

template <typename Fn>
void* Address(Fn* fn) {
  return reinterpret_cast<void*>(fn);
}

// Matched by name whatever library the module imports it from; functions the module reaches
// through addresses it looks up itself are not in its table and go uncounted.
const Hook kHooks[] = {
    {"EnterCriticalSection", Address(EnterSection)},
    {"AcquireSRWLockExclusive", Address(AcquireExclusive)},
    {"AcquireSRWLockShared", Address(AcquireShared)},
    {"WaitForSingleObject", Address(WaitForObject)},
    {"WaitForSingleObjectEx", Address(WaitForObjectEx)},
    {"WaitForMultipleObjects", Address(WaitForObjects)},
    {"SleepConditionVariableCS", Address(SleepOnConditionCS)},
    {"SleepConditionVariableSRW", Address(SleepOnConditionSRW)},
    {"Sleep", Address(Pause)},
    {"HeapAlloc", Address(AllocateFromHeap)},
    {"HeapReAlloc", Address(ReallocateFromHeap)},
    {"HeapFree", Address(FreeToHeap)},
    {"malloc", Address(Allocate)},
    {"calloc", Address(AllocateZeroed)},
    {"realloc", Address(Reallocate)},
    {"free", Address(Free)},
    {"_aligned_malloc", Address(AllocateAligned)},
    {"_aligned_free", Address(FreeAligned)},
};

// Exact, case-sensitive scan; null for a name kHooks lacks.
const Hook* HookFor(const char* name) {
  for (const Hook& hook : kHooks) {
    if (std::strcmp(hook.name, name) == 0) return &hook;
  }
  return nullptr;
}

// The address table may be read-only, so the slot is made writable for the one write and then
// given back the protection saved in was.
void Point(IMAGE_THUNK_DATA* slot, void* wrapper) {
  DWORD was = 0;
  VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &was);
  slot->u1.Function = reinterpret_cast<ULONG_PTR>(wrapper);
  VirtualProtect(slot, sizeof(*slot), was, &was);
}

}  // namespace

void StartCounting() {
  countingThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
}

void StopCounting() {
  countingThread.store(0, std::memory_order_relaxed);
}

bool CountingThisThread() {
  return countingThread.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

bool WatchModule(const void* address) {
  HMODULE module = nullptr;
  // Finds the module containing address, false when none does; the unchanged-reference flag means
  // no FreeLibrary is owed for the handle.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module)) {
    return false;
  }
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // e_lfanew is the offset of the PE headers, whose import directory lists one descriptor per
  // imported library, ending at a zero Name.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.Size == 0) return false;
  int patched = 0;
  for (auto* library =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    // The names stay in the lookup table; the address table is what calls use.
    const DWORD lookup =
        library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookup);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    // Lookup and address tables run in step to a zero entry; ordinal imports carry no name to
    // match and are skipped.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* named =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (const Hook* hook = HookFor(reinterpret_cast<const char*>(named->Name))) {
        Point(slots, hook->wrapper);
        ++patched;
      }
    }
  }
  // True once any slot points at a wrapper; a module importing none of the hooked names answers
  // false. Calling again on the same module writes the same wrappers.
  return patched > 0;
}

}  // namespace rt
