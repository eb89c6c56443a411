// The pedal editor's costs: a timer tick with nothing changed, a tick while a
// knob or the treadle is dragged (one pixel per tick, so every tick redraws),
// a redraw of the whole 363 x 334 editor, and building the editor, once with
// the seven images decoded from the module (cold) and once from the process's
// image cache, as a second instance does. "image_bytes" is the heap the
// decoded images hold, shared by every instance.
#include <benchmark/benchmark.h>

#include "effect/CorvalentEditorLayout.h"
#include "effect/CorvalentEffect.h"
#include "framework/editor/BitmapCache.h"
#include "framework/editor/IEditorBase.h"
#include "framework/editor/IEditorRaster.h"
#include "tools/snapshot/EditorSession.h"

namespace {

constexpr int kImageIds[] = {100, 101, 102, 103, 104, 105, 106};

void ForgetImages() {
  BitmapCache& cache = BitmapCache::Instance();
  for (int id : kImageIds) {
    while (PXBitmap* bitmap = cache.Find(id)) cache.Remove(bitmap);
  }
}

void BM_TickNothingChanged(benchmark::State& state) {
  EditorSession session;
  IEditorRaster& editor = session.Editor();
  editor.Tick();
  for (auto _ : state) benchmark::DoNotOptimize(editor.Tick());
}
BENCHMARK(BM_TickNothingChanged);

// Drags the control under (x, y) up and down by a pixel between ticks.
void TickDuringDrag(benchmark::State& state, int x, int y) {
  EditorSession session;
  IEditorRaster& editor = session.Editor();
  IMouseKeys left;
  left.left = true;
  editor.DispatchMouseDown(x, y, left);
  int step = 1;
  for (auto _ : state) {
    y += step;
    step = -step;
    editor.DispatchMouseDrag(x, y, left);
    benchmark::DoNotOptimize(editor.Tick());
  }
  editor.DispatchMouseUp(x, y, left);
}

void BM_TickDuringKnobDrag(benchmark::State& state) {
  TickDuringDrag(state, 208, 57);
}
BENCHMARK(BM_TickDuringKnobDrag);

void BM_TickDuringPedalDrag(benchmark::State& state) {
  TickDuringDrag(state, 100, 250);
}
BENCHMARK(BM_TickDuringPedalDrag);

void BM_FullRedraw(benchmark::State& state) {
  EditorSession session;
  IEditorRaster& editor = session.Editor();
  for (auto _ : state) benchmark::DoNotOptimize(editor.RedrawRect({0, 0, 363, 334}));
}
BENCHMARK(BM_FullRedraw);

void BM_BuildEditorDecodingImages(benchmark::State& state) {
  CorvalentEffect effect;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetImages();
    state.ResumeTiming();
    benchmark::DoNotOptimize(CreatePluginEditor(effect));
  }
  state.counters["image_bytes"] = static_cast<double>(BitmapCache::Instance().PixelBytes());
}
BENCHMARK(BM_BuildEditorDecodingImages)->Unit(benchmark::kMillisecond);

void BM_BuildEditorFromImageCache(benchmark::State& state) {
  CorvalentEffect effect;
  for (auto _ : state) benchmark::DoNotOptimize(CreatePluginEditor(effect));
  state.counters["image_bytes"] = static_cast<double>(BitmapCache::Instance().PixelBytes());
}
BENCHMARK(BM_BuildEditorFromImageCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
