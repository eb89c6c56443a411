#include "tools/OutputFile.h"

#include <utility>

#include "tools/HostPlatform.h"

namespace render {

// In the destination's folder, so the final move never crosses devices.
OutputFile::OutputFile(std::string destination)
    : destination_(std::move(destination)),
      temporary_(destination_ + "." + std::to_string(ProcessId()) + ".partial") {}

OutputFile::~OutputFile() {
  if (!committed_) RemoveFile(temporary_);
}

bool OutputFile::Commit(std::string& error) {
  if (!MoveOver(temporary_, destination_)) {
    error = "cannot move the finished output to " + destination_;
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace render
