#pragma once
// A file of the fuzz run's own, for readers that take a path: in memory
// (/dev/shm) where the system offers it, named after the process so that
// parallel jobs keep apart, removed at exit.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

class ScratchFile {
 public:
  explicit ScratchFile(const char* name)
      : path_((access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
              std::string("/corvalent-fuzz-") + std::to_string(getpid()) + "-" + name) {}
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }

  // Replaces the file's contents; traps when it cannot, which is the run's
  // fault, not the reader's.
  void Write(const uint8_t* data, size_t size) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
      __builtin_trap();
    }
  }

 private:
  std::string path_;
};
