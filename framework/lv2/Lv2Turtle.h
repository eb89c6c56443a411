#pragma once
// The bundle's data files, written at build time from a constructed plug-in:
// hosts read ports, ranges, defaults and enumerations from them without
// loading code.

#include <string>
#include <vector>

class IProcessorBase;

struct Lv2ScalePoint {
  float value;
  std::string label;
};

struct Lv2BundleInfo {
  std::string uri;
  std::string binary;    // the shared object's file name inside the bundle
  std::string dataFile;  // the plug-in's data file name inside the bundle
  std::string licenceUri;
  // Named values for parameters that have no display texts of their own, by
  // parameter index; a parameter with any is shown as an enumeration.
  std::vector<std::vector<Lv2ScalePoint>> scalePoints;
  // The X11 UI, when the bundle has one: its URI and its shared object's
  // file name inside the bundle. Empty for none.
  std::string uiUri;
  std::string uiBinary;
};

std::string ManifestTurtle(const Lv2BundleInfo& info);
// Ports in Lv2PortLayout order. Parameter defaults are the values the plug-in
// holds when this runs; display texts become scale points, two-state switches
// toggles, labels units. The UI, if any, is described beside the plug-in.
std::string PluginTurtle(const IProcessorBase& plug, const Lv2BundleInfo& info);
