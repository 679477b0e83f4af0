/*
 * Builds the controls line and keeps it current until it is dismissed. OnStart hides the panel if
 * the preference says it was seen; otherwise OnFrame counts presses and rewrites the text when
 * language or device changes. Both H and the press limit end in Dismiss, which stores the
 * preference.
 */
#include "game/ui/ControlsTip.h"

#include "engine/data/Prefs.h"
#include "engine/input/Input.h"
#include "game/ui/ButtonLabels.h"
#include "game/ui/LanguageManager.h"

KW_REGISTER_COMPONENT(ControlsTip, "ControlsTip") {
  t.Field("TipText", &ControlsTip::TipText);
  t.Field("Panel", &ControlsTip::Panel);
  t.Field("PressCount", &ControlsTip::PressCount);
  t.Operation("Dismiss", &ControlsTip::Dismiss);
}

std::string ControlsTip::Text() {
  using ButtonLabels::Name;
  // Touch counts as not a keyboard, so it gets the stick wording too.
  const bool keys = eng::Input::LastDevice() == eng::InputDevice::Keyboard;
  const std::string move = keys ? "W A S D" : LanguageManager::Pick("左摇杆", "left stick");
  const std::string look =
      keys ? LanguageManager::Pick("鼠标", "mouse") : LanguageManager::Pick("右摇杆", "right stick");
  if (LanguageManager::IsChinese()) {
    std::string s = "移动 " + move + "   视角 " + look + "   跑 " + Name("L") + "   跳 " + Name("A") +
                    "\n谈话/坐下/换衣 " + Name("Y") + "   捡起/拖曳 " + Name("B") + "   攻击/蹲下 " + Name("X");
    return keys ? s + "   (H 隐藏)" : s;
  }
  std::string s = "Move " + move + "   Look " + look + "   Run " + Name("L") + "   Jump " + Name("A") +
                  "\nTalk / sit / change " + Name("Y") + "   Pick up / drag " + Name("B") + "   Attack / crouch " +
                  Name("X");
  return keys ? s + "   (H hides this)" : s;
}

void ControlsTip::OnStart() {
  if (eng::Prefs::GetInt(kSeenKey) == 1 && Panel) Panel->SetActive(false);
}

void ControlsTip::OnFrame() {
  eng::SceneObject* panel = Panel.Get();
  if (!panel || !panel->ActiveSelf()) return;
  if (eng::Input::GetKeyDown("H")) {
    Dismiss();
    return;
  }
  const std::string& prefix = eng::Input::PlatformPrefix();
  for (const char* b : {"A", "B", "X", "Y"}) {
    // Each button counts separately: A and B pressed in one frame add two.
    if (eng::Input::GetButtonDown(prefix + b)) ++PressCount;
  }
  if (PressCount >= kPressesToHide) {
    Dismiss();
    return;
  }
  // Packs both inputs into one number: generation 3 gives 6 in English and 7 in Chinese, so a
  // change of either one triggers a rewrite.
  const int drawn = eng::Input::DeviceGeneration() * 2 + (LanguageManager::IsChinese() ? 1 : 0);
  if (drawn != m_drawn && TipText) {
    TipText->text = Text();
    m_drawn = drawn;
  }
}

void ControlsTip::Dismiss() {
  if (Panel) Panel->SetActive(false);
  eng::Prefs::SetInt(kSeenKey, 1);
  // Saved at once rather than left for a later save.
  eng::Prefs::SaveIfDirty();
}
