/*
 * Parses corvalent-live's command line against one table of options, which also drives the usage
 * text. Each row holds an option's name, its value placeholder (null for a flag), a help line and
 * a function that stores the value into LiveOptions and says whether it was acceptable.
 * ParseLiveOptions walks argv once, looks each argument's name up in the table, takes the value
 * inline after '=' or from the next argument, and applies it. LiveUsage prints the same rows
 * aligned into a column.
 */
#include "tools/live/LiveOptions.h"

#include <cmath>
#include <cstdlib>

#include "tools/RenderOptions.h"

namespace live {
namespace {

// Accepts only text that strtod consumes entirely and that yields a finite number: "1.5" passes,
// while "1.5s", "inf" and "nan" fail. On empty text strtod leaves end at the terminating '\0', so
// only the empty test rejects it.
bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(value);
}

// An empty value is still stored but reported as bad, so --name= fails.
template <std::string LiveOptions::*Member>
bool StoreText(LiveOptions& o, const std::string& value) {
  o.*Member = value;
  return !value.empty();
}

// The value is ignored; ParseLiveOptions rejects an inline value for a row with a null valueName
// before this runs.
template <bool LiveOptions::*Member>
bool SetFlag(LiveOptions& o, const std::string&) {
  o.*Member = true;
  return true;
}

struct OptionRow {
  const char* name;
  const char* valueName;  // null for a flag
  const char* help;
  bool (*apply)(LiveOptions&, const std::string&);
  // Any outcome other than Run ends parsing at this option and is returned as is.
  LiveParse outcome = LiveParse::Run;
  // What a value must be, where its name alone does not say.
  const char* rule = nullptr;
};

// The row order is also the order of the help text.
const OptionRow kOptions[] = {
    {"--name", "NAME", "the JACK client's name (corvalent-live)",
     StoreText<&LiveOptions::clientName>},
    {"--server", "NAME", "the JACK server to join (the default server)",
     StoreText<&LiveOptions::serverName>},
    {"--connect", nullptr, "wire the system's capture, playback and MIDI ports to ours",
     SetFlag<&LiveOptions::connect>},
    {"--plugin", "MODULE", "VST 2.4 module (default: the Corvalent module beside this program)",
     StoreText<&LiveOptions::pluginPath>},
    {"--load-chunk", "FILE", "restore a state that corvalent-render --save-chunk wrote",
     StoreText<&LiveOptions::loadChunkPath>},
    {"--set", "NAME=VALUE", "set a parameter (name or index) to a normalised value",
     [](LiveOptions& o, const std::string& v) {
       std::pair<std::string, double> setting;
       if (!render::ParseParameterSetting(v, setting)) return false;
       o.settings.push_back(setting);
       return true;
     },
     LiveParse::Run, render::kParameterSettingRule},
    {"--list", nullptr, "list the parameters and stop (no JACK server needed)",
     SetFlag<&LiveOptions::listOnly>},
    {"--no-editor", nullptr, "play without opening the editor's window",
     [](LiveOptions& o, const std::string&) {
       o.editor = false;
       return true;
     }},
    {"--record", "DIR", "record into DIR; DIR/replay.sh --out F.wav renders it again exactly",
     StoreText<&LiveOptions::recordDir>},
    {"--seconds", "S", "stop after S seconds (0: when the window closes or on Ctrl-C)",
     [](LiveOptions& o, const std::string& v) {
       return ParseNumber(v, o.seconds) && o.seconds >= 0;
     }},
    {"--bypass", nullptr, "pass the input through without the plug-in: the machine's xruns",
     SetFlag<&LiveOptions::bypass>},
    {"--version", nullptr, "print the version and stop",
     [](LiveOptions&, const std::string&) { return true; }, LiveParse::ShowVersion},
    {"--help", nullptr, "this text", [](LiveOptions&, const std::string&) { return true; },
     LiveParse::ShowHelp},
};

}  // namespace

LiveParse ParseLiveOptions(int argc, char** argv, LiveOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    // Only an argument starting with -- can carry an inline value, and it splits at the first '=',
    // so --set=gain=0.5 gives the name --set and the value gain=0.5.
    const bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    const std::string name =
        argument == "-h" ? "--help" : argument.substr(0, inlineValue ? equals : argument.size());
    const OptionRow* row = nullptr;
    // The names in the table are distinct, so at most one row matches even though the loop does
    // not stop early.
    for (const OptionRow& candidate : kOptions) {
      if (name == candidate.name) row = &candidate;
    }
    if (row == nullptr) {
      error = "unknown option " + argument + "; try --help";
      return LiveParse::Error;
    }
    std::string value;
    if (row->valueName == nullptr && inlineValue) {
      error = name + " takes no value";
      return LiveParse::Error;
    }
    if (row->valueName != nullptr) {
      if (inlineValue) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is consumed as the value even when it starts with --, so --name --help
        // names the client --help.
        value = argv[++i];
      } else {
        error = name + " needs a value: " + row->valueName;
        return LiveParse::Error;
      }
    }
    // The row's rule, where it has one, names the expected form; otherwise the placeholder does:
    // --seconds=-1 reports "expected S".
    if (!row->apply(options, value)) {
      error = "bad value for " + name + ": '" + value + "' (expected " +
              (row->rule != nullptr ? row->rule : row->valueName) + ")";
      return LiveParse::Error;
    }
    // --help and --version return at once, so later arguments, even unknown ones, are not checked.
    if (row->outcome != LiveParse::Run) return row->outcome;
  }
  // Checked after every option is read, so the order of --bypass and --record on the line does not
  // matter.
  if (options.bypass && !options.recordDir.empty()) {
    error = "--bypass plays without the plug-in: there is nothing to --record";
    return LiveParse::Error;
  }
  return LiveParse::Run;
}

std::string LiveUsage() {
  // A head shorter than 24 characters is padded to this column; a longer head gets a single space
  // before its help.
  constexpr size_t kHelpColumn = 24;
  std::string text =
      "usage: corvalent-live [options]\n"
      "Plays the pedal live on a JACK server: two audio inputs (in_1, in_2), two outputs\n"
      "(out_1, out_2) and a MIDI input (midi_in) for control changes, with the pedal's editor\n"
      "in a window. Stops when the window is closed or on Ctrl-C, then reports xruns and load.\n";
  for (const OptionRow& row : kOptions) {
    std::string head = std::string("  ") + row.name;
    if (row.valueName != nullptr) head += std::string(" ") + row.valueName;
    text += head + std::string(head.size() < kHelpColumn ? kHelpColumn - head.size() : 1, ' ') +
            row.help + "\n";
  }
  text += "Exit status: 0 played, 1 failed, 2 bad command line, 3 no JACK server running.\n";
  return text;
}

}  // namespace live
