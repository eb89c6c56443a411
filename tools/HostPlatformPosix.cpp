/*
 * POSIX versions of the host's platform services: module loading through dlopen, file identity and
 * type checks through stat, exclusive creation of output files, replacement by rename, and
 * interrupt handling. CallOnInterrupt stores one cleanup function in a file-level pointer. It
 * installs a handler for SIGINT, SIGTERM and SIGHUP that runs the cleanup, restores the default
 * action and raises the signal again, so the process ends as that signal would end it.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tools/HostPlatform.h"

namespace render {
namespace {

class PosixModule final : public PluginModule {
 public:
  explicit PosixModule(void* handle) : handle_(handle) {}
  ~PosixModule() override { dlclose(handle_); }
  PosixModule(const PosixModule&) = delete;
  PosixModule& operator=(const PosixModule&) = delete;

  vst::VstPluginMainProc EntryPointNamed(const char* name) const override {
    return reinterpret_cast<vst::VstPluginMainProc>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<PluginModule> LoadPluginModule(const std::string& path, std::string& error) {
  // dlopen searches the library path for a bare name; a plug-in is always a file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here. RTLD_LOCAL keeps
  // the plug-in's symbols from serving modules loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "cannot load module";
    return nullptr;
  }
  return std::make_unique<PosixModule>(handle);
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  std::string full(path, static_cast<size_t>(length));
  const size_t slash = full.rfind('/');
  return slash == std::string::npos ? "." : full.substr(0, slash);
}

const char* DefaultModuleFileName() {
  return "Corvalent.so";
}

bool StderrIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int CreateExclusive(const std::string& path) {
  // O_EXCL makes the call fail with EEXIST for anything already at path, a dangling link included.
  // The 0666 mode is narrowed by the process umask.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

void CloseDescriptor(int descriptor) {
  close(descriptor);
}

std::FILE* StreamOf(int descriptor) {
  return fdopen(descriptor, "wb");
}

void CopyPermissions(const std::string& from, int descriptor) {
  struct stat info {};
  if (stat(from.c_str(), &info) == 0) fchmod(descriptor, info.st_mode & 07777);
}

std::string FollowLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  // realpath resolves the whole chain of links into an absolute path. If the target cannot be
  // resolved, for example a broken link, path is returned unchanged.
  char* target = realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  std::free(target);
  return resolved;
}

bool MoveOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

namespace {

void (*interruptCleanup)() = nullptr;

void EndAfterCleanup(int signal) {
  interruptCleanup();
  // The default action is restored before the signal is raised again, so the process ends by that
  // same signal and its parent sees the usual status.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CallOnInterrupt(void (*cleanup)()) {
  interruptCleanup = cleanup;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A program that answers the signal itself (the live host stops and
    // finishes its files) keeps its handler, and one that ignores it is not
    // ended by it.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL) continue;
    std::signal(signal, EndAfterCleanup);
  }
}

void ReportOversizeWritesAsErrors() {
  // With SIGXFSZ ignored, a write past the file-size limit fails with EFBIG instead of ending the
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace render
