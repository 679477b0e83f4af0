// The two character-creation screens ("creategirl", "createboy"): item buttons dress a preview of
// the real player model, padlocks mark items still to unlock by a rewarded video, and leaving
// goes on to the next creation screen, the game or back to the screen that opened the editor.
// FemaleSelect and MaleSelect are twins over CharacterSelect; they differ in the gender, the keys
// of their padlocks, the costume exceptions and what opening the screen resets.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/appearance/PlayerModel.h"
#include "game/save/SaveData.h"
#include "game/ui/LoadSceneButton.h"

/// Which unlock list an item belongs to.
enum class UnlockKind { Hair = 0, Megane = 1, Uniform = 2 };

class CharacterSelect : public eng::Component {
  KW_COMPONENT(CharacterSelect, eng::Component)
 public:
  /// Padlock overlays indexed by item number; null where an item has none.
  std::vector<eng::Ref<eng::SceneObject>> LockListHair;
  std::vector<eng::Ref<eng::SceneObject>> LockListMegane;
  std::vector<eng::Ref<eng::SceneObject>> LockListUniform;
  eng::Ref<eng::SceneObject> VideoCanvas, VideoCanvasMegane, VideoCanvasCostume;
  eng::Ref<PlayerModel> playerModel;
  eng::Ref<eng::SceneObject> playerObj;
  eng::Ref<LoadSceneButton> loadscene;
  /// The short message shown after a video ("解锁成功" and the like); hidden after alertSeconds.
  eng::Ref<eng::SceneObject> alertPanel;
  eng::Ref<eng::ui::Text> alertText;
  float alertSeconds = 2.5f;
  /// The label of the leave button: "Next" while the girl of a new story is made, else "Done".
  eng::Ref<eng::ui::Text> leaveLabel;

  /// 0 on the female screen, 1 on the male one.
  virtual int Gender() const = 0;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void SetHair(int no);
  void SetColor(int no);
  void SetFace(int no);
  void SetCostume(int no);
  void SetMegane(int no);
  void SetHat(int no);
  void SetBody(int no);
  /// Shows or hides every padlock of the lists from the per-item keys of the preference store.
  void UIrefresh();
  /// Starts the unlock of one item by a rewarded video; ignored while a video panel is shown.
  void SelectLockHair(int no);
  void SelectLockMegane(int no);
  void SelectLockUniform(int no);
  /// The video panel's Watch: asks for a video for CanvasVideo's pending item.
  void StartVideo();
  /// Reports a granted reward (the flag UnLock acts on).
  void ShowRewardAD();
  /// Completes the pending unlock of the video panels once a reward was reported (every frame).
  void UnLock();
  void ExitVideoCanvas();
  /// Copies both characters' appearance into the save record and writes its slot, but only in a
  /// story (a new story's characters, or an editor opened from the save screen or the story's own
  /// world); otherwise the choices stay in SaveData alone. False when nothing was written.
  bool Save();
  /// Leaves the screen: the player's gender, the story's save, the unlock lists stored, then the
  /// next scene (see LeaveTarget).
  void GotoHome();
  void OnDestory();

  /// Grants item `no` of `kind` on this screen: its SaveData list entry and its per-item key are
  /// written and the preference store is flushed at once. An item number outside the list is
  /// logged and unlocks nothing (false).
  bool GrantUnlock(UnlockKind kind, int no);
  bool IsUnlocked(UnlockKind kind, int no) const;
  /// The number of items of a kind this screen offers (hair styles, accessories, costumes).
  int ItemCount(UnlockKind kind) const;
  /// True while the screen works for a story (see Save).
  static bool StoryContext();
  /// Where leaving goes: the male screen after the female one while a new story's characters are
  /// made; the play scene after the male one; otherwise back to MaleSelect::PrevSceneName.
  std::string LeaveTarget() const;
  bool VideoPanelShown() const;
  /// Adds every unlock the preference store holds to the SaveData lists (never removes one), so
  /// storing the lists whole cannot drop an unlock of an earlier run.
  static void MergeStoredUnlocks();
  bool Leaving() const { return m_leaving; }

 protected:
  /// The per-item key of an item on this screen ("LockListHair5", "BOYLockListHair5", ...).
  virtual std::string Key(UnlockKind kind, int no) const = 0;
  /// A costume padlock that is never shown on this screen.
  virtual bool AlwaysOpenCostume(int) const { return false; }
  virtual void ResetOnOpen() {}
  SaveData::UnlockList& List(UnlockKind kind) const;
  std::vector<eng::Ref<eng::SceneObject>>& Locks(UnlockKind kind);
  void SelectLock(UnlockKind kind, int no);
  void Alert(const std::string& chinese, const std::string& english);
  void ShowLeaveLabel();
  void Dress();

 private:
  bool m_leaving = false;
  float m_alertLeft = 0;
};

class FemaleSelect : public CharacterSelect {
  KW_COMPONENT(FemaleSelect, CharacterSelect)
 public:
  int Gender() const override { return 0; }

 protected:
  std::string Key(UnlockKind kind, int no) const override;
  bool AlwaysOpenCostume(int no) const override { return no == 13 || no == 16; }
  /// A new story starts both characters from the plain look.
  void ResetOnOpen() override;
};
