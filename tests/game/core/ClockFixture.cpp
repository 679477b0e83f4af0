// The schedule tests' scene and stand-ins.
#include "ClockFixture.h"

#include <deque>

namespace clocktest {

KW_REGISTER_COMPONENT(MusicRecorder, "ClockTestMusicRecorder") {
  t.Operation("Play", &MusicRecorder::Play);
  t.Operation("Stop", &MusicRecorder::Stop);
  t.Operation("StopImmediately", &MusicRecorder::StopImmediately);
}
KW_REGISTER_COMPONENT(SoundRecorder, "ClockTestSoundRecorder") { t.Operation("chaimu", &SoundRecorder::chaimu); }
KW_REGISTER_COMPONENT(PlayerStandIn, "ClockTestPlayerStandIn") {
  t.Field("bDeadFlag", &PlayerStandIn::bDeadFlag);
  t.Operation("OnRevive", &PlayerStandIn::OnRevive);
}
KW_REGISTER_COMPONENT(PoliceStandIn, "ClockTestPoliceStandIn") {
  t.Field("DiscoveryTime", &PoliceStandIn::DiscoveryTime);
}

namespace {
// A vector<bool> would not do: it packs its values into bits and has no bool to point at.
std::deque<bool> g_standInStatics;  // a deque keeps their addresses stable
}

void SetStaticBool(const char* qualified, bool value) {
  const eng::FieldInfo* f = eng::StaticRegistry::Find(qualified);
  if (!f) {
    std::string name = qualified;
    auto dot = name.find('.');
    // The lambda below captures nothing, so the names and the target reach it through statics, set
    // anew for each registration. "EditCanvas.bTimeFaster" splits at the dot into EditCanvas and
    // bTimeFaster.
    static std::string s_className, s_field;
    static bool* s_target = nullptr;
    s_className = name.substr(0, dot);
    s_field = name.substr(dot + 1);
    g_standInStatics.push_back(false);
    s_target = &g_standInStatics.back();
    eng::StaticRegistry::Add(s_className, [](eng::StaticBuilder& s) { s.Field(s_field, s_target); });
    f = eng::StaticRegistry::Find(qualified);
  }
  ASSERT_NE(f, nullptr) << qualified;
  ASSERT_EQ(f->set(nullptr, value, nullptr), "");
}

void ClockScene::SetUp() {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  SetStaticBool("EditCanvas.bTimeFaster", false);
  // The first function says whether a scene exists, the second stands for building it.
  // GameMgrTest.cpp compares log lines that contain this error text word for word, so the two must
  // change together.
  world.SetSceneSource({[this](const std::string& name, std::string& error) {
                          checkedScenes.push_back(name);
                          if (availableScenes.count(name)) return true;
                          error = "content/scenes/" + name + ".json: no such scene";
                          return false;
                        },
                        [this](eng::World&, const std::string& name, std::string&) {
                          loadedScenes.push_back(name);
                          return true;
                        }});
  world.BeginCreation();
  auto& w = world.CreateObject(WeatherSystem::kObjectName);
  weather = &w.AddComponent<WeatherSystem>();
  // TimeOfDay is a fraction of the day. The extra 0.5 / 1440 is half a minute, so the clock starts
  // at 8:00:30 and float rounding cannot drop it to 7:59.
  weather->TimeOfDay = static_cast<float>(8.0 / 24 + 0.5 / 1440);
  auto& g = world.CreateObject(GameMgr::kObjectName);
  mgr = &g.AddComponent<GameMgr>();
  canvas = &world.CreateObject("GameOverCanvas");
  canvas->SetActive(false);
  mgr->GameOverCanvas = canvas;
  auto& bell = world.CreateObject("Bell");
  bell.GetTransform().SetPosition({3, 4, 5});
  mgr->ChaimuPos = &bell;
  music = &world.CreateObject("BgmManager").AddComponent<MusicRecorder>();
  sound = &world.CreateObject("SoundMgr").AddComponent<SoundRecorder>();
  police = &world.CreateObject("PoliceMgr").AddComponent<PoliceStandIn>();
  auto& p = world.CreateObject("Player");
  p.SetTag("Player");
  player = &p.AddComponent<PlayerStandIn>();
  world.EndCreation();
  // The loop walks a copy of the root list, so it does not depend on that list staying unchanged
  // while objects are marked.
  for (eng::SceneObject* root : std::vector<eng::SceneObject*>(world.Roots())) world.MarkSurvivesLoad(*root);
  // The starts run here without a frame, so a test body finds GameMgr reset and its 0.6 s wait for
  // ChangeTime still ahead.
  world.RunStarts();
}

// The static outlives the fixture, so a faster clock set by one test must not leak into the next.
void ClockScene::TearDown() { SetStaticBool("EditCanvas.bTimeFaster", false); }

}  // namespace clocktest
