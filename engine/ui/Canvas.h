// The root of an interface: a canvas that scales its reference resolution to the screen and
// orders itself among other canvases; and canvas groups that fade and block parts of it.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

/// Size of the window in pixels that canvases fill. The window (or the offscreen picture) sets
/// it; until then, and headless, it is 1280 x 720.
Vec2 ScreenSize();
void SetScreenSize(int width, int height);

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Only a canvas on a root object, or the topmost canvas of a hierarchy, is a canvas of its own;
/// a canvas below another one is laid out and drawn as part of it.
class Canvas : public Component {
  KW_COMPONENT(Canvas, Component)
 public:
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280, 720};
  /// 0 follows the width, 1 the height, between them a blend (on a log scale).
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  ///< for ConstantPixelSize
  /// Higher draws later (on top) and takes pointers first; ties keep scene order.
  int sortOrder = 0;
  bool receivesRaycasts = true;

  void OnCreate() override;
  /// Window pixels per canvas unit for a screen of `screen` pixels.
  float ScaleFactorFor(Vec2 screen) const;
  /// Size of the canvas in canvas units at the latest layout.
  Vec2 Size() const { return m_size; }
  float CurrentScale() const { return m_scale; }
  Vec2 ScreenSizeUsed() const { return m_screen; }

  /// Called by the interface system at each layout.
  void SetLayout(Vec2 screen, float scale) {
    m_screen = screen;
    m_scale = scale;
    m_size = screen / scale;
  }

 private:
  Vec2 m_screen{0, 0};
  Vec2 m_size{0, 0};
  float m_scale = 1;
};

/// Fades, disables and lets pointers through a part of the interface. Groups nest: alphas
/// multiply and either flag off below switches it off for everything under it, unless a group
/// ignores its parents.
class CanvasGroup : public Component {
  KW_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;  ///< false lets pointers pass through to what lies below
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// Combined effect of the enabled groups on `object` and its ancestors.
  static State Resolve(const SceneObject& object);
};

}  // namespace eng::ui
