// The CLAP module driven through clap_entry as a host drives it, in the call
// orders hosts follow: entry, factory, extensions, ports, parameters, state,
// processing and its refusals, and the main thread meeting the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap/ClapTestHost.h"

namespace claptest {
namespace {

// Init runs twice, then deinit twice, then init again, so repeated calls must balance before a
// factory is fetched.
TEST(ClapEntry, ExportsAVersionedEntryThatInitsRepeatedly) {
  const clap::PluginEntry* entry = Entry();
  ASSERT_NE(entry, nullptr) << "no clap_entry in " << ModulePath();
  EXPECT_TRUE(clap::VersionIsCompatible(entry->version));
  EXPECT_TRUE(entry->init(ModulePath()));
  EXPECT_TRUE(entry->init(ModulePath()));
  entry->deinit();
  entry->deinit();
  ASSERT_TRUE(entry->init(ModulePath()));
  // An unknown factory id yields null instead of the plug-in factory.
  EXPECT_EQ(entry->getFactory("clap.no-such-factory"), nullptr);
  const auto* factory =
      static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
  ASSERT_NE(factory, nullptr);
  // Index 0 is the stereo plug-in and index 1 the mono one; index 2 is past the end and gives
  // null.
  ASSERT_EQ(factory->getPluginCount(factory), 2u);
  EXPECT_EQ(factory->getPluginDescriptor(factory, 2), nullptr);
  const clap::PluginDescriptor* mono = factory->getPluginDescriptor(factory, 1);
  ASSERT_NE(mono, nullptr);
  EXPECT_STREQ(mono->id, kMonoId);
  EXPECT_STREQ(mono->name, "Corvalent (Mono)");
  const clap::PluginDescriptor* d = factory->getPluginDescriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->id, kStereoId);
  EXPECT_STREQ(d->name, "Corvalent");
  EXPECT_STREQ(d->vendor, "Velorbit");
  EXPECT_STREQ(d->versionText, "2.1.0");
  // These optional descriptor strings are only checked for being present, not for their text.
  for (const char* text : {d->url, d->manualUrl, d->supportUrl, d->description}) {
    EXPECT_NE(text, nullptr);
  }
  std::vector<std::string> features;
  // The features array ends at a null pointer; the two lists differ only in their last entry, the
  // channel layout.
  for (const char* const* f = d->features; *f != nullptr; ++f) features.emplace_back(*f);
  EXPECT_EQ(features,
            (std::vector<std::string>{"audio-effect", "pitch-shifter", "distortion", "stereo"}));
  features.clear();
  for (const char* const* f = mono->features; *f != nullptr; ++f) features.emplace_back(*f);
  EXPECT_EQ(features,
            (std::vector<std::string>{"audio-effect", "pitch-shifter", "distortion", "mono"}));

  // No host call while creating; unknown ids and incompatible hosts get nothing.
  TestHost host;
  EXPECT_EQ(factory->createPlugin(factory, host.Record(), "com.velorbit.other"), nullptr);
  EXPECT_EQ(factory->createPlugin(factory, host.Record(), nullptr), nullptr);
  clap::Host old = *host.Record();
  // A host reporting version 0.9.0 is incompatible, so creation fails even with a valid plug-in
  // id.
  old.version = {0, 9, 0};
  EXPECT_EQ(factory->createPlugin(factory, &old, d->id), nullptr);
  const clap::Plugin* plugin = factory->createPlugin(factory, host.Record(), d->id);
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(host.calls.empty());
  // desc must be the very descriptor the factory handed out, compared by address.
  EXPECT_EQ(plugin->desc, d);
  // The plug-in is destroyed before the final deinit, the teardown order hosts use.
  plugin->destroy(plugin);
  entry->deinit();
}

// Each listed extension must be non-null and give the same pointer when asked again; log, an empty
// id and an unknown id give null.
TEST(ClapPlugin, AnswersItsExtensionsAndNoOthers) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  for (const char* id :
       {clap::kExtAudioPorts, clap::kExtNotePorts, clap::kExtParams, clap::kExtState,
        clap::kExtLatency, clap::kExtGui, clap::kExtTimerSupport, clap::kExtPosixFdSupport}) {
    const void* first = plugin.Plugin()->getExtension(plugin.Plugin(), id);
    EXPECT_NE(first, nullptr) << id;
    EXPECT_EQ(plugin.Plugin()->getExtension(plugin.Plugin(), id), first) << id;
  }
  for (const char* id : {"clap.no-such-extension", "", clap::kExtLog}) {
    EXPECT_EQ(plugin.Plugin()->getExtension(plugin.Plugin(), id), nullptr) << id;
  }
  // Latency is zero frames, so hosts add no delay compensation.
  EXPECT_EQ(plugin.Extension<clap::PluginLatency>(clap::kExtLatency)->get(plugin.Plugin()), 0u);
}

// Each layout must have one main port in each direction whose channel count and port type match
// that layout.
TEST(ClapPlugin, HasOneMainPortEachWayOfItsLayoutAndOneMidiInput) {
  struct Case {
    const char* id;
    uint32_t channels;
    const char* portType;
  } const cases[] = {{kStereoId, 2, clap::kPortStereo}, {kMonoId, 1, clap::kPortMono}};
  for (const Case& c : cases) {
    Instance layout({}, c.id);
    ASSERT_TRUE(layout.Valid()) << c.id;
    const auto* audio = layout.Extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    for (bool isInput : {true, false}) {
      ASSERT_EQ(audio->count(layout.Plugin(), isInput), 1u);
      clap::AudioPortInfo info{};
      ASSERT_TRUE(audio->get(layout.Plugin(), 0, isInput, &info));
      EXPECT_EQ(info.flags & clap::kAudioPortIsMain, clap::kAudioPortIsMain);
      EXPECT_EQ(info.channelCount, c.channels) << c.id;
      EXPECT_STREQ(info.portType, c.portType);
      EXPECT_EQ(info.inPlacePair, 0u);
      // Index 1 is out of range for a single port, so get must fail.
      EXPECT_FALSE(audio->get(layout.Plugin(), 1, isInput, &info));
    }
  }
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const auto* notes = plugin.Extension<clap::PluginNotePorts>(clap::kExtNotePorts);
  // Notes flow only inward: there is no output note port and one MIDI-only input port.
  EXPECT_EQ(notes->count(plugin.Plugin(), false), 0u);
  ASSERT_EQ(notes->count(plugin.Plugin(), true), 1u);
  clap::NotePortInfo info{};
  ASSERT_TRUE(notes->get(plugin.Plugin(), 0, true, &info));
  EXPECT_EQ(info.supportedDialects, clap::kNoteDialectMidi);
  EXPECT_EQ(info.preferredDialect, clap::kNoteDialectMidi);
}

// Parameter ids equal their indices 0 to 6, and every minimum is 0.
TEST(ClapParams, SevenParametersWithTheModeAsAListOfIntervals) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const clap::PluginParams* params = plugin.Params();
  ASSERT_EQ(params->count(plugin.Plugin()), 7u);
  struct Expected {
    const char* name;
    uint32_t flags;
    double max;
    double defaultValue;
  };
  const uint32_t automatable = clap::kParamIsAutomatable;
  const uint32_t stepped = automatable | clap::kParamIsStepped;
  // Mode is the only enum. Two entries share the name Pitch: index 4 is continuous, and index 6 is
  // a stepped switch that defaults to on, as Distortion at index 5 does.
  const Expected expected[] = {
      {"Level", automatable, 1.0, 0.5}, {"Drive", automatable, 1.0, 0.5},
      {"Tone", automatable, 1.0, 0.5},  {"Mode", stepped | clap::kParamIsEnum, 13.0, 0.0},
      {"Pitch", automatable, 1.0, 0.0}, {"Distortion", stepped, 1.0, 1.0},
      {"Pitch", stepped, 1.0, 1.0}};
  for (uint32_t i = 0; i < 7; ++i) {
    clap::ParamInfo info{};
    ASSERT_TRUE(params->getInfo(plugin.Plugin(), i, &info));
    EXPECT_EQ(info.id, i);
    EXPECT_STREQ(info.name, expected[i].name);
    EXPECT_EQ(info.flags, expected[i].flags) << i;
    EXPECT_EQ(info.minValue, 0.0);
    EXPECT_EQ(info.maxValue, expected[i].max);
    EXPECT_EQ(info.defaultValue, expected[i].defaultValue);
    // A freshly created instance holds every default.
    EXPECT_EQ(plugin.Value(i), info.defaultValue) << i;
    // Texts for the ends and the default read back as the same values.
    for (double value : {info.minValue, info.maxValue, info.defaultValue}) {
      char text[64] = {};
      ASSERT_TRUE(params->valueToText(plugin.Plugin(), i, value, text, sizeof(text)));
      double back = -1.0;
      ASSERT_TRUE(params->textToValue(plugin.Plugin(), i, text, &back)) << text;
      // Agreement within 1e-3 is enough because the text may round the value.
      EXPECT_NEAR(back, value, 1e-3) << i << " " << text;
    }
  }
  clap::ParamInfo info{};
  // Index 7 and kInvalidId both lie outside the seven parameters and are refused.
  EXPECT_FALSE(params->getInfo(plugin.Plugin(), 7, &info));
  double value = 0.0;
  EXPECT_FALSE(params->getValue(plugin.Plugin(), 7, &value));
  EXPECT_FALSE(params->getValue(plugin.Plugin(), clap::kInvalidId, &value));

  // Every mode has its interval's own text, and the text finds the mode.
  std::set<std::string> texts;
  for (int mode = 0; mode < kModes; ++mode) {
    char text[64] = {};
    ASSERT_TRUE(params->valueToText(plugin.Plugin(), kMode, mode, text, sizeof(text)));
    EXPECT_NE(text[0], '\0');
    texts.insert(text);
    double back = -1.0;
    ASSERT_TRUE(params->textToValue(plugin.Plugin(), kMode, text, &back));
    // Each mode text must map back to its integer exactly; the set size below also proves that no
    // two modes share a text.
    EXPECT_EQ(back, mode);
  }
  EXPECT_EQ(texts.size(), static_cast<size_t>(kModes));
  char text[64] = {};
  // Switch parameter 5 shows its 0 as Off.
  ASSERT_TRUE(params->valueToText(plugin.Plugin(), 5, 0.0, text, sizeof(text)));
  EXPECT_STREQ(text, "Off");
  // A small buffer gets a cut, terminated text.
  char small[4] = {'x', 'x', 'x', 'x'};
  ASSERT_TRUE(params->valueToText(plugin.Plugin(), kMode, 0, small, sizeof(small)));
  // Only the last byte is checked: a 4-byte buffer must still end in a terminator.
  EXPECT_EQ(small[3], '\0');
  EXPECT_FALSE(params->textToValue(plugin.Plugin(), kMode, "no such interval", &value));
}

TEST(ClapParams, FlushWhileInactiveSetsValuesAndRefusesNonsense) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  EventList list;
  list.AddParam(0, 0, 0.25);
  list.AddParam(0, kMode, 7.9);  // stepped: truncated
  list.AddParam(0, 1, std::numeric_limits<double>::quiet_NaN());
  list.AddParam(0, 2, 5.0);  // clamped
  list.AddParam(0, 99, 1.0);
  plugin.Flush(list);
  // Tracing the list: Level becomes 0.25, Drive ignores NaN and keeps 0.5, Tone's 5.0 clamps to
  // 1.0, Mode's 7.9 truncates to 7, and id 99 is dropped. Indices 4 to 6 keep their defaults 0, 1
  // and 1. All of this happens without activation.
  EXPECT_EQ(plugin.Values(), (std::vector<double>{0.25, 0.5, 1.0, 7.0, 0.0, 1.0, 1.0}));
}

TEST(ClapState, SavesTheVstChunkAndLoadsThroughPartialStreams) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  // AddSetting queues the shared test setting, and flushing applies it while the instance is
  // inactive.
  plugin.events.AddSetting();
  plugin.Flush(plugin.events);
  const std::vector<uint8_t> saved = plugin.Save();
  ASSERT_FALSE(saved.empty());
  // Saving with the argument 1 must give the same bytes as a default save.
  EXPECT_EQ(plugin.Save(1), saved);

  Instance other;
  ASSERT_TRUE(other.Load(saved, 1));
  EXPECT_EQ(other.Values(), plugin.Values());
  EXPECT_EQ(other.Save(), saved);
  // A load must ask the host to rescan parameters, which shows up as "rescan" in the recorded host
  // calls.
  EXPECT_NE(std::find(other.Host().calls.begin(), other.Host().calls.end(), "rescan"),
            other.Host().calls.end());

  // Nothing and a cut block are refused and change nothing.
  const std::vector<double> before = other.Values();
  EXPECT_FALSE(other.Load({}));
  EXPECT_FALSE(
      other.Load({saved.begin(), saved.begin() + static_cast<ptrdiff_t>(saved.size() / 2)}));
  // The snapshot was taken before both refused loads, so neither may apply any part of its data.
  EXPECT_EQ(other.Values(), before);
}

TEST(ClapProcess, MainThreadStatesMeetTheAudioThreadSafely) {
  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  plugin.events.AddSetting();
  plugin.Flush(plugin.events);
  plugin.events.Clear();
  const std::vector<uint8_t> setting = plugin.Save();
  std::atomic<bool> stop{false};
  // The audio thread processes 64-frame blocks until stopped and requires every output sample of
  // channel 0 to be finite while the main thread swaps states.
  std::thread audio([&] {
    for (long block = 0; !stop; ++block) {
      plugin.ProcessBlock(64);
      for (float sample : plugin.out[0]) ASSERT_TRUE(std::isfinite(sample));
    }
  });
  // A fresh instance's save gives the default state to alternate with the setting.
  const std::vector<uint8_t> initial = Instance().Save();
  for (int i = 0; i < 200; ++i) {
    // Values are read on the main thread during processing; the results are not used.
    for (clap::Id id = 0; id < 7; ++id) plugin.Value(id);
    EXPECT_FALSE(plugin.Save().empty());
    // Even iterations load the defaults and odd ones the setting. The last iteration, i = 199, is
    // odd, so the final save must equal the setting.
    EXPECT_TRUE(plugin.Load(i % 2 == 0 ? initial : setting));
  }
  stop = true;
  audio.join();
  EXPECT_EQ(plugin.Save(), setting);
}

// A stereo save loads into the mono plug-in, and both then save identical bytes, so the saved
// block does not depend on the channel layout.
TEST(ClapState, TheMonoAndStereoPluginsShareTheirSettings) {
  Instance stereo;
  stereo.events.AddSetting();
  stereo.Flush(stereo.events);
  Instance mono({}, kMonoId);
  ASSERT_TRUE(mono.Load(stereo.Save()));
  EXPECT_EQ(mono.Values(), stereo.Values());
  EXPECT_EQ(mono.Save(), stereo.Save());
}

TEST(ClapProcess, RefusesBadBlocksAndRunsAgainAfterARestart) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const clap::Plugin* p = plugin.Plugin();
  // Activation is refused for a sample rate of 0, and for a minimum frame count of 512 above a
  // maximum of 1.
  EXPECT_FALSE(p->activate(p, 0.0, 1, 512));
  EXPECT_FALSE(p->activate(p, 48000.0, 512, 1));
  ASSERT_TRUE(plugin.Activate());
  // Both a null process record and an all-zero one are errors.
  EXPECT_EQ(p->process(p, nullptr), clap::kProcessError);
  clap::Process empty{};
  EXPECT_EQ(p->process(p, &empty), clap::kProcessError);
  float* one[1] = {plugin.in[0].data()};
  clap::AudioBuffer mono{one, nullptr, 1, 0, 0};
  // Buffers with one channel each way are refused by this stereo instance with an error.
  clap::Process monoBlock{0, 64, nullptr, &mono, &mono, 1, 1, nullptr, nullptr};
  EXPECT_EQ(p->process(p, &monoBlock), clap::kProcessError);
  // An event that says less than its type holds is passed over.
  plugin.events.AddRaw({16, 0, 0, 0, 0, 0, 0, 0, 0, 0, clap::kEventParamValue, 0, 0, 0, 0, 0});
  plugin.events.AddParam(0, 0, 0.1);
  // A zero-frame block still handles its events: the malformed event is skipped, and the following
  // one sets Level to 0.1.
  EXPECT_EQ(plugin.ProcessBlock(0), clap::kProcessContinue);
  plugin.events.Clear();
  EXPECT_EQ(plugin.Value(0), 0.1);
  EXPECT_EQ(plugin.ProcessBlock(kMaxFrames), clap::kProcessContinue);
  plugin.Deactivate();
  // After deactivation the instance activates again at a different rate, 44100 Hz.
  ASSERT_TRUE(plugin.Activate(44100.0));
  // With NaN input, the restarted instance must still return continue; the output itself is not
  // inspected.
  std::fill(plugin.in[0].begin(), plugin.in[0].end(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(plugin.ProcessBlock(512), clap::kProcessContinue);
}

}  // namespace
}  // namespace claptest
