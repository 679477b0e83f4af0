// The publisher's launch canvas (one per app, drawn above every other interface): a home panel
// whose start button loads the first real screen in the background behind a loading panel that
// shows for at least MINI_LOADING_TIME, and a pause panel with an information line.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Orv_CanvasController : public eng::Component {
  KW_COMPONENT(Orv_CanvasController, eng::Component)
 public:
  static constexpr int kSortOrder = 32767;
  static eng::Ref<Orv_CanvasController> instance;
  /// Raised to close every panel of the launch canvas.
  static eng::ui::Listeners<> ALL_Orv_Panel_Close;
  /// Raised with a line of information for the pause panel.
  static eng::ui::Listeners<std::string> ShowPausePanel;

  float MINI_LOADING_TIME = 2;  ///< seconds the loading panel shows at the least
  eng::Ref<eng::SceneObject> HomePanel;
  eng::Ref<eng::SceneObject> LoadingPanel;
  eng::Ref<eng::SceneObject> PausePanel;
  eng::Ref<eng::ui::Button> StartButton;
  eng::Ref<eng::ui::Slider> LoadingSlider;
  eng::Ref<eng::ui::Text> _infoText;
  std::shared_ptr<eng::SceneLoadOperation> async;
  float progressValue = 0;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  /// Closes the panels, shows the loading panel and loads build position 1.
  void StartGame();
  void closeallPanel();
  void ShowPauseInfo(const std::string& str);
  bool Loading() const { return m_phase != Phase::Idle; }

 private:
  enum class Phase { Idle, Loading, Holding };
  void Finish();
  Phase m_phase = Phase::Idle;
  float m_elapsed = 0;
  float m_hold = 0;
  int m_closeId = 0;
  int m_pauseId = 0;
};
