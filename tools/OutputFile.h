#pragma once
// An output written to a fresh temporary file beside its destination and
// moved into place only when everything succeeded: a failed or interrupted
// render leaves no fragment behind and an existing destination untouched.
// The temporary file is created exclusively under an unpredictable short
// name, so nothing placed there beforehand (a link) is written through; an
// existing destination keeps its permissions, and a link as destination keeps
// leading to the file it names.

#include <string>

namespace render {

class OutputFile {
 public:
  explicit OutputFile(const std::string& destination);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; false with error naming the destination.
  bool Create(std::string& error);
  // The temporary file's descriptor, for the caller to write and close; -1
  // once taken. An untaken one is closed with the object.
  int TakeDescriptor();
  // Moves the temporary file over the destination.
  bool Commit(std::string& error);

 private:
  std::string named_;  // as the user gave it, for messages
  std::string destination_;
  std::string temporary_;
  int descriptor_ = -1;
  int slot_ = -1;
};

}  // namespace render
