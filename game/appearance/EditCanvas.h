// The in-game sandbox editor on CanvasScript: the editor panel with its switches and buttons, the
// pause panel and the buttons that open them. The switches are static, so they outlive scene loads
// and the rest of the game reads them directly.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"
#include "game/appearance/EditorSwitches.h"

namespace eng {
class Camera;
}
class NoticeUI;
class CameraMode;
class WeatherClockDisplay;

class EditCanvas : public eng::Component {
  KW_COMPONENT(EditCanvas, eng::Component)
 public:
  // ---- Switches (process-wide) ----
  /// Blood effects are shown; the effects and the bodies read it through EditorSwitches.
  static inline bool& Blood = EditorSwitches::Blood;
  /// All sound muted (master volume 0).
  static inline bool Mute = false;
  /// The weather system casts shadows by day.
  static inline bool bShadow = false;
  /// Characters drawn with an outline; the models read it through EditorSwitches.
  static inline bool& bOutline = EditorSwitches::bOutline;
  /// Far cull distances for every layer.
  static inline bool bDistantView = false;
  /// Hair with swinging bones in the play scene; the models read it through EditorSwitches.
  static inline bool& bHairPhysics = EditorSwitches::bHairPhysics;
  /// Frames with pad input since the last touch; past 3 the touch interface hides.
  static inline int GamePadInputCount = 0;
  /// The gyroscope switch was last set on (phones only; hidden on a desktop).
  static inline bool bGyro = false;
  static inline bool bSuperJump = false;
  static inline bool bInifiniteJump = false;
  /// The clock runs faster (day length 3, night 0.1); reset to off by every play scene.
  static inline bool bTimeFaster = false;
  /// Position in the weather cycle.
  static inline int weatherNo = 0;

  /// Weather codes of the cycle by weatherNo: thunderstorm, clear, mostly cloudy, heavy rain, fog.
  static constexpr std::array<int, 5> kWeatherCycle{3, 8, 11, 12, 1};
  static constexpr float kTimeAdd = 0.041f;
  static constexpr float kTimeSub = 0.042f;
  /// Seconds after a time button before the school day follows the clock.
  static constexpr float kChangeTimeDelay = 0.5f;
  /// Speed of the double-speed switch.
  static constexpr float kFastSpeed = 2;

  // ---- Scene references (found when left empty) ----
  std::string PhoneCanvasPrefub;  ///< template of the phone panel; empty while the game has none
  eng::Ref<eng::SceneObject> PhoneCanvasObj;
  eng::Ref<NoticeUI> Noticeui;
  eng::Ref<CameraMode> m_CameraMode;
  eng::Ref<eng::Camera> CameraScript;
  eng::Ref<WeatherClockDisplay> ClockDispScript;
  eng::Ref<eng::SceneObject> SaveButton;
  eng::Ref<eng::SceneObject> PauseCanvas;
  eng::Ref<eng::SceneObject> EditCanvasObj;
  eng::Ref<eng::SceneObject> UICanvasObj;
  eng::Ref<eng::SceneObject> GameOverCanvasObj;
  eng::Ref<eng::SceneObject> OpenButtons;  ///< the buttons that open the panels, hidden while one is open
  eng::Ref<eng::ui::Toggle> ToggleFast, ToggleBlood, ToggleMute, ToggleOutline, ToggleShadow, ToggleDistansView,
      ToggleHair, ToggleVR, ToggleInfiniteJump, ToggleSuperJump, ToggleTimeFaster;
  int ObjectNo = 0;  ///< the catalogue object thrown in last
  int WarpNo = -1;   ///< the warp point gone to last
  std::vector<std::string> mPadName;

  void OnStart() override;
  void OnFrame() override;

  // ---- Switches ----
  void OnToggleTimeFaster(bool on);
  void OnToggleVR(bool on);
  void OnToggleInifinityJump(bool on);
  void OnToggleSuperJump(bool on);
  void OnToggleDistanceView(bool on);
  /// Per-layer cull distances of the main camera: far view 240 everywhere but a few layers,
  /// otherwise the base table scaled by the graphics level.
  void SetCullDistance(bool flag);
  /// The 32 distances SetCullDistance gives for `flag` and graphics level `graphicsNo`.
  static std::array<float, 32> CullDistances(bool flag, int graphicsNo);
  /// Game speed 2 while on, 1 while off (unless paused).
  void OnToggleFast(bool on);
  /// Outline on or off for the player and every student now in the scene; later ones follow.
  void OnToggleOutline(bool on);
  void OnToggleShadow(bool on);
  void OnToggleMute(bool on);
  void OnToggleBlood(bool on);
  /// Hair physics on or off; the player's hair is rebuilt at once.
  void OnToggleHair(bool on);

  // ---- Time and weather ----
  void OnButtonTime8() { SetTime(0.326f); }
  void OnButtonTime12() { SetTime(0.492f); }
  void OnButtonTime15() { SetTime(0.621f); }
  void OnButtonTime17() { SetTime(0.7076f); }
  void OnButtonTimeAdd();
  void OnButtonTimeSub();
  /// The school day follows the clock again: period, music, pace.
  void ChangeTime();
  void OnWeather();
  /// Weather `wNo` of the cycle (code 0 for any other number); the clock's icon follows.
  void SetWeather(int wNo);

  // ---- The player ----
  void OnWarp(int no);
  /// The next warp point of the waypoint registry, in turn (the first press goes to point 0).
  void OnWarpNext();
  void ChangeHair();
  void ChangeHairColor();
  /// Glasses 0..7, then 0.
  void ChangeAccessory();
  /// Hats 8..20, then 8.
  void ChangeHeadAccessory();
  /// Body accessories 21..23, then 21.
  void ChangeBodyAccessory();
  void ChangeFace();
  void ChangeCostume();
  void ChangeCameraMode();

  // ---- World and game ----
  /// Throws the next catalogue object from the camera along its view; nothing with an empty catalogue.
  void OnButtonAddObject();
  /// Opens the phone panel (from PhoneCanvasPrefub, when the game has one).
  void CreatePhone();
  /// Story play: saves the slot first; the saved notice only when it was written, a failure notice
  /// otherwise. The editor panel closes, so the notice is seen. True when the slot was written.
  bool OnClickSaveButton();
  void OnClockRestart();
  void OnClockTitle();
  /// Pauses: game speed 0, pause panel shown. Nothing while paused.
  void OnClockStop();
  /// Resumes at the speed the double-speed switch shows.
  void OnClockPlay();
  void OnClickEditOpen();
  void OnEditClose();
  void OnClickExit();

  /// The editor panel or the pause panel of the current play scene is open: they have the keyboard
  /// and the pad, and the player's controls are not read meanwhile.
  static bool HoldsControls();
  bool IsPaused() const;
  /// The phone panel is up (until its slide out ends).
  bool IsPhoneOpen() const;
  bool IsEditOpen() const;
  /// The speed play runs at when not paused: 2 with the double-speed switch on, else 1.
  float PlaySpeed() const;

 private:
  void SetTime(float timeOfDay);
  void ShowOpenButtons();
  void FindReferences();
  bool m_fast = false;       ///< the double-speed switch as last set
  bool m_lockAfter = false;  ///< the cursor was locked when a panel opened
};
