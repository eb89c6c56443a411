#pragma once
// An output written under a temporary name beside its destination and moved
// into place only when everything succeeded: a failed render leaves no
// fragment behind and an existing destination untouched.

#include <string>

namespace render {

class OutputFile {
 public:
  explicit OutputFile(std::string destination);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& TemporaryPath() const { return temporary_; }
  // Moves the temporary file over the destination.
  bool Commit(std::string& error);

 private:
  std::string destination_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace render
