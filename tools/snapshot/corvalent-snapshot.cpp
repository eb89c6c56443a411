// corvalent-snapshot: draws the effect's editor without a window, after a
// script of mouse steps and parameter changes, into PNG files.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/editor/IEditorRaster.h"
#include "tools/snapshot/EditorSession.h"
#include "tools/snapshot/SnapshotPng.h"
#include "tools/snapshot/SnapshotScript.h"

namespace {

// Printed only when "--help" is the single argument; with other arguments it reaches
// ParseArguments and is rejected as an unknown option.
constexpr const char* kUsage =
    "usage: corvalent-snapshot --out FILE.png [--script FILE|-] [--each]\n"
    "\n"
    "Draws the editor as it first opens, then runs the script's steps and writes\n"
    "the editor's surface to FILE.png. With --each it writes FILE-01.png,\n"
    "FILE-02.png, ... after every step instead. Script steps, one a line\n"
    "('#' starts a comment; positions are editor pixels):\n"
    "  set <parameter> <value>            host automation, normalised; name or index\n"
    "                                     (the first of a name: \"Pitch\" is the pedal, 6 the "
    "switch)\n"
    "  press <x> <y> [right] [shift] [ctrl] [alt]\n"
    "  drag <x> <y> [modifiers]           move with the button held\n"
    "  release <x> <y> [modifiers]        after a frame when no tick came since the press\n"
    "  double <x> <y> [modifiers]         a double click's second press\n"
    "  wheel <x> <y> <notches> [modifiers]\n"
    "  tick [n]                           n timer ticks (0 to 10000, default 1); the surface\n"
    "                                     changes only here and in the frame before such a\n"
    "                                     release\n"
    "Exit status: 0 written, 1 the script or a file failed, 2 bad command line.\n";

struct Options {
  std::string out;
  // Left empty when --script is not given, which gives no steps, so only the first frame is
  // written.
  std::string script;
  bool each = false;
};

// The last dot counts only if no slash follows it, so "shots.v2/out" fails, while "a/Shot.PNG"
// passes once the extension is lowercased.
bool IsPngName(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png";
}

// False with a one-line reason in error.
bool ParseArguments(int argc, char** argv, Options* options, std::string* error) {
  // Options may come in any order, and a repeated --out or --script keeps the last value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--each") {
      options->each = true;
    } else if (arg == "--out" || arg == "--script") {
      if (i + 1 == argc) {
        *error = arg + " needs a value";
        return false;
      }
      (arg == "--out" ? options->out : options->script) = argv[++i];
    } else {
      *error = (arg.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
      return false;
    }
  }
  if (options->out.empty()) {
    *error = "--out is required";
    return false;
  }
  if (!IsPngName(options->out)) {
    *error = "--out " + options->out + ": the snapshot is a PNG file; name it .png";
    return false;
  }
  return true;
}

bool ReadScript(const std::string& path, std::string* text) {
  // No script path leaves text empty and still succeeds.
  if (path.empty()) return true;
  std::stringstream buffer;
  if (path == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::error_code error;
    // The error_code form does not throw; on error it returns false, and the open check below
    // decides.
    if (std::filesystem::is_directory(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    buffer << file.rdbuf();
  }
  *text = buffer.str();
  return true;
}

// FILE.png -> FILE-07.png
std::string StepFileName(const std::string& out, size_t step) {
  const size_t dot = out.rfind('.');
  const size_t slash = out.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  char number[32];
  std::snprintf(number, sizeof number, "-%02zu", step);
  return hasExtension ? out.substr(0, dot) + number + out.substr(dot) : out + number;
}

// Reports its own failure on stderr, so callers only need to return 1.
bool Write(EditorSession& session, const std::string& path) {
  IEditorRaster& editor = session.Editor();
  // The size comes from the same editor whose dimensions sized the Pixels buffer.
  if (WriteSnapshotPng(path.c_str(), editor.Width(), editor.Height(), session.Pixels())) {
    return true;
  }
  std::cerr << "corvalent-snapshot: cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage;
    return 0;
  }
  Options options;
  std::string error;
  if (!ParseArguments(argc, argv, &options, &error)) {
    std::cerr << "corvalent-snapshot: " << error << "; try --help\n";
    return 2;
  }
  std::string text;
  if (!ReadScript(options.script, &text)) {
    std::cerr << "corvalent-snapshot: cannot read the script " << options.script << "\n";
    return 1;
  }
  std::vector<SnapshotStep> steps;
  if (!ParseSnapshotScript(text, &steps, &error)) {
    std::cerr << "corvalent-snapshot: " << options.script << ": " << error << "\n";
    return 1;
  }

  // Built only after the whole script has parsed, so a bad script never opens the effect.
  EditorSession session;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!RunSnapshotStep(session, steps[i], &error)) {
      std::cerr << "corvalent-snapshot: step " << i + 1 << " (" << steps[i].text << "): " << error
                << "\n";
      return 1;
    }
    // Step i writes file number i + 1, so the first step gives FILE-01.png.
    if (options.each && !Write(session, StepFileName(options.out, i + 1))) return 1;
  }
  // With --each and no steps, the plain FILE.png of the first frame is still written, so every
  // successful run writes at least one file.
  if (!options.each || steps.empty()) return Write(session, options.out) ? 0 : 1;
  return 0;
}
