// Layout, draw order, raycasts and the draw list; the automation's click.
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Automation.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Tween.h"

namespace eng::ui {
namespace {

/// Turns element-frame quads into window-pixel triangles, merging runs of one texture and clip.
class ListSink : public QuadSink {
 public:
  ListSink(DrawList& list, const Mat3& toWindow, ClipRect clip) : m_list(list), m_m(toWindow), m_clip(clip) {}
  void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c, const eng::Image* tex) override {
    if (c.a <= 0) return;
    auto base = static_cast<std::uint32_t>(m_list.vertices.size());
    m_list.vertices.push_back({Apply(m_m, {min.x, max.y}), uvMin, c});
    m_list.vertices.push_back({Apply(m_m, {max.x, max.y}), {uvMax.x, uvMin.y}, c});
    m_list.vertices.push_back({Apply(m_m, {max.x, min.y}), uvMax, c});
    m_list.vertices.push_back({Apply(m_m, {min.x, min.y}), {uvMin.x, uvMax.y}, c});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_list.indices.push_back(base + i);
    auto& cmds = m_list.commands;
    bool same = !cmds.empty() && cmds.back().texture == tex && cmds.back().clip.x == m_clip.x &&
                cmds.back().clip.y == m_clip.y && cmds.back().clip.width == m_clip.width &&
                cmds.back().clip.height == m_clip.height;
    if (same) {
      cmds.back().indexCount += 6;
    } else {
      cmds.push_back({tex, static_cast<std::uint32_t>(m_list.indices.size() - 6), 6, m_clip});
    }
  }

 private:
  DrawList& m_list;
  Mat3 m_m;
  ClipRect m_clip;
};

bool IsSelfOrBelow(const SceneObject& o, const SceneObject& ancestor) {
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (&t->GetObject() == &ancestor) return true;
  }
  return false;
}

std::string Pixel(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}

/// The automation's `click PATH`: press and release at the element's centre, through the same
/// routing as a real pointer, then say whether the element itself took it.
std::string AutomationClick(SceneObject& object) {
  UiSystem& ui = UiSystem::Of(object.GetWorld());
  ui.Rebuild();
  RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt || !rt->GetCanvas()) return object.Path() + " is not an interface element on an active canvas";
  Vec2 p = rt->WindowCenter();
  Vec2 screen = ScreenSize();
  if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) {
    return "the centre of " + object.Path() + " " + Pixel(p) + " is outside the screen";
  }
  std::vector<RaycastHit> hits = ui.RaycastAll(p);
  EventSystem& events = ui.Events();
  events.PointerDown(kAutomationPointer, p);
  events.PointerUp(kAutomationPointer, p);
  if (hits.empty()) return "nothing at the centre of " + object.Path() + " " + Pixel(p) + " takes pointers";
  SceneObject& top = hits.front().graphic->GetObject();
  if (!IsSelfOrBelow(top, object)) {
    std::string why = "the click on " + object.Path() + " at " + Pixel(p) + " was taken by " + top.Path();
    Canvas* mine = rt->GetCanvas();
    Canvas* theirs = hits.front().canvas;
    if (theirs != mine) {
      why += " on the canvas " + theirs->GetObject().Path() + " (sort order " + std::to_string(theirs->sortOrder) +
             ") above it";
    }
    return why;
  }
  if (auto* s = FindHandler<PointerClickHandler>(&top); s && IsSelfOrBelow(object, *s)) {
    if (auto* sel = s->GetComponent<Selectable>(); sel && !sel->IsInteractable()) {
      return object.Path() + " is not interactable";
    }
  }
  return {};
}

[[maybe_unused]] const bool kClickHookInstalled =
    AutomationHooks::AddInstaller([](World&, AutomationHooks& hooks) { hooks.click = &AutomationClick; });

/// Where `t` stands among its siblings (or among the world's roots).
std::size_t SiblingIndex(const World& world, const Transform& t) {
  if (const Transform* parent = t.Parent()) {
    const auto& siblings = parent->Children();
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &t) - siblings.begin());
  }
  const auto& roots = world.Roots();
  return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), &t.GetObject()) - roots.begin());
}

ClipRect ToClipRect(const Rect& r) {
  // A clip that leaves nothing still has to clip: keep a tiny positive size far away.
  if (r.Width() <= 0 || r.Height() <= 0) return {-10, -10, 1e-3f, 1e-3f};
  return {r.min.x, r.min.y, r.Width(), r.Height()};
}

}  // namespace

UiSystem::UiSystem() : m_events(*this) { order = 100; }

UiSystem& UiSystem::Of(World& world) {
  if (UiSystem* ui = world.GetSystem<UiSystem>()) return *ui;
  UiSystem& ui = world.AddSystem<UiSystem>();
  ui.m_world = &world;
  Tween::EnsureSystem(world);
  return ui;
}

EventSystem& EventSystem::Of(World& world) { return UiSystem::Of(world).Events(); }

void UiSystem::OnFrame(float) { m_events.PollInput(); }

void UiSystem::OnLateFrame(float) {
  Rebuild();
  BuildDrawList(FrameDrawList());
}

void UiSystem::Register(Canvas& canvas) { m_known.emplace_back(&canvas); }

void UiSystem::FindRootCanvases() {
  // A root canvas is an enabled canvas on a live, active object with no enabled canvas above it
  // (one above draws it as part of itself). Ties in sort order keep the order of the hierarchy,
  // depth first, which the sibling indices from the root give.
  std::erase_if(m_known, [](const Ref<Canvas>& c) { return !c; });
  struct Found {
    Canvas* canvas;
    std::vector<std::size_t> place;
  };
  std::vector<Found> found;
  for (const Ref<Canvas>& ref : m_known) {
    Canvas* c = ref.Get();
    SceneObject& o = c->GetObject();
    if (!c->Enabled() || c->IsDestroyPending() || !o.ActiveInHierarchy()) continue;
    bool root = true;
    std::vector<std::size_t> place;
    for (const Transform* t = &o.GetTransform(); t && root; t = t->Parent()) {
      const SceneObject& at = t->GetObject();
      if (at.IsDestroyPending()) root = false;
      if (&at != &o) {
        if (Canvas* above = at.GetComponent<Canvas>(); above && above->Enabled()) root = false;
      }
      place.push_back(SiblingIndex(*m_world, *t));
    }
    if (!root) continue;
    std::reverse(place.begin(), place.end());
    found.push_back({c, std::move(place)});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.place < b.place;
  });
  for (const Found& f : found) m_canvases.push_back(f.canvas);
}

void UiSystem::Rebuild() {
  m_canvases.clear();
  m_items.clear();
  if (!m_world) return;
  FindRootCanvases();

  Vec2 screen = ScreenSize();
  for (Canvas* c : m_canvases) {
    float scale = c->ScaleFactorFor(screen);
    c->SetLayout(screen, scale);
    // Canvas units (y up, origin bottom left) to window pixels (y down, origin top left).
    Mat3 toWindow(1.0f);
    toWindow[0] = Vec3(scale, 0, 0);
    toWindow[1] = Vec3(0, -scale, 0);
    toWindow[2] = Vec3(0, screen.y, 1);
    Rect full{{0, 0}, c->Size()};
    SceneObject& o = c->GetObject();
    // The canvas's own rectangle is the screen, whatever its fields say.
    if (RectTransform* rt = o.GetComponent<RectTransform>()) {
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = {0, 0};
    }
    Visit(o, full, Mat3(1.0f), toWindow, *c, {}, CanvasGroup::State{});
  }
}

void UiSystem::Visit(SceneObject& object, const Rect& parentRect, const Mat3& parentToCanvas,
                     const Mat3& canvasToWindow, Canvas& canvas, Clip clip, CanvasGroup::State state) {
  for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    if (g->ignoreParentGroups) state = {};
    state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    state.interactable = state.interactable && g->interactable;
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
  }
  Rect rect = parentRect;
  Mat3 toCanvas = parentToCanvas;
  RectTransform* rt = object.GetComponent<RectTransform>();
  LayoutGroup* group = object.GetComponent<LayoutGroup>();
  if (group && rt) group->FitSelf(*rt);
  if (rt) {
    if (&object == &canvas.GetObject()) {
      // The canvas fills the screen; its transform does not move it.
      rt->ApplyLayout(parentRect, parentToCanvas, canvasToWindow, &canvas, true);
    } else {
      rt->ApplyLayout(parentRect, parentToCanvas, canvasToWindow, &canvas);
    }
    rect = rt->LocalRect();
    toCanvas = rt->ToCanvas();
    if (group) group->Arrange(rect);
  }
  Mask* mask = object.GetComponent<Mask>();
  bool maskOn = mask && mask->Enabled() && rt;
  for (Graphic* g : object.GetComponents<Graphic>()) {
    if (!g->IsActiveAndEnabled()) continue;
    Item item{g, nullptr, &canvas, clip, state.alpha, state.blocksRaycasts};
    if (maskOn && !mask->showMaskGraphic) item.alpha = 0;
    m_items.push_back(item);
  }
  if (maskOn) {
    Rect r = rt->WindowRect();
    if (clip.on) {
      r.min = glm::max(r.min, clip.rect.min);
      r.max = glm::min(r.max, clip.rect.max);
      r.max = glm::max(r.max, r.min);
    }
    clip.on = true;
    clip.rect = r;
  }
  // A disabled button or toggle fades its label and icons with its own tint, so it reads as
  // disabled; a slider that only shows a value (a progress bar) keeps its fill.
  CanvasGroup::State childState = state;
  Selectable* s = object.GetComponent<Button>();
  if (!s) s = object.GetComponent<Toggle>();
  if (s && s->IsActiveAndEnabled() && !s->IsInteractable()) {
    childState.alpha *= std::clamp(s->disabledColor.a, 0.0f, 1.0f);
  }
  for (Transform* t : object.GetTransform().Children()) {
    SceneObject& child = t->GetObject();
    if (!child.ActiveInHierarchy() || child.IsDestroyPending()) continue;
    Visit(child, rect, toCanvas, canvasToWindow, canvas, clip, childState);
  }
  if (rt && &object == m_events.Selected() && state.alpha > 0) {
    // The focus frame draws over the element and its children, in the element's own frame.
    if (Graphic* g = object.GetComponent<Graphic>(); g && g->IsActiveAndEnabled()) {
      Item frame{g, nullptr, &canvas, clip, state.alpha, false};
      frame.focusOf = rt;
      m_items.push_back(frame);
    }
  }
  if (InputField* f = object.GetComponent<InputField>(); f && f->IsActiveAndEnabled() && f->IsFocused()) {
    if (Text* text = f->textComponent.Get(); text && text->IsActiveAndEnabled()) {
      m_items.push_back({text, f, &canvas, clip, state.alpha, false});
    }
  }
}

void UiSystem::PopulateFocusFrame(QuadSink& sink, const Rect& r, float alpha) {
  const Theme& theme = Theme::Get();
  const eng::Image* tex = FindTexture("builtin:outline", nullptr);
  Color c = theme.focusColor;
  c.a *= alpha;
  // The frame's stroke, focusWidth wide, lies focusMargin outside the element.
  float w = std::max(theme.focusWidth, 0.5f), m = theme.focusMargin;
  float b = 24 * w / 4;  // the outline texture's border, scaled to draw a stroke w wide
  Vec2 lo = r.min - Vec2(m + w, m + w), hi = r.max + Vec2(m + w, m + w);
  if (!tex) {
    sink.Quad({lo.x, lo.y}, {hi.x, lo.y + w}, {0, 0}, {1, 1}, c, nullptr);
    sink.Quad({lo.x, hi.y - w}, {hi.x, hi.y}, {0, 0}, {1, 1}, c, nullptr);
    sink.Quad({lo.x, lo.y + w}, {lo.x + w, hi.y - w}, {0, 0}, {1, 1}, c, nullptr);
    sink.Quad({hi.x - w, lo.y + w}, {hi.x, hi.y - w}, {0, 0}, {1, 1}, c, nullptr);
    return;
  }
  b = std::min({b, (hi.x - lo.x) / 2, (hi.y - lo.y) / 2});
  float xs[4] = {lo.x, lo.x + b, hi.x - b, hi.x};
  float ys[4] = {lo.y, lo.y + b, hi.y - b, hi.y};
  float t = 24.0f / static_cast<float>(tex->width);
  float us[4] = {0, t, 1 - t, 1};
  float vs[4] = {1, 1 - t, t, 0};
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1) continue;  // the middle of a frame is empty
      if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
      sink.Quad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy + 1]}, {us[ix + 1], vs[iy]}, c, tex);
    }
  }
}

void UiSystem::BuildDrawList(DrawList& list) {
  unsigned long generation = FontLibrary::Get().AtlasGeneration();
  Populate(list);
  // Text placed late in the pass may have grown the glyph atlas under earlier text.
  if (FontLibrary::Get().AtlasGeneration() != generation) Populate(list);
}

void UiSystem::Populate(DrawList& list) {
  list.Clear();
  for (const Item& item : m_items) {
    Graphic* g = item.graphic.Get();
    if (!g || item.alpha <= 0) continue;
    ClipRect clip = item.clip.on ? ToClipRect(item.clip.rect) : ClipRect{};
    ListSink sink(list, g->GetRect().ToWindow(), clip);
    float ppu = item.canvas->CurrentScale();
    if (item.focusOf) {
      PopulateFocusFrame(sink, item.focusOf->LocalRect(), item.alpha);
    } else if (item.caretOf) {
      item.caretOf->PopulateCaret(sink, item.alpha, ppu);
    } else {
      g->Populate(sink, item.alpha, ppu);
    }
  }
}

std::vector<RaycastHit> UiSystem::RaycastAll(Vec2 p) const {
  std::vector<RaycastHit> hits;
  // Items are in drawing order; the last drawn is the topmost.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    Graphic* g = it->graphic.Get();
    if (!g || it->caretOf || it->focusOf || !g->raycastTarget || !it->blocksRaycasts || !it->canvas->receivesRaycasts)
      continue;
    if (!g->IsActiveAndEnabled() || !it->clip.Contains(p)) continue;
    if (!g->GetRect().ContainsWindowPoint(p)) continue;
    hits.push_back({g, it->canvas});
  }
  return hits;
}

SceneObject* UiSystem::Raycast(Vec2 p) const {
  std::vector<RaycastHit> hits = RaycastAll(p);
  return hits.empty() ? nullptr : &hits.front().graphic->GetObject();
}

}  // namespace eng::ui
