// The loading screen: a transition first shows the loading scene ("load"), which loads the
// target in the background while its bar follows the load's real progress, then switches.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class SceneLoader {
 public:
  /// The scene shown while the target loads; every transition of the game sets it to "load".
  static std::string loadingSceneName;
  /// The scene the loading scene is to load next.
  static std::string pendingScene;

  /// Shows the loading scene, which then loads `target` (checked first: an unknown name is
  /// logged and the title is loaded instead). Without a loading scene the target loads directly.
  static void LoadScene(eng::World& world, const std::string& target);
};

/// The controller of the loading scene. One frame after it first runs (so the scene is drawn
/// at 0 before the work starts) it starts the background load of SceneLoader::pendingScene; the
/// bar moves towards the load's progress, never past it, at most `barSpeed` a second, and the
/// scene switches once the bar has caught up with a finished read. The screen stays over the new
/// scene while that scene waits for work of its own (its navigation mesh being built), with the
/// last tenth of the bar following it, and goes when it is done. A failed load goes to the title.
class LoadingScene : public eng::Component {
  KW_COMPONENT(LoadingScene, eng::Component)
 public:
  eng::Ref<eng::ui::Slider> bar;
  eng::Ref<eng::ui::Text> percentText;
  float barSpeed = 2;  ///< bar units a second (the whole bar in half a second at the most)
  std::string target;  ///< the scene being loaded

  void OnStart() override;
  void OnFrame() override;
  /// The progress of the background load (0 before it starts).
  float Progress() const { return m_op ? m_op->progress : 0; }
  float Shown() const { return m_shown; }

 private:
  void Show(float value);
  std::shared_ptr<eng::SceneLoadOperation> m_op;
  float m_shown = 0;
  int m_frames = 0;
  bool m_kept = false;  ///< kept over the new scene
};
