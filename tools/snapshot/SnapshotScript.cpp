/*
 * Reads a snapshot script into SnapshotStep values and replays them one at a time against an
 * EditorSession. ParseSnapshotScript removes comments and blank lines and gives each remaining
 * line to ParseLine. ParseLine matches the first word against kVerbs, then reads the numbers and
 * modifier words that verb takes. Any leftover or unreadable word fails the whole line.
 * RunSnapshotStep sends set steps through the session's name lookup and host automation. Mouse
 * verbs go to the matching editor call, and tick calls the editor's timer count times.
 */
#include "tools/snapshot/SnapshotScript.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "framework/windows/headless/IEditorHeadless.h"
#include "tools/snapshot/EditorSession.h"

namespace {

// Enough for minutes of a real window's timer; more only keeps the tool busy.
constexpr int kMostTicks = 10000;

struct Verb {
  const char* word;
  SnapshotStep::Kind kind;
};

constexpr Verb kVerbs[] = {
    {"set", SnapshotStep::kSet},
    {"press", SnapshotStep::kPress},
    {"drag", SnapshotStep::kDrag},
    {"release", SnapshotStep::kRelease},
    {"double", SnapshotStep::kDoubleClick},
    {"wheel", SnapshotStep::kWheel},
    {"tick", SnapshotStep::kTick},
};

// The whole word must be a base-10 number that fits an int, so "12px" fails. errno is cleared
// first because strtol sets it only on overflow.
bool ReadInt(std::istringstream& in, int* out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

// The whole word must parse, and "inf" or "nan" parse but fail the isfinite test.
bool ReadDouble(std::istringstream& in, double* out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  *out = std::strtod(word.c_str(), &end);
  return *end == '\0' && std::isfinite(*out);
}

// Reads every remaining word, so modifiers must come last and any unknown word fails the line;
// repeats such as "shift shift" are accepted.
bool ReadModifiers(std::istringstream& in, IMouseKeys* keys) {
  std::string word;
  while (in >> word) {
    if (word == "right")
      keys->right = true;
    else if (word == "shift")
      keys->shift = true;
    else if (word == "ctrl")
      keys->ctrl = true;
    else if (word == "alt")
      keys->alt = true;
    else
      return false;
  }
  return true;
}

bool ParseLine(const std::string& line, SnapshotStep* step) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  const Verb* found = nullptr;
  for (const Verb& v : kVerbs) {
    if (verb == v.word) found = &v;
  }
  if (!found) return false;
  step->kind = found->kind;
  switch (step->kind) {
    case SnapshotStep::kSet: {
      std::string rest;
      // The parameter is kept as a single word and resolved only when the step runs, so a name
      // with spaces cannot be given.
      return (in >> step->parameter) && ReadDouble(in, &step->value) && !(in >> rest);
    }
    case SnapshotStep::kTick: {
      std::string rest;
      // A bare "tick" keeps the default count of 1.
      if (!(in >> rest)) return true;
      // The word is read through its own stream, so ReadInt sees only it. Then the final test
      // demands nothing follows; "tick 0" is accepted and runs no ticks.
      std::istringstream count(rest);
      return ReadInt(count, &step->count) && step->count >= 0 && step->count <= kMostTicks &&
             !(in >> rest);
    }
    case SnapshotStep::kWheel:
      // The notch count takes any int, sign included; only tick counts are bounded.
      if (!ReadInt(in, &step->x) || !ReadInt(in, &step->y) || !ReadInt(in, &step->count)) {
        return false;
      }
      return ReadModifiers(in, &step->keys);
    default:
      if (!ReadInt(in, &step->x) || !ReadInt(in, &step->y) || !ReadModifiers(in, &step->keys)) {
        return false;
      }
      // The left button unless the right one is named; a release holds none.
      step->keys.left = !step->keys.right && step->kind != SnapshotStep::kRelease;
      if (step->kind == SnapshotStep::kRelease) step->keys.right = false;
      return true;
  }
}

}  // namespace

bool ParseSnapshotScript(const std::string& script, std::vector<SnapshotStep>* steps,
                         std::string* error) {
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // A '#' anywhere cuts the rest of the line, even inside a word.
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    // Carriage returns count as blank, so CRLF scripts read the same. Skipped lines still advance
    // number, keeping error line numbers true to the file.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    SnapshotStep step;
    if (!ParseLine(line, &step)) {
      *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    // Stored after the comment is cut, and used by main in step error messages.
    step.text = line;
    steps->push_back(step);
  }
  return true;
}

// Only a set step can fail; every editor step reports success.
bool RunSnapshotStep(EditorSession& session, const SnapshotStep& step, std::string* error) {
  IEditorHeadless& editor = session.Editor();
  switch (step.kind) {
    case SnapshotStep::kSet: {
      const int index = session.FindParameter(step.parameter.c_str());
      if (index < 0) {
        *error = "no parameter \"" + step.parameter + "\"";
        return false;
      }
      // Narrowed to float here; the value is not clamped.
      session.SetParameter(index, static_cast<float>(step.value));
      return true;
    }
    case SnapshotStep::kPress:
      editor.PressButton(step.x, step.y, step.keys);
      return true;
    case SnapshotStep::kDrag:
      editor.DispatchMouseDrag(step.x, step.y, step.keys);
      return true;
    case SnapshotStep::kRelease:
      editor.ReleaseButton(step.x, step.y, step.keys);
      return true;
    case SnapshotStep::kDoubleClick:
      editor.DoubleClick(step.x, step.y, step.keys);
      return true;
    case SnapshotStep::kWheel:
      editor.DispatchWheel(step.x, step.y, step.keys, step.count);
      return true;
    case SnapshotStep::kTick:
      for (int i = 0; i < step.count; ++i) editor.TimerTick();
      return true;
  }
  return true;
}
