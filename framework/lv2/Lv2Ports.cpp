/*
 * Maps a plug-in onto LV2 ports: the port layout from its channel and parameter counts, control
 * port values applied as normalised parameter values, and port symbols derived from parameter
 * names.
 */
#include "framework/lv2/Lv2Ports.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "framework/core/IProcessorBase.h"

Lv2PortLayout Lv2PortLayout::Of(const IProcessorBase& plug) {
  return {static_cast<uint32_t>(plug.NInputs()), static_cast<uint32_t>(plug.NOutputs()),
          static_cast<uint32_t>(plug.NParams())};
}

void ApplyControlValue(IProcessorBase& plug, int paramIndex, float value) {
  const IParameter* parameter = plug.Parameter(paramIndex);
  // The real value is converted by the parameter's own ToNormalized; an index without a parameter
  // is ignored.
  if (parameter == nullptr || !std::isfinite(value)) return;
  plug.SetParameterNormalized(paramIndex, parameter->ToNormalized(value), HostNotice::kNone);
}

bool IsTwoStateSwitch(const IParameter& p) {
  return p.IsIntegerKind() && p.Minimum() == 0.0 && p.Maximum() == 1.0;
}

namespace {

std::string SymbolFromName(const char* name) {
  // A symbol may not be empty or start with a digit.
  const auto first = static_cast<unsigned char>(name[0]);
  // For example "3 Band" gives "p3_band" and an empty name gives "p".
  std::string symbol = first == '\0' || std::isdigit(first) ? "p" : "";
  for (const char* c = name; *c != '\0'; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    symbol.push_back(std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_');
  }
  return symbol;
}

}  // namespace

std::vector<std::string> ControlSymbols(const IProcessorBase& plug) {
  std::vector<std::string> symbols;
  for (int i = 0; i < plug.NParams(); ++i) {
    const IParameter& p = *plug.Parameter(i);
    std::string symbol = SymbolFromName(p.Name());
    if (IsTwoStateSwitch(p)) symbol.append("_on");
    // Only earlier symbols are checked: two parameters named Gain at indices 0 and 4 give "gain"
    // and "gain_4".
    if (std::find(symbols.begin(), symbols.end(), symbol) != symbols.end()) {
      symbol.append("_").append(std::to_string(i));
    }
    symbols.push_back(symbol);
  }
  return symbols;
}
