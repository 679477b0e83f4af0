// Panel fades and button grow-ins.
#include "game/ui/BasePanel.h"

#include "engine/core/World.h"
#include "engine/ui/Tween.h"
#include "game/ui/ButtonAnime.h"

using eng::ui::CanvasGroup;
using eng::ui::EaseType;
using eng::ui::Tween;

void BasePanel::OnCreate() {
  eng::SceneObject& self = GetObject();
  if (!rectTransform) rectTransform = self.GetComponent<eng::ui::RectTransform>();
  const auto& children = GetTransform().Children();
  eng::SceneObject* first = children.empty() ? nullptr : &children.front()->GetObject();
  if (!formTransForm) {
    formTransForm = first ? first->GetComponent<eng::ui::RectTransform>() : rectTransform.Get();
  }
  if (!canvasGroup && first) {
    canvasGroup = first->GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = &first->AddComponent<CanvasGroup>();
  }
  if (!panelCanvasGroup) {
    panelCanvasGroup = self.GetComponent<CanvasGroup>();
    if (!panelCanvasGroup) panelCanvasGroup = &self.AddComponent<CanvasGroup>();
  }
  // The safe-area fit waits for the publisher's channel answer, which a desktop never sends:
  // the form keeps the layout of its template.
}

void BasePanel::OnStart() {
  Init();
  AnimateButtons();
}

eng::SceneObject* BasePanel::Form() const {
  eng::ui::RectTransform* f = formTransForm.Get();
  return f ? &f->GetObject() : nullptr;
}

void BasePanel::AnimateButtons() {
  if (!OpenButtnAnime || buttons.empty()) return;
  for (auto& b : buttons) {
    eng::SceneObject* button = b.Get();
    if (!button) continue;
    button->GetTransform().SetLocalScale({0, 0, 0});
    eng::Ref<eng::SceneObject> keep = button;
    Tween::Scale(*button, {1, 1, 1}, fadeTime).Unscaled().Ease(EaseType::OutBounce).OnComplete([keep] {
      if (eng::SceneObject* o = keep.Get(); o && !o->GetComponent<ButtonAnime>()) o->AddComponent<ButtonAnime>();
    });
  }
}

void BasePanel::ShowPanel() {
  m_hiding = false;
  GetObject().SetActive(true);
  eng::SceneObject* form = Form();
  // A pop still running (shown again while hiding) stops first; the form's group goes with it.
  if (form) Tween::Kill(*form);
  if (CanvasGroup* g = canvasGroup.Get()) {
    g->alpha = 0;
    Tween::Alpha(*g, 1, 0.3f).Unscaled();
  }
  if (CanvasGroup* g = panelCanvasGroup.Get()) {
    g->alpha = 0;
    g->interactable = true;
    Tween::Alpha(*g, 1, 0.3f).Unscaled();
  }
  if (!form || form == &GetObject()) return;
  form->GetTransform().SetLocalPosition({0, 0, 0});
  // The pop: out past full size, back under it, then settle. (The design also starts three
  // overlapping scale tweens at once; the sequence started after them sets the scale on every
  // frame they share, so they are left out.)
  Tween::Scale(*form, {1.5f, 1.5f, 1}, 0.1f).Unscaled();
  Tween::Scale(*form, {0.8f, 0.8f, 1}, 0.12f).Unscaled().Delay(0.1f);
  Tween::Scale(*form, {1, 1, 1}, 0.1f).Unscaled().Delay(0.22f);
}

void BasePanel::HidePanel(std::function<void()> callback) {
  hideCellBack = std::move(callback);
  m_hiding = true;
  if (CanvasGroup* g = panelCanvasGroup.Get()) g->interactable = false;
  if (CanvasGroup* g = canvasGroup.Get()) g->alpha = 1;
  eng::SceneObject* form = Form();
  if (form && form != &GetObject()) {
    Tween::Kill(*form);
    form->GetTransform().SetLocalPosition({0, 0, 0});
    Tween::LocalPosition(*form, {0, -1100, 0}, 0.5f, {false, true, false}).Unscaled().Ease(EaseType::OutQuint);
    form->GetTransform().SetLocalScale({1, 1, 1});
    Tween::Scale(*form, {0, 0, 0}, 0.3f).Unscaled();
  }
  eng::Ref<BasePanel> self = this;
  auto finish = [self] {
    BasePanel* p = self.Get();
    if (!p) return;
    p->m_hiding = false;
    p->GetObject().SetActive(false);
    if (auto cb = std::move(p->hideCellBack)) cb();
  };
  if (CanvasGroup* g = canvasGroup.Get()) Tween::Alpha(*g, 0, 0.5f).Unscaled();
  if (CanvasGroup* g = panelCanvasGroup.Get()) {
    Tween::Alpha(*g, 0, 0.5f).Unscaled().OnComplete(finish);
  } else {
    finish();
  }
}

KW_REGISTER_COMPONENT(BasePanel, "BasePanel") {
  t.Field("OpenButtnAnime", &BasePanel::OpenButtnAnime);
  t.Field("fadeTime", &BasePanel::fadeTime);
  t.Field("rectTransform", &BasePanel::rectTransform);
  t.Field("formTransForm", &BasePanel::formTransForm);
  t.Field("IsPortrait", &BasePanel::IsPortrait);
  t.Field("buttons", &BasePanel::buttons);
  t.Field("canvasGroup", &BasePanel::canvasGroup);
  t.Field("panelCanvasGroup", &BasePanel::panelCanvasGroup);
  t.Field("hight", &BasePanel::hight);
  t.Field("width", &BasePanel::width);
}
