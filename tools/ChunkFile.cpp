/*
 * Reads a state chunk whole into memory and writes one to a descriptor that was already created;
 * both report failure through an error string. WriteChunkFile closes the descriptor on every path
 * and leaves the move into place to the caller.
 */
#include "tools/ChunkFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/HostPlatform.h"

namespace render {

bool ReadChunkFile(const std::string& path, std::vector<char>& bytes, std::string& error) {
  if (!IsRegularFile(path)) {
    error = path + ": no such file (or not a regular file)";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  // The size comes from seeking to the end. A failed seek, a size of zero or a size over the limit
  // all end in the same message.
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size > 0 && size <= kLargestChunkBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) error = path + ": not a state chunk (empty, unreadable or over 64 MB)";
  return ok;
}

bool WriteChunkFile(int descriptor, const std::vector<char>& bytes, std::string& error) {
  std::FILE* file = StreamOf(descriptor);
  if (file == nullptr) {
    error = std::string("cannot write the state chunk: ") + std::strerror(errno);
    CloseDescriptor(descriptor);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is evaluated before the write result is tested, so the stream and its descriptor are
  // released even after a short write.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = std::string("cannot write the state chunk: ") + std::strerror(errno);
  return ok;
}

}  // namespace render
