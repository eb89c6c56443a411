/*
 * Sizes a window from the plug-in's editor, opens the editor inside it, idles it every 15 ms until
 * the window closes, then closes the editor.
 */
#include "tools/RenderWithEditor.h"

#include <cstdio>

#include "tools/EditorWindow.h"

namespace render {
namespace {

// How often the host idles the editor, as hosts commonly do.
constexpr int kIdlePeriodMs = 15;

}  // namespace

bool RunWithEditor(PluginHost& host, const std::string& title, std::string& error) {
  int width = 0;
  int height = 0;
  if (!host.EditorSize(width, height)) {
    error = "the plug-in has no editor";
    return false;
  }
  std::unique_ptr<EditorWindow> window = CreateEditorWindow(width, height, title, error);
  // CreateEditorWindow has already written its reason into error.
  if (!window) return false;
  if (!host.OpenEditor(window->ParentHandle())) {
    error = "the plug-in did not open its editor";
    return false;
  }
  while (window->Pump(kIdlePeriodMs)) host.IdleEditor();
  host.CloseEditor();
  return true;
}

}  // namespace render
