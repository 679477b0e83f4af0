// A small world that hears: a listener at the origin looking along +Z, the mixer's output kept,
// and the game's sound settings at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/save/SaveData.h"

struct AudioFixture : ::testing::Test {
  eng::World world;
  eng::AudioSystem* audio = nullptr;
  eng::SceneObject* ear = nullptr;

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    SaveData::ResetToDefaults();
    eng::AudioListener::volume = 1;
    eng::AudioListener::pause = false;
    eng::AudioMixer::musicVolume = eng::AudioMixer::effectsVolume = 1;
    eng::AudioSystem::maxOneShots = 32;
    audio = &world.GetOrAddSystem<eng::AudioSystem>();
    audio->SetCapture(true);
    ear = &world.CreateObject("Main Camera");
    ear->AddComponent<eng::AudioListener>();
  }
  void TearDown() override { SaveData::ResetToDefaults(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  /// RMS of the left (0) or right (1) channel of everything mixed since the last call.
  static double ChannelRms(const std::vector<float>& captured, int channel) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < captured.size(); i += 2, ++n) {
      sum += static_cast<double>(captured[i]) * captured[i];
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  }
  /// Every object in the world named "One shot audio" (the positional cues sounding now).
  std::vector<eng::AudioSource*> Cues() const {
    std::vector<eng::AudioSource*> out;
    for (eng::AudioSource* s : world.FindComponents<eng::AudioSource>()) {
      if (s->GetObject().Name() == "One shot audio" && !s->GetObject().IsDestroyPending()) out.push_back(s);
    }
    return out;
  }
};
