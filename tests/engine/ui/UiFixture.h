// A world with a canvas at a known screen size, and helpers that build elements in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace kwtest {

using eng::Vec2;

struct UiFixture : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::Input::Reset();
    eng::ui::SetScreenSize(1280, 720);
    // Tests drive pointers themselves; the real mouse would move them back.
    Ui().Events().readInput = false;
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::ui::SetScreenSize(1280, 720);
  }

  eng::ui::Canvas& MakeCanvas(const std::string& name, int sortOrder = 0) {
    auto& o = world.CreateObject(name);
    auto& c = o.AddComponent<eng::ui::Canvas>();
    c.sortOrder = sortOrder;
    return c;
  }
  /// An element with anchors, pivot, offset and size under `parent`.
  eng::ui::RectTransform& Element(const std::string& name, eng::SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                                  Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto& o = world.CreateObject(name, &parent);
    auto& r = o.AddComponent<eng::ui::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.pivot = pivot;
    return r;
  }
  /// A centred box of `size` at `pos` from the parent's centre, with a plain image.
  eng::ui::Image& Box(const std::string& name, eng::SceneObject& parent, Vec2 pos, Vec2 size) {
    auto& r = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return r.GetObject().AddComponent<eng::ui::Image>();
  }
  eng::ui::UiSystem& Ui() { return eng::ui::UiSystem::Of(world); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }

  eng::World world;
};

}  // namespace kwtest
