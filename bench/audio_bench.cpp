// Cost of the mixer (one frame of 64 positional sources) and of making up clips that have no file.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

void BM_Mix64Sources(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::World world;
  auto& audio = world.GetOrAddSystem<eng::AudioSystem>();
  world.CreateObject("Camera").AddComponent<eng::AudioListener>();
  const int n = static_cast<int>(state.range(0));
  const bool stereo = state.range(1) != 0;
  // Made once before the timed loop and shared by all the sources, so synthesis is not part of the
  // mixing cost.
  auto clip = std::make_shared<eng::AudioClip>(eng::Synthesize("Sounds/footstep"));
  if (stereo) {
    // Works on a copy because the loop below still reads the mono samples from `clip`. Each sample
    // becomes a left and right pair of opposite sign, so 0.5, 0.2 turns into 0.5, -0.5, 0.2, -0.2:
    // twice the data for the same length of sound.
    auto s = std::make_shared<eng::AudioClip>(*clip);
    s->channels = 2;
    s->samples.clear();
    for (float x : clip->samples) s->samples.insert(s->samples.end(), {x, -x});
    clip = s;
  }
  for (int i = 0; i < n; ++i) {
    auto& o = world.CreateObject("Speaker");
    // Rows of eight, 3 units apart, with x running from -12 to 9; 64 sources fill eight rows, z
    // from 0 to 21.
    o.GetTransform().SetPosition({static_cast<float>(i % 8) * 3 - 12, 0, static_cast<float>(i / 8) * 3});
    auto& src = o.AddComponent<eng::AudioSource>();
    // With this off, the explicit Play below starts the voice, after its clip, loop and pitch are
    // set.
    src.playOnAwake = false;
    src.clip = clip;
    // The benchmark may mix far more sound than the clip holds; without looping, voices would run
    // out and later iterations would mix fewer of them.
    src.loop = true;
    src.spatialBlend = 1;
    src.pitch = 0.8f + 0.01f * static_cast<float>(i);  // every voice resamples
    src.Play();
  }
  const int frames = eng::AudioSystem::kSampleRate / 60;  // one game frame
  // Holds one value per channel for each frame, allocated once so that the loop times mixing and
  // not allocation.
  std::vector<float> out(static_cast<std::size_t>(frames) * eng::AudioSystem::kChannels);
  for (auto _ : state) {
    audio.Mix(frames, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["sources"] = n;
  // Seconds of sound mixed per second of work: above 1 keeps up in real time.
  state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(frames) / eng::AudioSystem::kSampleRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
  // An item is one frame of one source, so the rates of runs with different source counts can be
  // compared.
  state.SetItemsProcessed(state.iterations() * n * frames);
}
BENCHMARK(BM_Mix64Sources)->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMicrosecond);

// The clip is created and freed within each iteration, so the time covers its memory as well as
// the synthesis.
void BM_SynthesizeClip(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    eng::AudioClip c = eng::Synthesize(name);
    benchmark::DoNotOptimize(c.samples.data());
  }
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, chime, "Clip_chaimu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, music, "BGM/CR2_Beautiful_Day_FULL_Loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, door, "Sounds/door")->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
