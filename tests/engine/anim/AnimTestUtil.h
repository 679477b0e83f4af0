// Small fixtures shared by the animation tests: clips and controllers from inline JSON, and a
// component that records the messages its object receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace animtest {

struct Received {
  std::string function;
  eng::Json arg;
  long frame;
};
std::vector<Received>& Inbox();

/// Records "Hit", "Mark" and "OnAnimatorIK" messages.
class EventRecorder : public eng::Component {
  KW_COMPONENT(EventRecorder, eng::Component)
};

inline std::shared_ptr<const eng::AnimClip> AddClip(const std::string& name, const std::string& json) {
  eng::LoadError e;
  auto clip = eng::AnimClip::FromJson(eng::Json::parse(json), name, e);
  EXPECT_TRUE(clip) << e.Message();
  eng::ClipLibrary::Add(clip);
  return clip;
}

inline std::shared_ptr<const eng::AnimatorController> MakeController(const std::string& json) {
  eng::LoadError e;
  auto c = eng::AnimatorController::FromJson(eng::Json::parse(json), "test", e);
  EXPECT_TRUE(c) << e.Message();
  return c;
}

inline int Count(const std::string& function) {
  int n = 0;
  for (auto& r : Inbox()) n += r.function == function;
  return n;
}

}  // namespace animtest
