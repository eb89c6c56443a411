#pragma once

// Whatever shows the parameters to the user (the editor). The plug-in tells
// it every value that arrives, from any source, after the plug-in has
// reacted; it is told normalised values.
class IParameterView {
 public:
  virtual ~IParameterView() = default;
  virtual void ShowParameter(int paramIndex, double normalizedValue) = 0;
};
