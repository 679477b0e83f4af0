// The launch scene (build position 0): it never waits for the player. It fits its canvas to the
// screen's orientation and goes straight on to the scene at build position 1.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"

class JPrivacyPolicy : public eng::Component {
  KW_COMPONENT(JPrivacyPolicy, eng::Component)
 public:
  static constexpr const char* kAgreedKey = "Agree to the privacy policy";
  /// The privacy view, kept hidden.
  eng::Ref<eng::SceneObject> privacyView;
  /// The canvas fitted to the orientation (the one on this object when not set).
  eng::Ref<eng::ui::Canvas> canvasScaler;

  void OnStart() override;
  /// Accepting: stores the agreement and goes on.
  void onEnter();

 private:
  void LoadNext();
};
