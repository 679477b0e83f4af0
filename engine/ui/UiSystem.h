// The interface of a world: each frame it lays out every canvas, works out what draws in which
// order, answers raycasts and fills the frame's draw list in window pixels.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

class InputField;

struct RaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

class UiSystem : public System {
 public:
  UiSystem();
  /// The world's interface system, made on first use.
  static UiSystem& Of(World& world);

  void OnFrame(float dt) override;
  void OnLateFrame(float dt) override;

  /// Lays out every active canvas and collects what it draws; valid until something changes.
  void Rebuild();
  /// Fills `list` from the latest rebuild.
  void BuildDrawList(DrawList& list);
  /// Raycast targets under a window pixel, topmost first, from the latest rebuild. Masks clip,
  /// canvas groups that do not block are passed through, and canvases with a higher sort order
  /// come first.
  std::vector<RaycastHit> RaycastAll(Vec2 windowPoint) const;
  /// The object of the topmost hit, or null.
  SceneObject* Raycast(Vec2 windowPoint) const;
  /// Active root canvases in drawing order (lowest sort order first).
  const std::vector<Canvas*>& Canvases() const { return m_canvases; }
  EventSystem& Events() { return m_events; }
  World* GetWorld() const { return m_world; }
  /// Canvas components make themselves known here when created, so a rebuild looks at them
  /// instead of walking every object of the world each frame.
  void Register(Canvas& canvas);

 private:
  struct Clip {
    bool on = false;
    Rect rect;  ///< window pixels
    bool Contains(Vec2 p) const { return !on || rect.Contains(p); }
  };
  struct Item {
    Ref<Graphic> graphic;
    InputField* caretOf = nullptr;  ///< draws that field's caret in the graphic's frame
    Canvas* canvas = nullptr;
    Clip clip;
    float alpha = 1;
    bool blocksRaycasts = true;
    RectTransform* focusOf = nullptr;  ///< draws the themed focus frame round that element
  };
  void Visit(SceneObject& object, const Rect& parentRect, const Mat3& parentToCanvas, const Mat3& canvasToWindow,
             Canvas& canvas, Clip clip, CanvasGroup::State state);
  void Populate(DrawList& list);
  void PopulateFocusFrame(QuadSink& sink, const Rect& rect, float alpha);

  void FindRootCanvases();

  World* m_world = nullptr;
  std::vector<Ref<Canvas>> m_known;
  std::vector<Canvas*> m_canvases;
  std::vector<Item> m_items;
  EventSystem m_events;
};

}  // namespace eng::ui
