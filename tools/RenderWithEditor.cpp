#include "tools/RenderWithEditor.h"

#include <cstdio>
#include <thread>

#include "tools/EditorWindow.h"

namespace render {
namespace {

// How often the host idles the editor, as hosts commonly do.
constexpr int kIdlePeriodMs = 15;

}  // namespace

bool RunWithEditor(PluginHost& host, const std::string& title, const std::function<void()>& render,
                   std::string& error) {
  int width = 0;
  int height = 0;
  if (!host.EditorSize(width, height)) {
    error = "the plug-in has no editor";
    return false;
  }
  std::unique_ptr<EditorWindow> window = CreateEditorWindow(width, height, title, error);
  if (!window) return false;
  if (!host.OpenEditor(window->ParentHandle())) {
    error = "the plug-in did not open its editor";
    return false;
  }
  std::thread audio(render);
  while (window->Pump(kIdlePeriodMs)) host.IdleEditor();
  audio.join();
  host.CloseEditor();
  return true;
}

}  // namespace render
