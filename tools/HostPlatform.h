#pragma once
// The few operating-system services the render host needs, one implementation
// per platform.

#include <cstdio>
#include <memory>
#include <string>

#include "framework/vst/VstAbi.h"

namespace render {

// A loaded plug-in module; unloading happens when the object is destroyed.
class PluginModule {
 public:
  virtual ~PluginModule() = default;
  // An exported function by name; null when the module has none.
  virtual vst::VstPluginMainProc EntryPointNamed(const char* name) const = 0;
  // The module's entry point: "VSTPluginMain", or "main" for older modules.
  vst::VstPluginMainProc EntryPoint() const {
    vst::VstPluginMainProc entry = EntryPointNamed("VSTPluginMain");
    return entry != nullptr ? entry : EntryPointNamed("main");
  }
};

// Loads the module file at path; null with a reason in error when it fails.
std::unique_ptr<PluginModule> LoadPluginModule(const std::string& path, std::string& error);

// The path of the running executable, for finding the module built beside it.
std::string ExecutableDirectory();

// The file name of the plug-in module built by this project on this platform.
const char* DefaultModuleFileName();

bool StderrIsTerminal();

// Files, by their native (narrow) paths.
// True when both paths name one existing file, by device and inode (volume
// and file index on Windows), whatever links or spellings lead there.
bool SameFile(const std::string& a, const std::string& b);
bool IsRegularFile(const std::string& path);
// Creates path for writing, failing when anything (a link included) is
// there already; the file's descriptor, or -1 with errno set.
int CreateExclusive(const std::string& path);
void CloseDescriptor(int descriptor);
// The file's C stream, in binary mode; the stream owns the descriptor.
std::FILE* StreamOf(int descriptor);
// Gives the open file the permissions of the file at from, if there is one.
void CopyPermissions(const std::string& from, int descriptor);
// The file a symbolic link at path leads to; path itself otherwise.
std::string FollowLink(const std::string& path);
// Moves from over to, replacing an existing to in one step.
bool MoveOver(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Has cleanup run when the process is interrupted (Ctrl-C, a termination
// request, the terminal closing), which then ends as it would have; a signal
// the program already answers or ignores is left to it. cleanup runs in a
// signal handler on POSIX: async-signal-safe calls only.
void CallOnInterrupt(void (*cleanup)());

// Writes beyond the file-size limit fail with an error instead of ending the
// process, so a partial output can be cleaned up.
void ReportOversizeWritesAsErrors();

}  // namespace render
