// Canvas scaling and canvas groups.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {
namespace {
// Holds the window size, works out how many pixels a canvas unit covers, and combines canvas
// groups. The size is one value shared by all canvases, while each canvas registers itself with
// its world's interface system.
Vec2 g_screen{1280, 720};
}

Vec2 ScreenSize() { return g_screen; }
// At least 1 on each side, so the logarithms in ScaleFactorFor stay finite for a minimised window.
void SetScreenSize(int width, int height) { g_screen = {std::max(1, width), std::max(1, height)}; }

KW_REGISTER_COMPONENT(Canvas, "Canvas") {
  EnumNames<ScaleMode>::Register(
      {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"}, {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}});
  t.Field("scaleMode", &Canvas::scaleMode);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("scaleFactor", &Canvas::scaleFactor);
  t.Field("sortOrder", &Canvas::sortOrder);
  t.Field("receivesRaycasts", &Canvas::receivesRaycasts);
}

void Canvas::OnCreate() { UiSystem::Of(GetObject().GetWorld()).Register(*this); }

// Blends the two ratios as logarithms. With a 1280 x 720 reference, a 2560 x 720 screen gives logs
// 1 and 0: match 0 yields 2, match 1 yields 1, and 0.5 yields about 1.41.
float Canvas::ScaleFactorFor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
    Log::Error("Canvas " + GetObject().Path() + ": reference resolution must be positive");
    return 1;
  }
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

KW_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup") {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Walks from the object to the root, so two nested groups at alpha 0.5 give 0.25.
CanvasGroup::State CanvasGroup::Resolve(const SceneObject& object) {
  State s;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->GetObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      // Only noted here: the group that ignores its parents, and others on the same object, still
      // count before the walk ends.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace eng::ui
