/*
 * Builds the effect, hands it to its VST binding, and drives the binding's effect record as a host
 * does: open, sample rate, block size, then the editor is created and given a first full draw. The
 * record's user field points back at the session, so RecordHostCall can append every call the
 * effect makes to its host into hostCalls, which CountHostCalls later tallies. Parameters go
 * through the record's setParameter and getParameter, while FindParameter looks up names on the
 * effect object itself. Pixels copies the editor surface into a buffer ordered top row first.
 */
#include "tools/snapshot/EditorSession.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <memory>

#include "effect/CorvalentEffect.h"
#include "framework/vst/IProcessorVST.h"
#include "framework/windows/headless/IEditorHeadless.h"
#include "raster/PXSysBitmap.h"

namespace {

// Sent once, in the constructor, before the editor is created.
constexpr float kSampleRateHz = 44100.0f;
constexpr int kBlockFrames = 512;

// The host callback handed to the binding; it keeps the opcode, index and opt value, drops the
// other two arguments, and answers 0 to every opcode.
vst::VstIntPtr RecordHostCall(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                              vst::VstIntPtr, void*, float opt) {
  // Calls made while the effect is being built come before the session knows it.
  auto* session = effect ? static_cast<EditorSession*>(effect->user) : nullptr;
  if (session) session->hostCalls.push_back({opcode, index, opt});
  return 0;
}

// Casting to unsigned char keeps tolower defined for bytes above 127. The result is true only when
// both strings end at the same point, so "mix" matches "Mix" but not "Mixer".
bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

}  // namespace

EditorSession::EditorSession() {
  auto effect = std::make_unique<CorvalentEffect>();
  // Taken before the move, which hands the object to the binding.
  effect_ = effect.get();
  binding_ = new IProcessorVST(&RecordHostCall, std::move(effect), &CreatePluginEditor);
  vst::AEffect* record = binding_->Effect();
  // Set before effOpen, so host calls made while opening are already recorded.
  record->user = this;
  record->dispatcher(record, vst::effOpen, 0, 0, nullptr, 0.0f);
  record->dispatcher(record, vst::effSetSampleRate, 0, 0, nullptr, kSampleRateHz);
  record->dispatcher(record, vst::effSetBlockSize, 0, kBlockFrames, nullptr, 0.0f);
  // What effEditOpen does before it asks for a window, which a headless
  // editor has none of.
  editor_ = static_cast<IEditorHeadless*>(binding_->EnsureEditor());
  // With every control dirty, the first Tick draws the whole surface rather than just the parts
  // that changed.
  editor_->MarkAllControlsDirty();
  editor_->Tick();
}

EditorSession::~EditorSession() {
  vst::AEffect* record = binding_->Effect();
  // Pairs with the effOpen sent in the constructor.
  record->dispatcher(record, vst::effClose, 0, 0, nullptr, 0.0f);
}

vst::AEffect* EditorSession::Record() {
  return binding_->Effect();
}

void EditorSession::SetParameter(int index, float value) {
  vst::AEffect* record = binding_->Effect();
  record->setParameter(record, index, value);
}

float EditorSession::GetParameter(int index) {
  vst::AEffect* record = binding_->Effect();
  return record->getParameter(record, index);
}

// Names are tried before numbers, so a parameter named "3" wins over index 3. Null or empty input
// gives -1. A number must use the whole string and fall in range: "6x" and "-1" both give -1.
int EditorSession::FindParameter(const char* nameOrIndex) {
  if (!nameOrIndex || !*nameOrIndex) return -1;
  for (int i = 0; i < effect_->NParams(); ++i) {
    if (SameNameIgnoringCase(effect_->Parameter(i)->Name(), nameOrIndex)) return i;
  }
  char* end = nullptr;
  const long number = std::strtol(nameOrIndex, &end, 10);
  return *end == '\0' && number >= 0 && number < effect_->NParams() ? static_cast<int>(number) : -1;
}

std::vector<uint32_t> EditorSession::Pixels() {
  const int width = editor_->Width();
  const int height = editor_->Height();
  // Starts out zeroed, so a session with no surface still gets width x height words, all zero.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  PXSysBitmap* surface = editor_->Surface();
  if (!surface || !surface->GetPixels()) return pixels;
  for (int y = 0; y < height; ++y) {
    // A flipped surface stores rows bottom up, so with height 300, output row 0 reads surface row
    // 299.
    const int row = surface->IsFlipped() ? height - 1 - y : y;
    // Copies only width words from each row, skipping whatever lies between width and the row
    // span.
    std::memcpy(&pixels[static_cast<size_t>(y) * width],
                surface->GetPixels() + static_cast<size_t>(row) * surface->GetRowSpan(),
                width * sizeof(uint32_t));
  }
  return pixels;
}

int EditorSession::CountHostCalls(int opcode, int index) const {
  int count = 0;
  // Each match adds the bool, which counts as 1.
  for (const HostCall& call : hostCalls) count += call.opcode == opcode && call.index == index;
  return count;
}
