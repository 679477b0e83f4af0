// The school-day schedule, its chimes and music, and the game-over task.
#include "game/core/GameMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/RewardedVideo.h"
#include "game/core/SceneFlow.h"
#include "game/core/WeatherSystem.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

GameMgr::State GameMgr::state = GameMgr::State::Morning;
int GameMgr::TaskIndex = 0;
float GameMgr::TaskCount = 0;
bool GameMgr::TaskFlag = false;

namespace {
using State = GameMgr::State;

constexpr std::array<GameMgr::Chime, 14> kChimes = {{
    {8, 0, State::Morning},
    {8, 50, State::Attendance},
    {9, 0, State::Lesson1},
    {9, 50, State::Break1},
    {10, 0, State::Lesson2},
    {10, 50, State::Break2},
    {11, 0, State::Lesson3},
    {11, 50, State::Lunch},
    {13, 0, State::Lesson4},
    {13, 50, State::Break4},
    {14, 0, State::Lesson5},
    {14, 50, State::HomeRoom},
    {15, 0, State::Club},
    {17, 0, State::ReturnHome},
}};

constexpr const char* kStateNames[] = {"Morning", "Attendance", "Lesson1", "Break1",     "Lesson2",
                                       "Break2",  "Lesson3",    "Lunch",   "Lesson4",    "Break4",
                                       "Lesson5", "HomeRoom",   "Club",    "ReturnHome", "Defalut"};

[[maybe_unused]] const bool kStateNamesRegistered = [] {
  std::vector<std::pair<State, std::string>> names;
  for (int i = 0; i <= static_cast<int>(State::Defalut); ++i) names.emplace_back(static_cast<State>(i), kStateNames[i]);
  eng::EnumNames<State>::Register(std::move(names));
  return true;
}();

// ---- Links to the other subsystems -----------------------------------------------------------
// The player, the editor's switches, the title's mode, the music, the police and the advertising
// layer are reached by their registered names, so the schedule runs in any scene that has some of
// them and none of them is needed to build it.

eng::World* CurrentWorld() { return eng::World::CurrentOrNull(); }

/// A registered static bool ("EditCanvas.bTimeFaster"), or `fallback` when no such member exists.
bool StaticBool(const char* name, bool fallback) {
  const eng::FieldInfo* f = eng::StaticRegistry::Find(name);
  if (!f) return fallback;
  eng::Json v = f->get(nullptr);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return fallback;
}

/// Writes a registered static member when it exists; false when it does not.
bool SetStatic(const char* name, const eng::Json& value) {
  const eng::FieldInfo* f = eng::StaticRegistry::Find(name);
  if (!f) return false;
  std::string err = f->set(nullptr, value, nullptr);
  if (!err.empty()) eng::Log::Error(std::string(name) + ": " + err);
  return err.empty();
}

/// The first registered field `field` among the object's components.
const eng::FieldInfo* FieldOn(const eng::SceneObject& o, const char* field, eng::Component*& owner) {
  for (const auto& c : o.Components()) {
    if (c->IsDestroyPending()) continue;
    if (const eng::FieldInfo* f = c->GetType().FindField(field)) {
      owner = c.get();
      return f;
    }
  }
  owner = nullptr;
  return nullptr;
}

eng::Ref<eng::SceneObject> g_player;

/// The object tagged "Player", remembered while it lives.
eng::SceneObject* Player() {
  if (eng::SceneObject* p = g_player.Get(); p && !p->IsDestroyPending() && p->CompareTag("Player")) return p;
  eng::World* w = CurrentWorld();
  g_player = w ? w->FindWithTag("Player") : nullptr;
  return g_player.Get();
}

/// The player controller's death flag.
bool PlayerDead() {
  eng::SceneObject* p = Player();
  if (!p) return false;
  eng::Component* owner = nullptr;
  const eng::FieldInfo* f = FieldOn(*p, "bDeadFlag", owner);
  if (!f) return false;
  eng::Json v = f->get(static_cast<const void*>(owner));
  return v.is_boolean() && v.get<bool>();
}

eng::SceneObject* NamedObject(const char* name) {
  eng::World* w = CurrentWorld();
  return w ? w->Find(name) : nullptr;
}

/// A police alert is running while the police manager's DiscoveryTime is above 0.
bool PoliceAlert() {
  eng::SceneObject* p = NamedObject("PoliceMgr");
  if (!p) return false;
  eng::Component* owner = nullptr;
  const eng::FieldInfo* f = FieldOn(*p, "DiscoveryTime", owner);
  if (!f) return false;
  eng::Json v = f->get(static_cast<const void*>(owner));
  return v.is_number() && v.get<double>() > 0;
}

/// Sends a message to the music manager; without one the request is only logged.
void Music(const char* operation, const eng::Json& arg = nullptr) {
  eng::SceneObject* bgm = NamedObject("BgmManager");
  if (bgm && bgm->SendMessage(operation, arg) > 0) return;
  eng::Log::Info(std::string("BGM ") + operation + (arg.is_string() ? " " + arg.get<std::string>() : std::string()));
}

/// The publisher's placement hooks and operation requests, logged until the advertising layer
/// exists.
void AdHook(const char* hook) { eng::Log::Info(std::string("AdShow.") + hook); }

void ShowObject(const eng::Ref<eng::SceneObject>& o, bool show) {
  if (o) o->SetActive(show);
}
}  // namespace

// ---- Tables --------------------------------------------------------------------------------------

const std::array<GameMgr::Chime, 14>& GameMgr::ChimeTimes() { return kChimes; }

GameMgr::State GameMgr::PeriodOfHour(int hour) {
  switch (hour) {
    case 8:
      return State::Morning;
    case 9:
      return State::Lesson1;
    case 10:
      return State::Lesson2;
    case 11:
      return State::Lesson3;
    case 12:
      return State::Lunch;
    case 13:
      return State::Lesson4;
    case 14:
      return State::Lesson5;
    case 15:
    case 16:
      return State::Club;
    default:
      return hour >= 17 ? State::ReturnHome : State::Defalut;
  }
}

GameMgr::Pace GameMgr::PaceOf(State period) {
  switch (period) {
    case State::Attendance:
    case State::Break1:
    case State::Break2:
    case State::Break4:
      return {120, 12, true, "CR_Afternoon-Tea-Short_Loop"};
    case State::Lesson1:
    case State::Lesson2:
    case State::Lesson3:
    case State::Lesson4:
    case State::Lesson5:
      return {30, 3, false, "CR_Afternoon Tea - FULL_Loop"};
    case State::Lunch:
      return {40, 4, false, "CR2_First_Date_FULL_Loop"};
    case State::Club:
      return {30, 3, true, "CR2_Beautiful_Day_FULL_Loop"};
    case State::ReturnHome:
      return {30, 3, false, "CR2_Missing_You_FULL_Loop"};
    case State::Morning:
    case State::HomeRoom:
    case State::Defalut:
    default:
      return {45, 4.5f, true, nullptr};
  }
}

const char* GameMgr::StateName(State period) {
  int i = static_cast<int>(period);
  return i >= 0 && i <= static_cast<int>(State::Defalut) ? kStateNames[i] : "?";
}

GameMgr* GameMgr::Find() {
  eng::World* w = CurrentWorld();
  if (!w) return nullptr;
  if (eng::SceneObject* o = w->Find(kObjectName)) {
    if (auto* g = o->GetComponent<GameMgr>()) return g;
  }
  return w->FindComponent<GameMgr>();
}

// ---- Schedule ------------------------------------------------------------------------------------

void GameMgr::OnStart() {
  state = State::Morning;
  SetGameTask(kTaskPlay);
  SetStatic("HumanAI.DeadCount", 0);
  m_lastMinute = -1;
  Invoke("ChangeTime", 0.6f);
  Invoke("InitZombie", 0.3f);
}

void GameMgr::OnFrame() {
  if (TaskIndex == kTaskGameOver) {
    GameOverTask();
  } else if (TaskIndex == kTaskPlay) {
    MainTask();
  }
}

void GameMgr::SetGameTask(int no) {
  TaskFlag = false;
  TaskIndex = no;
  TaskCount = 0;
}

void GameMgr::MainTask() {
  PlayChaimu();
  if (PlayerDead()) SetGameTask(kTaskGameOver);
}

void GameMgr::PlayChaimu() {
  WeatherSystem* w = WeatherSystem::Find(GetObject().GetWorld());
  if (!w) return;
  w->Sync();
  const int now = w->MinuteOfDay();
  const bool jumped = m_lastMinute < 0 || w->JumpCount() != m_lastJumps;
  const int elapsed = jumped ? 0 : (now - m_lastMinute + 1440) % 1440;
  m_lastMinute = now;
  m_lastJumps = w->JumpCount();

  // Chime times passed in this step, in the order they were passed (a step may cross midnight).
  std::array<std::pair<int, State>, kChimes.size()> due{};
  std::size_t count = 0;
  for (const Chime& c : kChimes) {
    int at = c.hour * 60 + c.minute;
    int ahead = (at - (now - elapsed) + 1440) % 1440;  // minutes from the step's start to the chime
    bool passed = elapsed > 0 && ahead > 0 && ahead <= elapsed;
    if (at == now || passed) due[count++] = {passed ? ahead : elapsed, c.period};
  }
  std::sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(count),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < count; ++i) SetChaimu(due[i].second, true);
}

void GameMgr::ChangeTime() {
  WeatherSystem* w = WeatherSystem::Find(GetObject().GetWorld());
  if (!w) {
    eng::Log::Warning("GameMgr: no time-of-day system; the period stays " + std::string(StateName(state)));
    return;
  }
  w->Sync();
  SetChaimu(PeriodOfHour(w->CurrentHour), false);
}

void GameMgr::SetChaimu(State no, bool flag) {
  if (flag && no == state) return;
  if (flag) {
    eng::Vec3 at = ChaimuPos ? ChaimuPos->GetTransform().Position() : GetTransform().Position();
    eng::SceneObject* sound = NamedObject("SoundMgr");
    if (!sound || sound->SendMessage("chaimu", eng::Json::array({at.x, at.y, at.z})) == 0) {
      eng::Log::Info("SoundMgr.chaimu");
    }
  }
  eng::Log::Info(std::string("SetTime=") + StateName(state));
  state = no;
  SetTimeSpeed();
}

void GameMgr::SetTimeSpeed() {
  const bool faster = StaticBool("EditCanvas.bTimeFaster", false);
  const Pace pace = PaceOf(state);
  if (WeatherSystem* w = WeatherSystem::Find()) {
    w->NightLength = faster ? 0.1f : 0.5f;
    w->DayAmbience = false;
    w->DayLength = faster ? pace.fasterDayLength : pace.dayLength;
    w->DayAmbience = pace.ambience;
  }
  // During a police alert its own music keeps playing; the police manager calls ChangeTime when
  // the alert ends, which brings the period's music back.
  if (PoliceAlert()) return;
  if (pace.music) {
    Music("Play", pace.music);
  } else {
    Music("Stop");
  }
}

bool GameMgr::ApplyMoney(int& purse, int m) {
  long long sum = static_cast<long long>(purse) + m;  // no overflow for any purse and amount
  if (sum < 0) {
    purse = 0;
    return false;
  }
  purse = static_cast<int>(std::min<long long>(sum, kMaxMoney));
  return true;
}

bool GameMgr::AddMoney(int m) {
  if (!SaveManager::m_data) {
    eng::Log::Error("GameMgr.AddMoney(" + std::to_string(m) + "): no save record");
    return false;
  }
  return ApplyMoney(SaveManager::m_data->Money, m);
}

void GameMgr::InitZombie() {
  // Without a title screen in the game nobody has chosen zombie mode.
  const bool zombies = StaticBool("TitleScript.bZombieFlag", false);
  eng::World& world = GetObject().GetWorld();
  if (zombies) {
    ShowObject(ZombieList, true);
    if (NPCList) world.Destroy(NPCList.Get());
    if (ClubLeaderList) world.Destroy(ClubLeaderList.Get());
  } else {
    if (ZombieList) world.Destroy(ZombieList.Get());
    ShowObject(NPCList, true);
    ShowObject(ClubLeaderList, true);
  }
}

// ---- Game over -----------------------------------------------------------------------------------

void GameMgr::GameOverTask() {
  if (!TaskFlag) {
    SaveData::WeponNo = 0;
    if (NamedObject("BgmManager")) Music("StopImmediately");
    AdHook("AdLost");
    ShowObject(GameOverCanvas, true);
    TaskFlag = true;
    eng::Log::Info("onReqOperate 4");
  }
  TaskCount += eng::Time::DeltaTime();
  if (TaskCount > kGameOverSeconds) {
    if (SceneFlow::Go(GetObject().GetWorld(), SceneFlow::kTitle)) {
      SetGameTask(kTaskFinished);
    } else {
      // Nothing can be loaded: the panel stays with its buttons and the time runs again.
      TaskCount = 0;
    }
  }
}

void GameMgr::ClickContinue() {
  // A watched video calls ShowRewardAD on the receiver named here; on a desktop the game's own
  // stand-in plays it (a refused or skipped one leaves the game over as it is).
  const std::string receiver = GetObject().Name();
  eng::Log::Info("AdShow.ShowRewardVideo " + receiver);
  eng::World* world = &GetObject().GetWorld();
  RewardedVideo::Show("continue", [world, receiver](bool granted) {
    if (!granted) return;
    if (eng::SceneObject* o = world->Find(receiver)) o->SendMessage("ShowRewardAD");
  });
}

void GameMgr::ShowRewardAD() {
  ShowObject(GameOverCanvas, false);
  if (eng::SceneObject* p = Player()) p->SendMessage("OnRevive");
  eng::Log::Info("Ad.OnRewarded");
  SetGameTask(kTaskPlay);
}

void GameMgr::ClickHome() {
  AdHook("AdHome");
  SceneFlow::Go(GetObject().GetWorld(), SceneFlow::kTitle);
}

void GameMgr::ClickRestart() {
  AdHook("AdInGame");
  SceneFlow::Go(GetObject().GetWorld(), SceneFlow::kPlay);
}

// ---- Registration --------------------------------------------------------------------------------

KW_REGISTER_COMPONENT(GameMgr, "GameMgr") {
  t.Field("GameOverCanvas", &GameMgr::GameOverCanvas);
  t.Field("ChaimuPos", &GameMgr::ChaimuPos);
  t.Field("Fadein", &GameMgr::Fadein);
  t.Field("ClubLeaderList", &GameMgr::ClubLeaderList);
  t.Field("NPCList", &GameMgr::NPCList);
  t.Field("ZombieList", &GameMgr::ZombieList);
  t.Operation("ChangeTime", &GameMgr::ChangeTime);
  t.Operation("InitZombie", &GameMgr::InitZombie);
  t.Operation("PlayChaimu", &GameMgr::PlayChaimu);
  t.Operation("ClickContinue", &GameMgr::ClickContinue);
  t.Operation("ClickHome", &GameMgr::ClickHome);
  t.Operation("ClickRestart", &GameMgr::ClickRestart);
  t.Operation("ShowRewardAD", &GameMgr::ShowRewardAD);
  t.Operation("AddMoney", &GameMgr::AddMoney);
  t.Operation("SetTimeSpeed", std::function<void(GameMgr&, const eng::Json&)>(
                                  [](GameMgr&, const eng::Json&) { GameMgr::SetTimeSpeed(); }));
  t.Operation("SetGameTask", [](GameMgr&, const eng::Json& j) -> std::string {
    int task = 0;
    if (j.is_null()) return "expected a task number";
    if (std::string err = eng::FieldTraits<int>::Set(task, j, nullptr); !err.empty()) return err;
    GameMgr::SetGameTask(task);
    return {};
  });
  // SetChaimu by name takes a period (name or number) and always rings, as the chime does.
  t.Operation("SetChaimu", [](GameMgr& g, const eng::Json& j) -> std::string {
    State s{};
    std::string err = eng::FieldTraits<State>::Set(s, j, nullptr);
    int v = static_cast<int>(s);
    if (!err.empty() || v < 0 || v > static_cast<int>(State::Defalut)) return "not a period";
    g.SetChaimu(s, true);
    return {};
  });
}

KW_REGISTER_STATICS("GameMgr") {
  s.Field("state", &GameMgr::state);
  s.Field("TaskIndex", &GameMgr::TaskIndex);
  s.Field("TaskCount", &GameMgr::TaskCount);
  s.Field("TaskFlag", &GameMgr::TaskFlag);
}
