// The data-file rules for parameters the pedal does not have: units, integer
// enumerations, names that would make invalid or clashing port symbols.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/lv2/Lv2Ports.h"
#include "framework/lv2/Lv2Turtle.h"
#include "tests/support/TestProcessor.h"

namespace {

// Five parameters cover the cases the file must handle: a unit, a name starting with a digit, a
// repeated name, a three-item enumeration and a two-item one.
class FiveParameters : public IProcessorBase {
 public:
  // The maker's name contains double quotes, which the data file must escape as \".
  FiveParameters() : IProcessorBase(TestIdentity(5, "1-1", 1, "Test", "Maker \"M\"")) {
    Parameter(0)->InitContinuous("Gain", 0.0, -60.0, 6.0, 0.1, "dB");
    Parameter(1)->InitContinuous("2nd Gain", 0.25, 0.0, 1.0, 0.01, "");
    Parameter(2)->InitContinuous("Gain", 1.0, 0.0, 1.0, 0.01, "");
    Parameter(3)->InitEnumerated("Shape", 1, 3);
    // Each text goes at the current count, so the three are appended in order and become scale
    // points 0, 1 and 2.
    for (const char* text : {"Soft", "Hard", "Fold"}) {
      Parameter(3)->SetDisplayText(Parameter(3)->DisplayTextCount(), text);
    }
    // A two-value enumeration, which the expected output shows as a toggled integer port.
    Parameter(4)->InitEnumerated("Bypass", 0, 2);
  }
};

TEST(Lv2DataFile, SymbolsAreValidAndUnique) {
  // Names are lower-cased with spaces turned to underscores. A leading digit gets a "p" prefix,
  // the second "Gain" gets "_2", and Bypass becomes "bypass_on".
  const std::vector<std::string> expected = {"gain", "p2nd_gain", "gain_2", "shape", "bypass_on"};
  EXPECT_EQ(ControlSymbols(FiveParameters()), expected);
}

TEST(Lv2DataFile, PortsCarryKindRangeDefaultAndUnit) {
  const FiveParameters plug;
  const std::string ttl =
      PluginTurtle(plug, {"urn:test", "Test.so", "Test.ttl", "urn:licence", {}, "", ""});
  // The audio ports take indices 0 and 1 and the five controls 2 to 6, which puts the MIDI input
  // at 7.
  const std::vector<std::string> expected = {
      "doap:maintainer [ foaf:name \"Maker \\\"M\\\"\" ]",
      "lv2:index 0 ;\n        lv2:symbol \"in_1\"",
      "lv2:index 1 ;\n        lv2:symbol \"out_1\"",
      "lv2:index 2 ;\n        lv2:symbol \"gain\" ;\n        lv2:name \"Gain\" ;\n"
      "        lv2:default 0.0 ;\n        lv2:minimum -60.0 ;\n        lv2:maximum 6.0 ;\n"
      "        units:unit [ a units:Unit ; rdfs:label \"dB\" ; units:symbol \"dB\" ;",
      "lv2:default 0.25 ;",
      "lv2:portProperty lv2:integer , lv2:enumeration ;\n"
      "        lv2:scalePoint [ rdfs:label \"Soft\" ; rdf:value 0.0 ] ;\n"
      "        lv2:scalePoint [ rdfs:label \"Hard\" ; rdf:value 1.0 ] ;\n"
      "        lv2:scalePoint [ rdfs:label \"Fold\" ; rdf:value 2.0 ]\n    ]",
      "lv2:symbol \"bypass_on\" ;\n        lv2:name \"Bypass\" ;\n        lv2:default 0.0 ;\n"
      "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n"
      "        lv2:portProperty lv2:toggled , lv2:integer\n    ]",
      "lv2:index 7 ;\n        lv2:symbol \"midi_in\"",
  };
  // Each fragment is found by substring search; a failure prints the fragment and the whole file.
  for (const std::string& part : expected) {
    EXPECT_NE(ttl.find(part), std::string::npos) << part << "\nnot in:\n" << ttl;
  }
  // No port with index 8 may exist, so the MIDI input is the last port.
  EXPECT_EQ(ttl.find("lv2:index 8"), std::string::npos);
}

// The UI is named by the plug-in, listed in the manifest with its own binary
// and described once; a bundle without one says so instead.
TEST(Lv2DataFile, TheUiWhereThereIsOne) {
  const FiveParameters plug;
  Lv2BundleInfo info{"urn:test", "Test.so", "Test.ttl", "urn:licence", {}, "", ""};
  EXPECT_EQ(ManifestTurtle(info).find("ui:"), std::string::npos);
  EXPECT_NE(PluginTurtle(plug, info).find("rdfs:comment \"No custom user interface"),
            std::string::npos);

  info.uiUri = "urn:test:ui";
  info.uiBinary = "Test_ui.so";
  const std::string manifest = ManifestTurtle(info);
  const std::string ttl = PluginTurtle(plug, info);
  for (const std::string& part :
       {std::string("@prefix ui: <http://lv2plug.in/ns/extensions/ui#> ."),
        std::string("<urn:test:ui>\n    a ui:X11UI ;\n    lv2:binary <Test_ui.so> ;\n"
                    "    rdfs:seeAlso <Test.ttl> .")}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part << "\nnot in:\n" << manifest;
  }
  for (const std::string& part :
       {std::string("    ui:ui <urn:test:ui> ;\n"),
        std::string("<urn:test:ui>\n    a ui:X11UI ;\n    lv2:requiredFeature ui:parent ;")}) {
    EXPECT_NE(ttl.find(part), std::string::npos) << part << "\nnot in:\n" << ttl;
  }
  EXPECT_EQ(ttl.find("No custom user interface"), std::string::npos);
}

}  // namespace
