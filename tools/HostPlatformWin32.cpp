/*
 * Win32 versions of the same services: LoadLibrary for modules, file identity by volume serial
 * number and file index, exclusive creation through CreateFile wrapped as a C runtime descriptor,
 * reparse-point resolution, MoveFileEx for replacement, and a console control handler for
 * interrupts. Failures of the Win32 calls are translated into errno values, so the shared callers
 * can report them through strerror as they do on POSIX.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "tools/HostPlatform.h"

namespace render {
namespace {

class Win32Module final : public PluginModule {
 public:
  explicit Win32Module(HMODULE handle) : handle_(handle) {}
  ~Win32Module() override { FreeLibrary(handle_); }
  Win32Module(const Win32Module&) = delete;
  Win32Module& operator=(const Win32Module&) = delete;

  vst::VstPluginMainProc EntryPointNamed(const char* name) const override {
    return reinterpret_cast<vst::VstPluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(handle_, name)));
  }

 private:
  HMODULE handle_;
};

}  // namespace

std::unique_ptr<PluginModule> LoadPluginModule(const std::string& path, std::string& error) {
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    // The failure is reported as the numeric system error code from GetLastError, without its
    // text.
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return nullptr;
  }
  return std::make_unique<Win32Module>(handle);
}

std::string ExecutableDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length equal to MAX_PATH means the name was truncated, so that case also falls back to the
  // current directory.
  if (length == 0 || length >= MAX_PATH) return ".";
  std::string full(path, length);
  const size_t slash = full.find_last_of("\\/");
  return slash == std::string::npos ? "." : full.substr(0, slash);
}

const char* DefaultModuleFileName() {
  // The pointer size tells the build's architecture, so a 64-bit host looks for the 64-bit module
  // and a 32-bit host for the 32-bit one.
  return sizeof(void*) == 8 ? "Corvalent_x64.dll" : "Corvalent_x86.dll";
}

bool StderrIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Backup semantics let the call open directories too.
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return identify(a, first) && identify(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The callers report errno's text, as on POSIX.
int ErrnoOfLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      // Every error not listed maps to EACCES, so its message names a permission problem.
      return EACCES;
  }
}

}  // namespace

// Shared for deletion, so that an interrupt can remove the file while it is
// still being written.
int CreateExclusive(const std::string& path) {
  // CREATE_NEW fails when anything already exists at path, as O_EXCL does on POSIX. Read access is
  // requested along with write access.
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOfLastError();
    return -1;
  }
  // _open_osfhandle hands ownership of the handle to the new descriptor, so the handle is closed
  // here only when that conversion failed.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (descriptor < 0) CloseHandle(file);
  return descriptor;
}

void CloseDescriptor(int descriptor) {
  _close(descriptor);
}

std::FILE* StreamOf(int descriptor) {
  return _fdopen(descriptor, "wb");
}

// Windows files have no mode bits to keep; the attributes that matter
// (read-only, hidden) travel with the replacement step itself.
void CopyPermissions(const std::string&, int) {}

std::string FollowLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  char target[MAX_PATH];
  // VOLUME_NAME_DOS asks for a path with a drive letter. A result that fills or exceeds the buffer
  // is treated as failure, and the original path is kept.
  const DWORD length = GetFinalPathNameByHandleA(file, target, MAX_PATH, VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= MAX_PATH) return path;
  // The final path comes as \\?\C:\...; the plain form serves every call here.
  const std::string resolved(target, length);
  // For example, \\?\C:\out\mix.wav becomes C:\out\mix.wav; a path without the prefix is returned
  // as it is.
  return resolved.rfind("\\\\?\\", 0) == 0 ? resolved.substr(4) : resolved;
}

bool MoveOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  errno = ErrnoOfLastError();
  return false;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

namespace {

void (*interruptCleanup)() = nullptr;

BOOL WINAPI EndAfterCleanup(DWORD) {
  interruptCleanup();
  // Returning FALSE passes the event on to the next handler, by default the one that ends the
  // process. The cleanup therefore runs first, and the program then ends as it would have.
  return FALSE;
}

}  // namespace

void CallOnInterrupt(void (*cleanup)()) {
  interruptCleanup = cleanup;
  // The system calls this handler on a thread of its own, not in a signal context.
  SetConsoleCtrlHandler(EndAfterCleanup, TRUE);
}

void ReportOversizeWritesAsErrors() {}

}  // namespace render
