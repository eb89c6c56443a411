/*
 * Turns the command line into RenderOptions through one table, kOptions, whose rows give each
 * option's spellings, value name, help text, parser and rule. ParseRenderOptions looks each
 * argument up in the table, takes its value after '=' or from the next argument, and passes it to
 * the row's apply function, which writes into the options and reports whether the value was
 * acceptable. On refusal, the row's rule (or its value name) goes into the error text. UsageText
 * walks the same rows to write the help, so one new row adds both parsing and its documentation.
 * The small Parse helpers share ParseNumber and Split for every numeric and colon-separated value.
 */
#include "tools/RenderOptions.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

namespace render {
namespace {

// Text passes only when strtod consumes all of it and the result is finite: "1.5" passes, "1.5x"
// stops at 'x' and fails, and "inf" or "nan" parse but fail isfinite. Empty text is refused first,
// because strtod would report 0 with end already on the terminator.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

bool ParseInteger(const std::string& text, int& value) {
  double number = 0.0;
  // Range and wholeness are checked on the double before the cast, so the conversion only sees
  // values an int holds: "3.0" gives 3, while "3.5" and "1e10" are refused.
  if (!ParseNumber(text, number) || number < -2147483648.0 || number > 2147483647.0 ||
      number != std::floor(number)) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // getline yields no field after a trailing separator, so one empty part is added: "0:1:2:" gives
  // four parts with the last empty, which ParseNumber then refuses. Empty text gives no parts at
  // all.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// "NAME=A:B:T0:T1" into a name and four numbers.
bool ParseRampText(const std::string& text, std::string& name, double values[4]) {
  // The last '=' splits the name from the numbers, so a name may itself contain '='; a leading '='
  // leaves no name and is refused.
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) return false;
  name = text.substr(0, equals);
  const std::vector<std::string> parts = Split(text.substr(equals + 1), ':');
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!ParseNumber(parts[static_cast<size_t>(i)], values[i])) return false;
  }
  // Times must be non-negative and ordered, equal times allowed; the ranges of A and B are left to
  // each caller, which checks them in its own units.
  return values[2] >= 0.0 && values[3] >= values[2];
}

// Both the controller number and its value are 7-bit MIDI data bytes, 0 to 127.
bool ValidController(int controller, int value) {
  return controller >= 0 && controller < 128 && value >= 0 && value < 128;
}

// Normalised parameter values; the plug-in would clamp anything else.
bool Normalised(double value) {
  return value >= 0.0 && value <= 1.0;
}

bool ParseSet(RenderOptions& o, const std::string& value) {
  std::pair<std::string, double> setting;
  // Shares ParseParameterSetting, so this --set accepts exactly the text the public function
  // accepts.
  if (!ParseParameterSetting(value, setting)) return false;
  o.settings.push_back(setting);
  return true;
}

bool ParseRamp(RenderOptions& o, const std::string& value) {
  ParameterRamp ramp;
  double numbers[4];
  // The name is written into the local ramp before these checks; a refused ramp is dropped, so
  // o.ramps only grows on success.
  if (!ParseRampText(value, ramp.parameter, numbers) || !Normalised(numbers[0]) ||
      !Normalised(numbers[1])) {
    return false;
  }
  ramp.from = numbers[0];
  ramp.to = numbers[1];
  ramp.startSeconds = numbers[2];
  ramp.endSeconds = numbers[3];
  o.ramps.push_back(ramp);
  return true;
}

bool ParseControlChange(RenderOptions& o, const std::string& value) {
  const std::vector<std::string> parts = Split(value, ':');
  ControllerRamp cc;
  // The fields are parsed in one short-circuit expression, so the first failure skips the rest;
  // without a fourth field the channel keeps its default 0. "1.5:74:100:2" gives start 1.5 s,
  // controller 74, value 100, channel 2.
  const bool ok = (parts.size() == 3 || parts.size() == 4) &&
                  ParseNumber(parts[0], cc.startSeconds) && cc.startSeconds >= 0.0 &&
                  ParseInteger(parts[1], cc.controller) && ParseInteger(parts[2], cc.from) &&
                  (parts.size() == 3 || ParseInteger(parts[3], cc.channel)) &&
                  ValidController(cc.controller, cc.from) && cc.channel >= 0 && cc.channel < 16;
  // A single change is stored as a ramp with equal values and equal times, as ControllerRamp
  // describes.
  cc.to = cc.from;
  cc.endSeconds = cc.startSeconds;
  if (ok) o.controllers.push_back(cc);
  return ok;
}

bool ParseControllerRamp(RenderOptions& o, const std::string& value) {
  std::string controller;
  double numbers[4];
  ControllerRamp cc;
  // Here the text before '=' is the controller number, so it must be an integer.
  if (!ParseRampText(value, controller, numbers) || !ParseInteger(controller, cc.controller)) {
    return false;
  }
  // Values must be whole and within 127 either way before the int casts; "64.5" is refused here,
  // and "-3" passes here but ValidController refuses it below.
  if (numbers[0] != std::floor(numbers[0]) || numbers[1] != std::floor(numbers[1]) ||
      std::fabs(numbers[0]) > 127.0 || std::fabs(numbers[1]) > 127.0) {
    return false;
  }
  cc.from = static_cast<int>(numbers[0]);
  cc.to = static_cast<int>(numbers[1]);
  cc.startSeconds = numbers[2];
  cc.endSeconds = numbers[3];
  if (!ValidController(cc.controller, cc.from) || !ValidController(cc.controller, cc.to)) {
    return false;
  }
  o.controllers.push_back(cc);
  return true;
}

bool ParseRate(RenderOptions& o, const std::string& value) {
  // The rate is stored before its range is checked; a refusal ends the whole parse with an error.
  return ParseNumber(value, o.raw.sampleRate) && o.raw.sampleRate >= kLowestSampleRate &&
         o.raw.sampleRate <= kHighestSampleRate;
}

bool ParseBits(RenderOptions& o, const std::string& value) {
  // Only these exact spellings are accepted; "16.0" or "32" are refused.
  if (value == "16") {
    o.bits = SampleBits::Pcm16;
  } else if (value == "24") {
    o.bits = SampleBits::Pcm24;
  } else if (value == "32f") {
    o.bits = SampleBits::Float32;
  } else {
    return false;
  }
  return true;
}

bool ParseProcessKind(RenderOptions& o, const std::string& value) {
  if (value == "replacing") {
    o.processKind = ProcessKind::Replacing;
  } else if (value == "accumulate") {
    o.processKind = ProcessKind::Accumulating;
  } else if (value == "double") {
    o.processKind = ProcessKind::Double;
  } else {
    return false;
  }
  return true;
}

// One instance per string member lets each row name its own field; an empty value is stored but
// refused, which ends the parse.
template <std::string RenderOptions::*Member>
bool StoreText(RenderOptions& o, const std::string& value) {
  o.*Member = value;
  return !value.empty();
}

template <bool RenderOptions::*Member>
bool SetFlag(RenderOptions& o, const std::string&) {
  o.*Member = true;
  return true;
}

// Help and version rows use this; their effect is the row's outcome, not a stored value.
bool Accept(RenderOptions&, const std::string&) {
  return true;
}

// One row per option. A row without a value name is a flag. `outcome` ends
// the parse at once (help, version). A file option is given once at most.
struct OptionRow {
  const char* name;
  const char* valueName;
  const char* help;
  // Writes the value into the options and returns false to have ParseRenderOptions report a bad
  // value; flag rows receive an empty string.
  bool (*apply)(RenderOptions&, const std::string&);
  ParseOutcome outcome = ParseOutcome::Render;
  // Matched exactly; it cannot take an inline value, since only arguments starting with "--" are
  // split at '='.
  const char* shortName = nullptr;
  // Enforced through a set of row addresses, so both spellings of one row count together.
  bool once = false;
  // What a value must be, where its name alone does not say, so that a
  // refusal names the rule broken.
  const char* rule = nullptr;
};

// Rows are aggregate-initialised in field order: name, valueName, help, apply, then outcome,
// shortName, once and rule where given. Their order is the usage text's order, and FindOption
// returns the first matching row.
const OptionRow kOptions[] = {
    {"--plugin", "MODULE",
     "VST 2.4 module to load (default: the Corvalent module beside this program)",
     StoreText<&RenderOptions::pluginPath>, ParseOutcome::Render, nullptr, true},
    {"--in", "FILE", "input audio (default: the built-in guitar riff)",
     StoreText<&RenderOptions::inputPath>, ParseOutcome::Render, nullptr, true},
    {"--out", "FILE",
     "output audio; the extension picks the format (below). Written to a new temporary file "
     "beside it and moved into place only when the render succeeded; an existing file keeps "
     "its permissions, a link keeps leading to the file it names",
     StoreText<&RenderOptions::outputPath>, ParseOutcome::Render, nullptr, true},
    {"--bits", "16|24|32f",
     "output sample format (default: the input's; float for the demo riff and raw input). "
     "FLAC holds at most 24 bits; not for Ogg or headerless output, whose format is fixed",
     ParseBits},
    {"--pcm16", nullptr, "the same as --bits 16",
     [](RenderOptions& o, const std::string&) { return ParseBits(o, "16"); }},
    {"--list", nullptr, "list parameters (kind, value, display), programs and channels, then stop",
     SetFlag<&RenderOptions::listOnly>},
    {"--set", "NAME=VALUE",
     "set a parameter (name or index) to a normalised value before the render", ParseSet,
     ParseOutcome::Render, nullptr, false, kParameterSettingRule},
    {"--program", "N", "select program N before rendering",
     [](RenderOptions& o, const std::string& v) {
       // Negatives are refused, so a given program is never below 0, unlike the default -1.
       return ParseInteger(v, o.program) && o.program >= 0;
     },
     ParseOutcome::Render, nullptr, false, "N, a program number from 0"},
    {"--ramp", "NAME=A:B:T0:T1",
     "move a parameter from A to B between T0 and T1 seconds; ramps reach the plug-in at "
     "least every 32 frames, whatever --block is",
     ParseRamp, ParseOutcome::Render, nullptr, false,
     "NAME=A:B:T0:T1, A and B from 0 to 1, 0 <= T0 <= T1"},
    {"--cc", "T:CC:V[:CH]", "send control change CC with value V at T seconds (channel 0-15)",
     ParseControlChange, ParseOutcome::Render, nullptr, false,
     "T:CC:V[:CH], T >= 0, CC and V from 0 to 127, CH from 0 to 15"},
    {"--cc-ramp", "CC=A:B:T0:T1",
     "sweep controller CC from value A to B between T0 and T1 seconds, every 32 frames at "
     "least",
     ParseControllerRamp, ParseOutcome::Render, nullptr, false,
     "CC=A:B:T0:T1, CC, A and B from 0 to 127, 0 <= T0 <= T1"},
    {"--automation", "FILE",
     "replay parameter steps and control changes at exact frames, one a line: 'FRAME INDEX "
     "VALUE' or 'FRAME cc CONTROLLER VALUE [CHANNEL]' (what corvalent-live --record writes); "
     "parameter steps must start a block of --block frames",
     StoreText<&RenderOptions::automationPath>, ParseOutcome::Render, nullptr, true},
    {"--load-chunk", "FILE",
     "restore the plug-in state from a chunk file; a state the plug-in refuses ends the render",
     StoreText<&RenderOptions::loadChunkPath>, ParseOutcome::Render, nullptr, true},
    {"--save-chunk", "FILE",
     "save the plug-in state after the render; written like --out, and moved into place "
     "before it",
     StoreText<&RenderOptions::saveChunkPath>, ParseOutcome::Render, nullptr, true},
    {"--bank", nullptr, "exchange whole-bank chunks instead of program chunks",
     SetFlag<&RenderOptions::bankChunk>},
    {"--rate", "HZ", "sample rate of the demo riff and of raw input, 8000 to 384000 (48000)",
     ParseRate, ParseOutcome::Render, nullptr, false, "HZ from 8000 to 384000"},
    {"--channels", "N", "channel count of raw input files, 1 to 64 (2)",
     [](RenderOptions& o, const std::string& v) {
       return ParseInteger(v, o.raw.channels) && o.raw.channels >= 1 && o.raw.channels <= 64;
     },
     ParseOutcome::Render, nullptr, false, "N from 1 to 64"},
    {"--block", "N", "frames per processing call, 1 to 65536 (512)",
     [](RenderOptions& o, const std::string& v) {
       // These bounds also appear in the help and rule strings of the same row; a change must
       // update all three.
       return ParseInteger(v, o.blockSize) && o.blockSize >= 1 && o.blockSize <= 65536;
     },
     ParseOutcome::Render, nullptr, false, "N from 1 to 65536"},
    {"--tail", "SECONDS", "silence appended after the input, up to 3600 (0)",
     [](RenderOptions& o, const std::string& v) {
       return ParseNumber(v, o.tailSeconds) && o.tailSeconds >= 0.0 && o.tailSeconds <= 3600.0;
     },
     ParseOutcome::Render, nullptr, false, "SECONDS from 0 to 3600"},
    {"--process", "KIND", "replacing (default), accumulate or double", ParseProcessKind,
     ParseOutcome::Render, nullptr, false, "replacing, accumulate or double"},
    {"--host-product", "TEXT", "product string this host reports to the plug-in",
     [](RenderOptions& o, const std::string& v) {
       // Any text is accepted, even an empty one, unlike the StoreText rows.
       o.productString = v;
       return true;
     }},
    {"--quiet", nullptr, "no progress bar and no summary", SetFlag<&RenderOptions::quiet>},
    {"--editor", nullptr,
     "open the plug-in's editor in a window first; once the window is closed the file renders "
     "with the settings the user left (as fixed settings, not changes over time), and the "
     "summary lists the parameters the editor changed",
     SetFlag<&RenderOptions::editor>},
    {"--version", nullptr, "print the version and stop", Accept, ParseOutcome::ShowVersion},
    {"--help", nullptr, "this text", Accept, ParseOutcome::ShowHelp, "-h"},
};

const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name || (row.shortName != nullptr && name == row.shortName)) return &row;
  }
  return nullptr;
}

// Wraps help text into the column after the option names.
void AppendWrapped(std::string& out, const std::string& text, size_t indent, size_t width) {
  // Splitting on whitespace drops the help text's own spacing and line breaks.
  std::istringstream words(text);
  std::string word;
  size_t column = indent;
  bool first = true;
  while (words >> word) {
    // A word that would pass width starts a new indented line: at indent 26 and width 92, a
    // 12-letter word at column 80 needs 80 + 1 + 12 = 93 and wraps. A word longer than the whole
    // column still goes on a line of its own.
    if (!first && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      first = true;
    }
    if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  // Every call ends its text with a newline, even for empty text.
  out += '\n';
}

}  // namespace

std::string UsageText() {
  constexpr size_t kHelpColumn = 26;
  constexpr size_t kWidth = 92;
  std::string text = "usage: corvalent-render [--in IN.wav] --out OUT.wav [options]\n";
  for (const OptionRow& row : kOptions) {
    std::string head = "  ";
    if (row.shortName != nullptr) head.append(row.shortName).append(", ");
    head += row.name;
    if (row.valueName != nullptr) head += std::string(" ") + row.valueName;
    text += head;
    // A head with no room for a space before column 26 puts its help on the next line; otherwise
    // it is padded to the column, so "  --ramp NAME=A:B:T0:T1", 23 characters, gets 3 spaces.
    if (head.size() + 1 > kHelpColumn) {
      text += "\n" + std::string(kHelpColumn, ' ');
    } else {
      text += std::string(kHelpColumn - head.size(), ' ');
    }
    AppendWrapped(text, row.help, kHelpColumn, kWidth);
  }
  text += "Output formats of this build: ";
  // Indent 30 is the length of the "Output formats of this build: " prefix, so wrapped formats
  // line up under the first.
  AppendWrapped(text, FormatList(), 30, kWidth);
  text +=
      "Values for --set and --ramp are normalised, 0 to 1. Options take their value as the\n"
      "next argument or after '=' (--block=64).\n"
      "Exit status: 0 rendered (warnings may have been printed), 1 the render failed or was\n"
      "refused (nothing written), 2 bad command line: an unknown option, value, output format,\n"
      "parameter name or program number.\n";
  return text;
}

ParseOutcome ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  // Holds only rows with once set, so repeatable options such as --set never enter it.
  std::set<const OptionRow*> given;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    // Only arguments starting with "--" are split, at the first '=': "--set=gain=0.5" gives name
    // "--set" and value "gain=0.5", while "-h=x" stays whole and is reported unknown.
    const bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    const std::string name = inlineValue ? argument.substr(0, equals) : argument;
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      // A dash-led argument is reported as an unknown option, anything else as a stray argument.
      error = (argument.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") +
              argument + "; try --help";
      return ParseOutcome::Error;
    }
    if (row->once && !given.insert(row).second) {
      error = name + " is given twice; give it once";
      return ParseOutcome::Error;
    }
    std::string value;
    if (row->valueName == nullptr) {
      if (inlineValue) {
        error = name + " takes no value";
        return ParseOutcome::Error;
      }
    } else if (inlineValue) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken even when it starts with '-', so "--in --quiet" reads a file
      // named --quiet.
      value = argv[++i];
    } else {
      error = name + " needs a value: " + row->valueName;
      return ParseOutcome::Error;
    }
    if (!row->apply(options, value)) {
      error = "bad value for " + name + ": '" + value + "' (expected " +
              (row->rule != nullptr ? row->rule : row->valueName) + ")";
      return ParseOutcome::Error;
    }
    // Help and version return at once, without reading the remaining arguments or requiring --out.
    if (row->outcome != ParseOutcome::Render) return row->outcome;
  }
  // A listing writes no audio, so the --out and format checks are skipped.
  if (options.listOnly) return ParseOutcome::Render;
  if (options.outputPath.empty()) {
    error = "--out is required; try --help";
    return ParseOutcome::Error;
  }
  // KnownOutputFormat writes its own message into error when it refuses.
  if (!KnownOutputFormat(options.outputPath, error)) return ParseOutcome::Error;
  // Only reached when --bits or --pcm16 changed bits from FollowInput.
  if (options.bits != SampleBits::FollowInput && FixedSampleFormat(options.outputPath)) {
    error = "--bits does not apply to " + options.outputPath + ": its sample format is fixed";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Render;
}

bool ParseParameterSetting(const std::string& text, std::pair<std::string, double>& setting) {
  // The same last-'=' split as ramps: a name may contain '=', and an empty name is refused.
  // "3=0.25" keeps "3" as text; whether it is a name or an index is not decided here.
  const size_t equals = text.rfind('=');
  double number = 0.0;
  if (equals == std::string::npos || equals == 0 || !ParseNumber(text.substr(equals + 1), number) ||
      !Normalised(number)) {
    return false;
  }
  setting = {text.substr(0, equals), number};
  return true;
}

}  // namespace render
