// Controls introduction.
#include "game/ui/Introduction.h"

#include "engine/core/World.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"

// Turns a press on one of the control buttons into text: the handlers in the header pass a fixed
// title and description to Explain, which plays sound 0 and fills the two labels, skipping a label
// that is not set. Leaving the screen goes through SceneFlow instead and touches neither label.
void Introduction::Explain(const char* first, const char* second) {
  Common::Global::PlaySe(0);
  if (eng::ui::Text* t = Text1.Get()) t->text = first;
  if (eng::ui::Text* t = Text2.Get()) t->text = second;
}

void Introduction::OnClick_Back() {
  Common::Global::PlaySe(1);
  SceneFlow::Go(GetObject().GetWorld(), SceneFlow::kTitle);
}

KW_REGISTER_COMPONENT(Introduction, "Introduction") {
  t.Field("Text1", &Introduction::Text1);
  t.Field("Text2", &Introduction::Text2);
  t.Operation("OnClick_X", &Introduction::OnClick_X);
  t.Operation("OnClick_Y", &Introduction::OnClick_Y);
  t.Operation("OnClick_B", &Introduction::OnClick_B);
  t.Operation("OnClick_A", &Introduction::OnClick_A);
  t.Operation("OnClick_Hello", &Introduction::OnClick_Hello);
  t.Operation("OnClick_R", &Introduction::OnClick_R);
  t.Operation("OnClick_L", &Introduction::OnClick_L);
  t.Operation("OnClick_Back", &Introduction::OnClick_Back);
}
