/*
 * Writes the bundle's Turtle: a manifest pointing hosts at the binary and data file, and the
 * plug-in description with its ports in Lv2PortLayout order, followed by the UI's node when a UI
 * URI is set. Each port kind has a helper returning one bracketed node, and PluginTurtle joins
 * them. Strings pass through Quoted and numbers through Number.
 */
#include "framework/lv2/Lv2Turtle.h"

#include <cstdio>
#include <string_view>

#include "framework/core/IProcessorBase.h"
#include "framework/lv2/Lv2Ports.h"

namespace {

constexpr char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Backslashes and double quotes get a backslash, so a name like Say "hi" stays one string literal.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Exactly the float a port will hold, as a Turtle decimal or double.
std::string Number(double value) {
  // %.9g holds enough digits to round-trip any float, and the value is first narrowed to float:
  // 0.1 prints as 0.100000001. A whole number such as 2 prints as "2" and gets ".0" so Turtle
  // reads a decimal, while text with e or n (exponents, inf, nan) is left as is.
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(static_cast<float>(value)));
  std::string out = text;
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return out;
}

std::string ScalePoint(double value, std::string_view label) {
  return "\n        lv2:scalePoint [ rdfs:label " + Quoted(label) + " ; rdf:value " +
         Number(value) + " ] ;";
}

std::string AudioPort(uint32_t index, bool input, uint32_t channel) {
  // Channels are numbered from 1 in symbols and names: channel 0 becomes in_1 and Input 1.
  const std::string number = std::to_string(channel + 1);
  return "    [\n        a lv2:AudioPort , " +
         std::string(input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n        lv2:index " +
         std::to_string(index) + " ;\n        lv2:symbol \"" + (input ? "in_" : "out_") + number +
         "\" ;\n        lv2:name \"" + (input ? "Input " : "Output ") + number + "\"\n    ]";
}

std::string ControlPort(uint32_t index, const IParameter& p, const std::string& symbol,
                        const std::vector<Lv2ScalePoint>& extraPoints) {
  std::string port = "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " +
                     std::to_string(index) + " ;\n        lv2:symbol " + Quoted(symbol) +
                     " ;\n        lv2:name " + Quoted(p.Name()) + " ;\n        lv2:default " +
                     Number(p.Value()) + " ;\n        lv2:minimum " + Number(p.Minimum()) +
                     " ;\n        lv2:maximum " + Number(p.Maximum()) + " ;";
  // Two-state switches become toggles; other integer kinds are integers, enumerations too when
  // they have display texts; a continuous parameter is an enumeration only when the bundle gives
  // it extra scale points.
  const int texts = p.DisplayTextCount();
  if (IsTwoStateSwitch(p)) {
    port += "\n        lv2:portProperty lv2:toggled , lv2:integer ;";
  } else if (p.IsIntegerKind()) {
    port += "\n        lv2:portProperty lv2:integer" +
            std::string(texts > 0 ? " , lv2:enumeration ;" : " ;");
  } else if (!extraPoints.empty()) {
    port += "\n        lv2:portProperty lv2:enumeration ;";
  }
  // Each integer from minimum to maximum is asked for its display text and only non-empty ones
  // become scale points: a range 0 to 2 with texts Off, Low and High gives three. Without texts
  // the loop does not run.
  for (int v = static_cast<int>(p.Minimum()); texts > 0 && v <= static_cast<int>(p.Maximum());
       ++v) {
    const std::string_view text = p.DisplayTextFor(v);
    if (!text.empty()) port += ScalePoint(v, text);
  }
  for (const Lv2ScalePoint& point : extraPoints) port += ScalePoint(point.value, point.label);
  // A non-empty label becomes the unit's label and symbol, and its render pattern, such as "%f dB"
  // for dB.
  if (p.Label()[0] != '\0') {
    const std::string label = Quoted(p.Label());
    port += "\n        units:unit [ a units:Unit ; rdfs:label " + label + " ; units:symbol " +
            label + " ; units:render " + Quoted(std::string("%f ") + p.Label()) + " ] ;";
  }
  // The maximum line always ends in " ;", so there is always one to strip.
  port.pop_back();  // the last " ;" closes the node instead
  port.pop_back();
  return port + "\n    ]";
}

std::string MidiPort(uint32_t index) {
  // The MIDI input is an atom sequence port the host may leave unconnected; its lv2:control
  // designation marks it as the plug-in's control input.
  return "    [\n        a lv2:InputPort , atom:AtomPort ;\n        atom:bufferType atom:Sequence "
         ";\n        atom:supports midi:MidiEvent ;\n        lv2:designation lv2:control ;\n"
         "        lv2:portProperty lv2:connectionOptional ;\n        lv2:index " +
         std::to_string(index) +
         " ;\n        lv2:symbol \"midi_in\" ;\n        lv2:name \"MIDI In\"\n    ]";
}

}  // namespace

std::string ManifestTurtle(const Lv2BundleInfo& info) {
  // The ui prefix and UI node are written only when uiUri is set; both nodes send hosts to the
  // same data file for their details.
  std::string out =
      "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n" +
      std::string(info.uiUri.empty() ? ""
                                     : "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n") +
      "\n<" + info.uri + ">\n    a lv2:Plugin ;\n    lv2:binary <" + info.binary +
      "> ;\n    rdfs:seeAlso <" + info.dataFile + "> .\n";
  if (!info.uiUri.empty()) {
    out += "\n<" + info.uiUri + ">\n    a ui:X11UI ;\n    lv2:binary <" + info.uiBinary +
           "> ;\n    rdfs:seeAlso <" + info.dataFile + "> .\n";
  }
  return out;
}

std::string PluginTurtle(const IProcessorBase& plug, const Lv2BundleInfo& info) {
  // Port indices come from the same Lv2PortLayout the binding numbers ports with.
  const Lv2PortLayout layout = Lv2PortLayout::Of(plug);
  const std::vector<std::string> symbols = ControlSymbols(plug);
  std::string out = kPrefixes;
  out += "<" + info.uri + ">\n    a lv2:Plugin , doap:Project ;\n    doap:name " +
         Quoted(plug.EffectName()) + " ;\n    doap:license <" + info.licenceUri +
         "> ;\n    doap:maintainer [ foaf:name " + Quoted(plug.VendorName()) + " ] ;\n" +
         (info.uiUri.empty()
              ? "    rdfs:comment \"No custom user interface: hosts show their own controls.\" ;\n"
              : "    ui:ui <" + info.uiUri + "> ;\n") +
         "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
         "    lv2:extensionData state:interface ;\n    lv2:port\n";
  std::vector<std::string> ports;
  for (uint32_t c = 0; c < layout.nInputs; ++c)
    ports.push_back(AudioPort(layout.AudioIn(c), true, c));
  for (uint32_t c = 0; c < layout.nOutputs; ++c) {
    ports.push_back(AudioPort(layout.AudioOut(c), false, c));
  }
  for (uint32_t i = 0; i < layout.nParams; ++i) {
    const std::vector<Lv2ScalePoint> none;
    // Parameters past the end of info.scalePoints get no extra points, so that list may be shorter
    // than the parameter list.
    const auto& extra = i < info.scalePoints.size() ? info.scalePoints[i] : none;
    ports.push_back(
        ControlPort(layout.Control(i), *plug.Parameter(static_cast<int>(i)), symbols[i], extra));
  }
  ports.push_back(MidiPort(layout.MidiIn()));
  // Each port but the last is followed by a comma and the last by a period, ending the plug-in's
  // statement; the MIDI port is always pushed, so the list is never empty.
  for (size_t i = 0; i < ports.size(); ++i)
    out += ports[i] + (i + 1 < ports.size() ? " ,\n" : " .\n");
  if (!info.uiUri.empty()) {
    // The editor needs the host's window to live in, ticks on the host's idle
    // calls and sends the user's changes from them, and has one size.
    out += "\n<" + info.uiUri +
           ">\n    a ui:X11UI ;\n    lv2:requiredFeature ui:parent ;\n"
           "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:noUserResize ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
  }
  return out;
}
