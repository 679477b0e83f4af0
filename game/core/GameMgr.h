// The school's timetable on top of the in-game clock: the period with its chimes, the pace of time
// and music per period, and the scene's top-level task (play, or the game-over sequence).
#pragma once

#include <array>

#include "engine/core/Reflect.h"

class GameMgr : public eng::Component {
  KW_COMPONENT(GameMgr, eng::Component)
 public:
  /// The school period. There is no break between Lesson3 and Lunch; Defalut covers hours 0..7 and
  /// is only reached through a jump of the clock.
  enum class State : int {
    Morning = 0,
    Attendance = 1,
    Lesson1 = 2,
    Break1 = 3,
    Lesson2 = 4,
    Break2 = 5,
    Lesson3 = 6,
    Lunch = 7,
    Lesson4 = 8,
    Break4 = 9,
    Lesson5 = 10,
    HomeRoom = 11,
    Club = 12,
    ReturnHome = 13,
    Defalut = 14,
  };
  static constexpr const char* kObjectName = "GameMgr";
  static constexpr int kTaskPlay = 0;
  static constexpr int kTaskGameOver = 4;
  static constexpr int kTaskFinished = 100;
  /// Seconds of the game-over screen before the title scene is loaded (or, while there is none,
  /// the play scene restarts).
  static constexpr float kGameOverSeconds = 16;

  // Process-wide; reset only by the start-up of a play scene's GameMgr.
  static State state;
  static int TaskIndex;    ///< 0 play, 4 game over, 100 the scene is being left
  static float TaskCount;  ///< seconds in the current task
  static bool TaskFlag;    ///< the current task's entry work is done

  eng::Ref<eng::SceneObject> GameOverCanvas;  ///< hidden at start
  eng::Ref<eng::SceneObject> ChaimuPos;       ///< where the chime sounds
  eng::Ref<eng::SceneObject> Fadein;          ///< the object with the screen fade-in
  eng::Ref<eng::SceneObject> ClubLeaderList;
  eng::Ref<eng::SceneObject> NPCList;
  eng::Ref<eng::SceneObject> ZombieList;

  void OnStart() override;
  void OnFrame() override;

  static State GetTimeState() { return state; }
  static void SetGameTask(int no);
  /// Re-derives the period from the hour alone, without a chime (after jumps of the clock).
  void ChangeTime();
  /// Switches to period `no`; with `flag` it rings the chime and ignores the period already current.
  void SetChaimu(State no, bool flag = true);
  /// Applies the time rate, ambience and music of the current period.
  static void SetTimeSpeed();
  /// The per-frame clock watch. Every chime time passed since the last frame counts, so a long frame
  /// cannot skip a chime; after a jump of the clock only the minute landed on counts.
  void PlayChaimu();
  /// Adds to the save record's money, kept within 0..999900; false when it would go below 0.
  bool AddMoney(int m);
  static constexpr int kMaxMoney = 999900;
  /// The purse rule of AddMoney on a given purse: a spend below 0 empties it and fails, a gain past
  /// the top stops there.
  static bool ApplyMoney(int& purse, int m);
  /// The normal NPCs and club leaders, or the zombies in zombie mode.
  void InitZombie();

  // Game-over panel.
  /// Asks for a rewarded video; a watched one calls ShowRewardAD on this object.
  void ClickContinue();
  /// To the title screen (the play scene's restart while there is no title).
  void ClickHome();
  /// The play scene from the start.
  void ClickRestart();
  /// A watched rewarded video: hide the panel, revive the player, back to play.
  void ShowRewardAD();

  struct Chime {
    int hour;
    int minute;
    State period;
  };
  static const std::array<Chime, 14>& ChimeTimes();
  /// The period a jump of the clock lands in, by hour.
  static State PeriodOfHour(int hour);
  struct Pace {
    float dayLength;
    float fasterDayLength;
    bool ambience;
    const char* music;  ///< null: stop the music
  };
  static Pace PaceOf(State period);
  static const char* StateName(State period);

  static GameMgr* Find();

 private:
  void MainTask();
  void GameOverTask();

  int m_lastMinute = -1;
  unsigned m_lastJumps = 0;
};
