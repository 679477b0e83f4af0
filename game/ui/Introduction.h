// The controls introduction: each button explains one control in the two labels; Back goes to
// the title.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

class Introduction : public eng::Component {
  KW_COMPONENT(Introduction, eng::Component)
 public:
  eng::Ref<eng::ui::Text> Text1;
  eng::Ref<eng::ui::Text> Text2;

  void OnClick_X() { Explain("1. X Button", "Crouch / Attack"); }
  void OnClick_Y() { Explain("2. Y Button", "Action / Talk"); }
  void OnClick_B() { Explain("3. B Button", "Grab human / Pick up item"); }
  void OnClick_A() { Explain("4. A Button", "Jump"); }
  void OnClick_Hello() { Explain("5. Action Text", "Button Action Tips"); }
  void OnClick_R() { Explain("6. R Button", "Kestrel Vision"); }
  void OnClick_L() { Explain("7. L Button", "Change Action"); }
  /// Sound 1 (not 0), then the title.
  void OnClick_Back();

 private:
  void Explain(const char* first, const char* second);
};
