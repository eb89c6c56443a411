#include "tools/EditorWindow.h"

namespace render {

// The Windows build has no editor window of its own yet.
std::unique_ptr<EditorWindow> CreateEditorWindow(int, int, const std::string&, std::string& error) {
  error = "--editor needs a window system this build does not have";
  return nullptr;
}

}  // namespace render
