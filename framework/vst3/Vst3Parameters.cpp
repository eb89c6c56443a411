/*
 * Maps the host's VST 3 parameter IDs and normalized values onto the plug's own parameters. IDs
 * 0..NParams-1 are the plug parameters, in order. Each MIDI controller that the description marks
 * as used becomes a hidden parameter at kFirstControllerId plus its controller number. List
 * parameters (those with stretches) and integer parameters are presented to the host as stepped
 * values, while the rest pass through as clamped 0..1 values. Text conversions follow the same
 * three cases, and CopyToUtf16 writes the resulting text into host buffers.
 */
#include "framework/vst3/Vst3Parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A String128, the longest text hosts exchange.
constexpr int kTextCapacity = 128;

}  // namespace

Vst3Parameters::Vst3Parameters(const IProcessorBase& plug, const Vst3Description& description)
    : plug_(plug), plugParams_(plug.NParams()) {
  // Controllers are collected in ascending order. None are collected if controllerUsed is null.
  for (int controller = 0; controller < 128; ++controller) {
    if (description.controllerUsed != nullptr && description.controllerUsed(controller)) {
      controllers_.push_back(controller);
    }
  }
}

int Vst3Parameters::ControllerOf(vst3::ParamID id) {
  // Returns -1 for any ID outside the 128 controller slots.
  return id >= kFirstControllerId && id < kFirstControllerId + 128
             ? static_cast<int>(id - kFirstControllerId)
             : -1;
}

bool Vst3Parameters::Exists(vst3::ParamID id) const {
  if (IsPlugParameter(id)) return true;
  const int controller = ControllerOf(id);
  for (int c : controllers_) {
    if (c == controller) return true;
  }
  return false;
}

const IParameter* Vst3Parameters::ListParameter(vst3::ParamID id) const {
  // Only plug parameters with at least one stretch count as lists.
  const IParameter* p = IsPlugParameter(id) ? plug_.Parameter(static_cast<int>(id)) : nullptr;
  return p != nullptr && p->StretchCount() > 0 ? p : nullptr;
}

int Vst3Parameters::StepOf(double hostValue, int steps) {
  // The value is clamped to 0..1 and scaled to steps+1 equal bins, with 1.0 folded into the last
  // one. For example, 0.5 with 3 steps gives 2, and 1.0 gives 4, which is capped to 3.
  const double v = hostValue > 0.0 ? (hostValue < 1.0 ? hostValue : 1.0) : 0.0;
  const int step = static_cast<int>(v * (steps + 1));
  return step < steps ? step : steps;
}

int Vst3Parameters::StepCount(vst3::ParamID id) const {
  if (const IParameter* list = ListParameter(id)) return list->StretchCount() - 1;
  const IParameter* p = IsPlugParameter(id) ? plug_.Parameter(static_cast<int>(id)) : nullptr;
  if (p == nullptr || !p->IsIntegerKind()) return 0;
  // The step count is the range divided by the step, rounded. For example, min 0, max 10 and step
  // 2 give 5 steps. Continuous parameters report 0.
  return static_cast<int>(std::lround((p->Maximum() - p->Minimum()) / p->Step()));
}

bool Vst3Parameters::Info(int position, vst3::ParameterInfo* info) const {
  if (info == nullptr || position < 0 || position >= Count()) return false;
  std::memset(info, 0, sizeof *info);
  if (position >= plugParams_) {
    // Positions past the plug parameters index controllers_ in order. Controller 7 appears as
    // "MIDI CC 7", hidden from the host's parameter lists.
    const int controller = controllers_[static_cast<size_t>(position - plugParams_)];
    info->id = kFirstControllerId + static_cast<vst3::ParamID>(controller);
    char title[32];
    std::snprintf(title, sizeof title, "MIDI CC %d", controller);
    CopyToUtf16(title, info->title, 128);
    CopyToUtf16(title, info->shortTitle, 128);
    info->flags = vst3::kIsHidden;
    return true;
  }
  const IParameter* p = plug_.Parameter(position);
  if (p == nullptr) return false;
  info->id = static_cast<vst3::ParamID>(position);
  CopyToUtf16(p->Name(), info->title, 128);
  CopyToUtf16(p->Name(), info->shortTitle, 128);
  CopyToUtf16(p->Label(), info->units, 128);
  info->stepCount = StepCount(info->id);
  info->flags = vst3::kCanAutomate | (IsList(info->id) ? vst3::kIsList : 0);
  if (IsList(info->id)) {
    // A list default becomes its entry index over stepCount. For example, the second of 3 entries
    // gives 1/2.
    info->defaultNormalizedValue =
        static_cast<double>(p->StretchOf(p->ToNormalized(p->DefaultValue()))) / info->stepCount;
  } else {
    info->defaultNormalizedValue = p->ToNormalized(p->DefaultValue());
  }
  return true;
}

double Vst3Parameters::ToCore(vst3::ParamID id, double hostValue) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  if (p == nullptr) return 0.0;
  const int steps = StepCount(id);
  // A list maps its chosen entry back to the core's own normalized value for that stretch.
  if (IsList(id)) return p->NormalizedOfStretch(StepOf(hostValue, steps));
  // An integer parameter snaps to a step. For example, 0.5 with 4 steps gives StepOf = 2 and
  // returns 0.5.
  if (steps > 0) return static_cast<double>(StepOf(hostValue, steps)) / steps;
  // Normalised values are 0..1; the core keeps what it is given below 0.
  return hostValue > 0.0 ? (hostValue < 1.0 ? hostValue : 1.0) : 0.0;
}

double Vst3Parameters::ToHost(int paramIndex) const {
  const IParameter* p = plug_.Parameter(paramIndex);
  if (p == nullptr) return 0.0;
  const auto id = static_cast<vst3::ParamID>(paramIndex);
  // For a list, the host sees the entry index over the number of steps, not the core's normalized
  // value.
  if (IsList(id)) return static_cast<double>(p->StretchOf(p->GetNormalized())) / StepCount(id);
  return p->GetNormalized();
}

bool Vst3Parameters::Text(vst3::ParamID id, double hostValue, vst3::char16* out) const {
  if (out == nullptr || !Exists(id)) return false;
  char text[kTextCapacity] = {};
  if (!IsPlugParameter(id)) {
    // Controller values are shown on the MIDI scale. For example, 0.5 gives lround(63.5) = 64.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(hostValue * 127.0)));
  } else if (const IParameter* list = ListParameter(id)) {
    std::snprintf(text, sizeof text, "%s", list->StretchName(StepOf(hostValue, StepCount(id))));
  } else if (const IParameter* p = plug_.Parameter(static_cast<int>(id))) {
    p->FormatDisplay(ToCore(id, hostValue), true, text);
  }
  CopyToUtf16(text, out, kTextCapacity);
  return true;
}

bool Vst3Parameters::FromText(vst3::ParamID id, const vst3::char16* text, double* hostValue) const {
  if (text == nullptr || hostValue == nullptr || !IsPlugParameter(id)) return false;
  char narrow[kTextCapacity] = {};
  // At most 127 characters are kept, and any unit outside ASCII becomes '?'.
  for (int i = 0; i + 1 < kTextCapacity && text[i] != 0; ++i) {
    narrow[i] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
  }
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  if (p == nullptr) return false;
  const int steps = StepCount(id);
  if (IsList(id)) {
    for (int entry = 0; entry <= steps; ++entry) {
      // A list accepts only the exact name of an entry.
      if (std::strcmp(narrow, p->StretchName(entry)) == 0) {
        *hostValue = static_cast<double>(entry) / steps;
        return true;
      }
    }
    return false;
  }
  int value = 0;
  // The parameter's own display text is tried first, and the text is then parsed as a plain
  // number. Text like "abc" leaves end at narrow and fails.
  if (p->ValueForDisplayText(narrow, &value)) {
    *hostValue = p->ToNormalized(value);
    return true;
  }
  char* end = nullptr;
  const double plain = std::strtod(narrow, &end);
  if (end == narrow || !std::isfinite(plain)) return false;
  *hostValue = FromPlain(id, plain);
  return true;
}

double Vst3Parameters::ToPlain(vst3::ParamID id, double hostValue) const {
  if (!IsPlugParameter(id)) return hostValue;
  const int steps = StepCount(id);
  // A stepped parameter's plain value is its step index. A continuous one is scaled linearly from
  // Minimum to Maximum.
  if (steps > 0) return StepOf(hostValue, steps);
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  return p != nullptr ? p->Minimum() + (p->Maximum() - p->Minimum()) * hostValue : hostValue;
}

double Vst3Parameters::FromPlain(vst3::ParamID id, double plain) const {
  if (!IsPlugParameter(id)) return plain;
  const int steps = StepCount(id);
  if (steps > 0) {
    // The value is rounded to the nearest step and clamped. For example, a plain value of 2.6 with
    // 4 steps gives 3/4 = 0.75.
    const double step = std::floor(plain + 0.5);
    return (step < 0.0 ? 0.0 : (step > steps ? steps : step)) / steps;
  }
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  return p != nullptr ? p->ToNormalized(plain) : 0.0;
}

// Copies each byte as one UTF-16 unit, with no multibyte decoding. The text is cut to capacity-1
// units and always terminated, and a null text gives an empty string.
void CopyToUtf16(const char* text, vst3::char16* out, int capacity) {
  int i = 0;
  for (; text != nullptr && text[i] != 0 && i + 1 < capacity; ++i) {
    out[i] = static_cast<unsigned char>(text[i]);
  }
  out[i] = 0;
}
