// The registry of the main play scene: the player, the managers, the layer masks of sight and aim
// rays and the roster records, reached by every component through these static members.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Reflect.h"

class TPSPlayer;
class WeatherSystem;
class MakerMgr;
class PositionMgr;
class EffectMgr;
class SoundMgr;
class ObjectMgr;
class GameMgr;
class PoliceMgr;
class NoticeUI;
class BgmManager;
class EditCanvas;
namespace Student {
class StudentData;
}

class VariableMgr : public eng::Component {
  KW_COMPONENT(VariableMgr, eng::Component)
 public:
  static constexpr int kStudentSlots = 128;
  static constexpr int kRosterCount = 107;
  static constexpr int kSenpaiIndex = 26;

  // One value per process: a later scene's creation step overwrites them; until then they keep
  // what the last scene left (handles to destroyed objects test false).
  static eng::Ref<eng::SceneObject> PlayerObj;
  static eng::Ref<TPSPlayer> PlayerScript;
  static eng::Ref<eng::SceneObject> weatherSystemObj;
  static eng::Ref<WeatherSystem> weatherSystem;
  static eng::Ref<MakerMgr> makerMgr;
  static eng::Ref<PositionMgr> posmgr;
  static eng::Ref<EffectMgr> effectMgr;
  static eng::Ref<SoundMgr> soundMgr;
  static eng::Ref<ObjectMgr> objectMgr;
  static eng::Ref<GameMgr> gameMgr;
  static eng::Ref<PoliceMgr> policeMgr;
  static eng::Ref<NoticeUI> noticeUI;
  static eng::Ref<BgmManager> bgmMgr;  ///< may be missing in a scene; test before use
  static eng::Ref<EditCanvas> editcanvas;
  static eng::LayerMask LayerMaskEnemy;   ///< photo-mode look-at: layers 15, 19, 17, 13
  static eng::LayerMask LayerMaskPlayer;  ///< sight to the player: 26, 19, 17, 13
  static eng::LayerMask LayerMaskShitai;  ///< sight to a body: 27, 19, 17, 13
  static eng::LayerMask LayerMaskMap;     ///< world geometry: 17, 13
  /// Roster records 0..106, loaded at creation; index 26 is rewritten as the senpai.
  static std::array<std::shared_ptr<Student::StudentData>, kStudentSlots> StudentDataList;
  /// True while the NPC of that roster index exists in the scene.
  static std::array<bool, kStudentSlots> StudentCreateFlag;
  static float timecount;  ///< scaled seconds since the scene was created
  static int PlayTime;     ///< minutes of play carried into the save record

  /// The start-up of the scene; runs before every other component's creation.
  void OnCreate() override;
  void OnFrame() override;

  /// Story start: the player at the record's place, the held item and the play time from it. With
  /// no record a fresh one is made instead.
  static void Load();
  /// Rewrites roster record 26 as the main character of the other gender from the save record.
  static void SetSenpaiStudent();
  /// Story play only: copies the player, the NPCs, the bodies, the clock and the appearance into
  /// the record and writes its slot. False when nothing was written (free play, no record, or the
  /// write failed).
  static bool Save();

  /// The layer mask of the given layers.
  static eng::LayerMask MaskOf(std::initializer_list<int> layers);

 private:
  /// Minutes of this scene's stay already added to the play time by earlier saves.
  static int s_minutesSaved;
};
