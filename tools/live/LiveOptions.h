#pragma once
// The command line of corvalent-live.

#include <string>
#include <utility>
#include <vector>

namespace live {

struct LiveOptions {
  std::string clientName = "corvalent-live";
  std::string serverName;  // empty: JACK's default server
  std::string pluginPath;  // empty: the module built beside the executable
  std::string loadChunkPath;
  std::vector<std::pair<std::string, double>> settings;
  std::string recordDir;
  double seconds = 0.0;  // 0: until the window is closed or the program interrupted
  bool connect = false;
  bool listOnly = false;
  bool editor = true;
  bool bypass = false;
};

enum class LiveParse { Run, ShowHelp, ShowVersion, Error };

// Error: a one-line message in error.
LiveParse ParseLiveOptions(int argc, char** argv, LiveOptions& options, std::string& error);

std::string LiveUsage();

// Exit statuses besides 0 (played) and 1 (failed).
constexpr int kExitBadCommandLine = 2;
constexpr int kExitNoServer = 3;

}  // namespace live
