// The talk menu's buttons.
#include "game/player/TalkButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "game/core/VariableMgr.h"
#include "game/player/TPSPlayer.h"

// Ties a UI button to the player: starting adds a click listener, a click passes the current `no`
// to `TPSPlayer::OnTalk`, and destruction removes the listener again.
KW_REGISTER_COMPONENT(TalkButton, "TalkButton") {
  t.Field("no", &TalkButton::no);
  t.Operation("OnClick", &TalkButton::OnClick);
}

void TalkButton::OnStart() {
  if (eng::ui::Button* b = GetObject().GetComponent<eng::ui::Button>()) {
    // The lambda captures `this`, so the listener must not outlive this component; `OnDestroy`
    // uses the stored id to remove it.
    m_listener = b->onClickListeners.Add([this] { OnClick(no); });
  } else {
    eng::Log::Warning("TalkButton: " + GetObject().Name() + " has no button to listen to");
  }
}

void TalkButton::OnDestroy() {
  if (m_listener < 0) return;
  if (eng::ui::Button* b = GetObject().GetComponent<eng::ui::Button>()) b->onClickListeners.Remove(m_listener);
  m_listener = -1;
}

void TalkButton::OnClick(int choice) {
  if (TPSPlayer* p = VariableMgr::PlayerScript.Get()) {
    p->OnTalk(choice);
  } else {
    eng::Log::Warning("TalkButton: no player to carry out choice " + std::to_string(choice));
  }
}
