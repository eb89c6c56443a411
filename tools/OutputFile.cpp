/*
 * Implements OutputFile. Create makes a temporary file exclusively in the destination's folder,
 * records its path in a fixed slot so that an interrupt can delete it, and copies the
 * destination's permissions. The caller takes the descriptor and writes through it, and Commit
 * moves the file over the destination with its links resolved. Until Commit succeeds, the
 * destructor closes any untaken descriptor and removes the temporary file.
 */
#include "tools/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "tools/HostPlatform.h"

namespace render {
namespace {

// The temporary files of this process, for removal on an interrupt. Fixed
// storage: the signal handler may neither allocate nor lock.
constexpr int kSlots = 4;
constexpr size_t kLongestPath = 4096;
// When all kSlots are in use, or the path is 4096 bytes or longer, TakeSlot returns -1. That file
// is then not removed on an interrupt, though the destructor still removes it.
char slotPaths[kSlots][kLongestPath];
std::atomic<bool> slotUsed[kSlots];

void RemoveTemporaryFiles() {
  for (int i = 0; i < kSlots; ++i) {
    if (slotUsed[i].load()) RemoveFile(slotPaths[i]);
  }
}

int TakeSlot(const std::string& path) {
  if (path.size() >= kLongestPath) return -1;
  // The function-local static installs the interrupt handler once, when the first file asks for a
  // slot.
  static const bool installed = (CallOnInterrupt(RemoveTemporaryFiles), true);
  (void)installed;
  for (int i = 0; i < kSlots; ++i) {
    if (!slotUsed[i].load()) {
      std::memcpy(slotPaths[i], path.c_str(), path.size() + 1);
      slotUsed[i].store(true);
      return i;
    }
  }
  return -1;
}

void FreeSlot(int& slot) {
  if (slot >= 0) slotUsed[slot].store(false);
  slot = -1;
}

// Short whatever the destination's name: any name legal in the folder fits.
std::string TemporaryName() {
  static std::random_device random;
  char name[32];
  // Two random 32-bit values give 16 hex digits; with the 11-character prefix and the 4-character
  // suffix, that makes 31 characters, which fit the 32-byte buffer together with the NUL.
  std::snprintf(name, sizeof name, ".corvalent-%08x%08x.tmp", random(), random());
  return name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

OutputFile::OutputFile(const std::string& destination)
    : named_(destination), destination_(FollowLink(destination)) {}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) CloseDescriptor(descriptor_);
  if (!temporary_.empty()) RemoveFile(temporary_);
  FreeSlot(slot_);
}

bool OutputFile::Create(std::string& error) {
  constexpr int kAttempts = 16;
  // A name collision (EEXIST) is retried with a fresh name, up to 16 times. Any other error stops
  // the loop at once and leaves errno for the message.
  for (int i = 0; i < kAttempts && descriptor_ < 0; ++i) {
    const std::string candidate = FolderOf(destination_) + TemporaryName();
    descriptor_ = CreateExclusive(candidate);
    if (descriptor_ >= 0) {
      temporary_ = candidate;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (descriptor_ < 0) {
    error = named_ + ": cannot create the file (" + std::strerror(errno) + ")";
    return false;
  }
  slot_ = TakeSlot(temporary_);
  CopyPermissions(destination_, descriptor_);
  return true;
}

int OutputFile::TakeDescriptor() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

bool OutputFile::Commit(std::string& error) {
  if (!MoveOver(temporary_, destination_)) {
    error = named_ + ": cannot move the finished file into place (" + std::strerror(errno) + ")";
    return false;
  }
  // Clearing temporary_ keeps the destructor from deleting the file that now sits at the
  // destination.
  temporary_.clear();
  FreeSlot(slot_);
  return true;
}

}  // namespace render
