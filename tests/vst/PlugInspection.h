/*
 * Inline helpers report whether an instance's input or output channel at an index is connected; an
 * index with no channel counts as unconnected.
 */
#pragma once
// Reading an instance's routing from outside, for tests.

#include "framework/vst/IProcessorVST.h"

inline bool InputConnected(IProcessorVST* plug, int index) {
  const InputChannel* channel = plug->Plug().Input(index);
  return channel != nullptr && channel->connected;
}

inline bool OutputConnected(IProcessorVST* plug, int index) {
  const OutputChannel* channel = plug->Plug().Output(index);
  return channel != nullptr && channel->connected;
}
