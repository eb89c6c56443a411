/*
 * Host-side objects the VST 3 tests hand to the plug-in: an in-memory byte stream for state,
 * per-parameter point queues gathered into a change list, and a component handler that records
 * edits as text. MemoryStream keeps one position into its bytes; reads stop at the end and writes
 * grow the buffer. ParamChanges keeps one queue per parameter id, so repeated Add calls for an id
 * append points to the same queue.
 */
#include "tests/vst3/Vst3HostObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vst3test {

vst3::tresult MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
  if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
  // Position stays within bytes.size(), because write grows the buffer and seek refuses targets
  // past the end, so the subtraction cannot wrap. A read past the end copies only what is left:
  // asking for 10 with 4 remaining copies 4, and 0 remaining still returns kResultOk.
  const size_t count = std::min(static_cast<size_t>(numBytes), bytes.size() - position);
  if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
  position += count;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<vst3::int32>(count);
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, vst3::int32 numBytes,
                                  vst3::int32* numBytesWritten) {
  if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
  const auto* from = static_cast<const uint8_t*>(buffer);
  // Writing past the end grows the buffer first; writing inside it overwrites in place.
  if (bytes.size() < position + static_cast<size_t>(numBytes)) {
    bytes.resize(position + static_cast<size_t>(numBytes));
  }
  std::copy(from, from + numBytes, bytes.begin() + static_cast<std::ptrdiff_t>(position));
  position += static_cast<size_t>(numBytes);
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
  // Mode 0 counts from the start, mode 1 from the current position, and any other value from the
  // end. For example, mode 2 with pos -4 on 20 bytes moves to 16.
  const vst3::int64 base = mode == 0 ? 0
                                     : (mode == 1 ? static_cast<vst3::int64>(position)
                                                  : static_cast<vst3::int64>(bytes.size()));
  const vst3::int64 target = base + pos;
  if (target < 0 || target > static_cast<vst3::int64>(bytes.size())) return vst3::kInvalidArgument;
  position = static_cast<size_t>(target);
  if (result != nullptr) *result = target;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(vst3::int64* pos) {
  if (pos == nullptr) return vst3::kInvalidArgument;
  *pos = static_cast<vst3::int64>(position);
  return vst3::kResultOk;
}

vst3::tresult ParamQueue::getPoint(vst3::int32 index, vst3::int32* sampleOffset,
                                   vst3::ParamValue* value) {
  if (index < 0 || index >= getPointCount() || sampleOffset == nullptr || value == nullptr) {
    return vst3::kInvalidArgument;
  }
  *sampleOffset = points[static_cast<size_t>(index)].first;
  *value = points[static_cast<size_t>(index)].second;
  return vst3::kResultOk;
}

vst3::tresult ParamQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                   vst3::int32* index) {
  // Points are appended in call order with no sorting or range check, so out-of-range offsets and
  // NaN values reach the plug-in as given.
  points.emplace_back(sampleOffset, value);
  if (index != nullptr) *index = getPointCount() - 1;
  return vst3::kResultOk;
}

vst3::IParamValueQueue* ParamChanges::getParameterData(vst3::int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return &queues[static_cast<size_t>(index)];
}

vst3::IParamValueQueue* ParamChanges::addParameterData(const vst3::ParamID* id,
                                                       vst3::int32* index) {
  if (id == nullptr) return nullptr;
  // A linear search returns the existing queue for an id, so through this method each id gets at
  // most one queue.
  for (size_t q = 0; q < queues.size(); ++q) {
    if (queues[q].getParameterId() == *id) {
      if (index != nullptr) *index = static_cast<vst3::int32>(q);
      return &queues[q];
    }
  }
  queues.emplace_back(*id);
  if (index != nullptr) *index = getParameterCount() - 1;
  return &queues.back();
}

void ParamChanges::Add(vst3::ParamID id, vst3::int32 offset, double value) {
  vst3::int32 index = 0;
  // index is only a scratch target, taking first the queue index and then the point index; neither
  // value is used.
  addParameterData(&id, &index)->addPoint(offset, value, &index);
}

vst3::tresult ComponentHandler::beginEdit(vst3::ParamID id) {
  edits.push_back("begin " + std::to_string(id));
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue value) {
  char text[64];
  // Values are formatted with %g, so performEdit(3, 0.25) records "perform 3 0.25".
  std::snprintf(text, sizeof text, "perform %u %g", id, value);
  edits.emplace_back(text);
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::endEdit(vst3::ParamID id) {
  edits.push_back("end " + std::to_string(id));
  return vst3::kResultOk;
}

}  // namespace vst3test
