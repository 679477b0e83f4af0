// The launch scene.
#include "game/ui/JPrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"

// Sets up the launch canvas and requests the next scene in the same call, without reading the
// stored agreement; onEnter writes that agreement and then leaves by the same LoadNext.
void JPrivacyPolicy::OnStart() {
  if (eng::SceneObject* v = privacyView.Get()) v->SetActive(false);
  if (!canvasScaler) canvasScaler = GetObject().GetComponent<eng::ui::Canvas>();
  if (eng::ui::Canvas* c = canvasScaler.Get()) {
    eng::Vec2 screen = eng::ui::ScreenSize();
    bool landscape = screen.x >= screen.y;
    // A square screen counts as landscape: 1920x1080 gets 1024x576 with match 1, 1080x1920 gets
    // 576x1024 with match 0.
    c->referenceResolution = landscape ? eng::Vec2(1024, 576) : eng::Vec2(576, 1024);
    c->matchWidthOrHeight = landscape ? 1.0f : 0.0f;
  }
  LoadNext();
}

void JPrivacyPolicy::onEnter() {
  eng::Prefs::SetString(kAgreedKey, "Agreed");
  LoadNext();
}

void JPrivacyPolicy::LoadNext() {
  eng::World& world = GetObject().GetWorld();
  // Position 1 exists only in a list of two or more; otherwise no scene is requested.
  if (world.BuildList().size() < 2) {
    eng::Log::Error("the build lists no scene after the launch scene");
    return;
  }
  world.RequestScene(1);
}

KW_REGISTER_COMPONENT(JPrivacyPolicy, "JPrivacyPolicy") {
  t.Field("privacyView", &JPrivacyPolicy::privacyView);
  t.Field("canvasScaler", &JPrivacyPolicy::canvasScaler);
  t.Operation("onEnter", &JPrivacyPolicy::onEnter);
}
