// The sandbox editor of the generated "world", driven as a player does: its buttons and switches
// by click, the pause by key, and what they change in the running game.
#include "ScenarioFixture.h"
#include "engine/anim/SpringBone.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/appearance/EditCanvas.h"
#include "game/appearance/FaceTextureChange.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/NpcFaceTexChange.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/core/GameMgr.h"
#include "game/core/ObjectMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentMgr.h"
#include "game/core/VariableMgr.h"
#include "game/core/WeatherClockDisplay.h"
#include "game/core/WeatherSystem.h"
#include "game/npc/GirlAI.h"
#include "game/player/CameraMode.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/ui/NoticeUI.h"

namespace {

// Ends with a slash so that an element's name can be appended directly: "Weather" becomes
// "CanvasScript/EditPanel/Form/Weather".
constexpr const char* kForm = "CanvasScript/EditPanel/Form/";

// The editor's switches and the time scale are statics shared by the whole process, so they are
// reset around each case as well as the world.
struct EditorScenarioTest : kwtest::ScenarioFixture {
  EditorScenarioTest() : ScenarioFixture("editor") {}
  void SetUp() override {
    ScenarioFixture::SetUp();
    ResetSwitches();
  }
  void TearDown() override {
    ResetSwitches();
    // The pause case ends at double speed, which would otherwise carry over into whatever test
    // runs next.
    eng::Time::SetTimeScale(1);
    ScenarioFixture::TearDown();
  }
  /// The switches live for the process: every case starts from a first launch's.
  static void ResetSwitches() {
    // Blood and outline start on and the other switches off. The cases depend on this, since a
    // single click is read as a change to the opposite value, and the weather cycle is counted
    // from 0.
    EditCanvas::Blood = true;
    EditCanvas::Mute = false;
    EditCanvas::bShadow = false;
    EditCanvas::bOutline = true;
    EditCanvas::bDistantView = false;
    EditCanvas::bHairPhysics = false;
    EditCanvas::bSuperJump = false;
    EditCanvas::bInifiniteJump = false;
    EditCanvas::bTimeFaster = false;
    EditCanvas::weatherNo = 0;
  }
  // Each call makes a new runner on the same world, so the scene carries on between calls while
  // line numbers in errors start again at 1. A failed ASSERT here returns from Run only, and the
  // calling test goes on.
  void Run(std::vector<std::string> lines) {
    std::ostringstream out;
    eng::ScriptRunner runner(world, out);
    ASSERT_TRUE(runner.Run(lines)) << runner.Error();
  }
  // The frame after the click lets the game act on it before the caller checks the result, which
  // also means the clock and moving bodies have advanced a little.
  void Click(const std::string& element) { Run({"click " + std::string(kForm) + element, "frames 1"}); }
  // Needs a loaded play scene. EXPECT is used because ASSERT returns without a value, which a
  // function returning a reference does not allow.
  EditCanvas& Editor() {
    EditCanvas* e = VariableMgr::editcanvas.Get();
    EXPECT_NE(e, nullptr);
    return *e;
  }
  // Looked up on each call instead of being kept, because a test may load the scene again and
  // replace the object.
  WeatherSystem& Weather() { return *WeatherSystem::Find(world); }
  eng::ui::Toggle& ToggleAt(const std::string& name) {
    // Inactive objects are searched too, so a toggle can be read while the panel is closed, as
    // after a scene reload.
    eng::SceneObject* o = world.FindIncludingInactive(std::string(kForm) + name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<eng::ui::Toggle>();
  }
  // Compares the whole text of a log line, so a longer line that merely contains the text does not
  // count.
  bool Logged(const std::string& text) const {
    for (const auto& l : eng::Log::Lines()) {
      if (l.text == text) return true;
    }
    return false;
  }
  /// Start of play with the editor open.
  void Open(bool story = false) {
    // Story play loads the world twice: the mode is set after the first load, and the second load
    // then starts with GameMode 1.
    if (story) {
      Run({"scene world", "set SaveData.GameMode 1", "scene world", "frames 20"});
    } else {
      Run({"scene world", "frames 20"});
    }
    Run({"click CanvasScript/OpenButtons/EditButton", "frames 2"});
    ASSERT_TRUE(Editor().IsEditOpen());
  }
};

/// Outline strength of every outlined slot but the face, or -1 when a figure has none.
std::vector<float> Outlines(const FigureMesh& mesh, int faceSlot) {
  // The face slot is left out and slots without an outline are skipped, so the result can be
  // empty. A loop over an empty result checks nothing, so a caller that needs proof must test for
  // that first.
  std::vector<float> out;
  for (int s = 0; s < mesh.SlotCount(); ++s) {
    if (s != faceSlot && mesh.HasOutline(s)) out.push_back(mesh.GetOutline(s));
  }
  return out;
}

}  // namespace

TEST_F(EditorScenarioTest, the_play_screen_opens_the_editor_by_its_button_and_by_tab_and_close_hides_it) {
  Run({"scene world", "frames 20"});
  // The pointer is kept so that the same object can be asked again once it is hidden.
  eng::SceneObject* open = world.Find("CanvasScript/OpenButtons");
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->ActiveInHierarchy()) << "the player sees how to reach the editor";
  EXPECT_FALSE(Editor().IsEditOpen());
  Run({"click CanvasScript/OpenButtons/EditButton", "frames 2"});
  EXPECT_TRUE(Editor().IsEditOpen());
  EXPECT_FALSE(open->ActiveInHierarchy()) << "the open buttons step aside while the panel is up";
  Click("Close");
  EXPECT_FALSE(Editor().IsEditOpen());
  EXPECT_TRUE(open->ActiveInHierarchy());
  Run({"tap Tab", "frames 1"});
  EXPECT_TRUE(Editor().IsEditOpen());
  Run({"tap Escape", "frames 1"});
  EXPECT_FALSE(Editor().IsEditOpen()) << "going back closes the panel";
  // The gyroscope has nothing to act on at a desktop; free play has nothing to save.
  EXPECT_FALSE(world.FindIncludingInactive(std::string(kForm) + "ToggleVR")->ActiveSelf());
  // ActiveSelf is the object's own switch. The panel is closed at this point, so ActiveInHierarchy
  // would be false for its elements whatever their own setting.
  EXPECT_FALSE(world.FindIncludingInactive(std::string(kForm) + "SaveButton")->ActiveSelf());
}

TEST_F(EditorScenarioTest, the_weather_button_starts_at_clear_and_five_presses_come_back_with_the_icon_refreshed) {
  Open();
  WeatherClockDisplay* clock = world.FindComponent<WeatherClockDisplay>();
  ASSERT_NE(clock, nullptr);
  std::vector<int> codes;
  for (int i = 0; i < 5; ++i) {
    // Cleared before each press, so a true value afterwards can only come from that press or the
    // frame it ran.
    clock->bUpdateIconFlag = false;
    Click("Weather");
    EXPECT_TRUE(clock->bUpdateIconFlag) << "press " << i + 1 << " asks the clock for its icon";
    codes.push_back(Weather().ForecastCode);
  }
  // The cycle starts at number 0, so the first press gives the code of number 1, which is 8. The
  // last code, 3, belongs to number 0 again.
  EXPECT_EQ(codes, (std::vector<int>{8, 11, 12, 1, 3}));
  EXPECT_EQ(EditCanvas::weatherNo, 0) << "five presses return to the start of the cycle";
  // Slightly longer than the second the icon takes to follow.
  Run({"wait 1.1"});
  EXPECT_EQ(clock->CurrentIcon(), "weather:thunderstorm") << "the icon shows the weather a second later";
  eng::SceneObject* icon = world.Find("Canvas_UI/ClockDisp/WeatherIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetComponent<eng::ui::Image>()->texture, "weather:thunderstorm");
  // Called directly because the button stays within its five numbers and could not pass a 7.
  Editor().SetWeather(7);
  EXPECT_EQ(Weather().ForecastCode, 0) << "a number outside the cycle gives code 0";
}

TEST_F(EditorScenarioTest, the_time_buttons_set_the_clock_and_the_period_follows_half_a_second_later) {
  Open();
  // Starts far from the morning so that the period has to change. The 40 frames let the evening
  // period settle before it is recorded.
  Run({"clock 17:30", "frames 40"});
  const GameMgr::State evening = GameMgr::state;
  Click("Time8");
  // The time is a fraction of the day: 0.326 of 24 hours is 7.824 hours, or about 7:49. The
  // tolerance of 0.001 is about a minute and a half, for the frame that Click runs.
  EXPECT_NEAR(Weather().TimeOfDay, 0.326f, 0.001f);
  // Two waits of 0.3 s bracket the half-second delay: at 0.3 s the old period must still stand,
  // and at 0.6 s the new one.
  Run({"wait 0.3"});
  EXPECT_EQ(GameMgr::state, evening) << "the school day has not followed yet";
  Run({"wait 0.3"});
  EXPECT_EQ(GameMgr::state, GameMgr::PeriodOfHour(7)) << "derived again from 7:49";
  EXPECT_NE(GameMgr::state, evening);

  // The buttons' own results, before a frame moves the clock on.
  Editor().OnButtonTime8();
  EXPECT_FLOAT_EQ(Weather().TimeOfDay, 0.326f);
  // So close to the end of the day that one step would pass 1.0, which brings the limit into play.
  // The 0.02 further down does the same for midnight.
  Weather().TimeOfDay = 0.98f;
  Editor().OnButtonTimeAdd();
  EXPECT_EQ(Weather().TimeOfDay, 1.0f) << "plus stops at the end of the day";
  Run({"frames 2"});
  Weather().TimeOfDay = 0.02f;
  Editor().OnButtonTimeSub();
  EXPECT_EQ(Weather().TimeOfDay, 0.0f) << "minus stops at midnight";
}

TEST_F(EditorScenarioTest, faster_time_and_far_view_change_the_clock_and_the_camera_at_once) {
  Open();
  Run({"clock 10:30", "frames 40"});  // a lesson
  Click("ToggleTimeFaster");
  EXPECT_TRUE(EditCanvas::bTimeFaster);
  EXPECT_FLOAT_EQ(Weather().DayLength, 3);
  EXPECT_FLOAT_EQ(Weather().NightLength, 0.1f);
  Click("ToggleTimeFaster");
  // The second click must bring the usual length back, not merely clear the switch.
  EXPECT_FLOAT_EQ(Weather().NightLength, 0.5f);

  eng::Camera* cam = eng::Camera::Main();
  ASSERT_NE(cam, nullptr);
  // 96 is the layer 8 distance of graphics level 1, so this relies on the scene running at that
  // level.
  EXPECT_FLOAT_EQ(cam->layerCullDistances[8], 96) << "the medium table before the far view";
  Click("ToggleDistansView");
  EXPECT_TRUE(EditCanvas::bDistantView);
  for (int l = 0; l < 32; ++l) {
    // Layer 22 keeps 64, layer 25 keeps 12, layers 29 and 30 keep 48, and the other layers get
    // 240. Layer 8, for example, goes from 96 to 240.
    const float want = l == 22 ? 64 : l == 25 ? 12 : (l == 29 || l == 30) ? 48 : 240;
    EXPECT_FLOAT_EQ(cam->layerCullDistances[static_cast<std::size_t>(l)], want) << "layer " << l;
  }
  Click("ToggleDistansView");
  // Layer 20 had 240 a moment ago, so 18 shows the shorter table is back on the camera.
  EXPECT_FLOAT_EQ(cam->layerCullDistances[20], 18);
}

// Calls the table function directly with each level, so no scene has to be loaded.
TEST_F(EditorScenarioTest, the_cull_table_follows_the_graphics_level_with_the_far_view_off) {
  struct Case {
    int graphics;
    // Expected distances by level. For layer 8 they are 2, 1 and 0.8 times the medium 96, and for
    // layer 29 they are 24, 16 and 8.
    float layer8, layer29;
  } cases[] = {{2, 192, 24}, {1, 96, 16}, {0, 76.8f, 8}};
  for (const Case& c : cases) {
    auto d = EditCanvas::CullDistances(false, c.graphics);
    EXPECT_FLOAT_EQ(d[8], c.layer8) << "graphics " << c.graphics;
    EXPECT_FLOAT_EQ(d[29], c.layer29) << "graphics " << c.graphics;
    EXPECT_EQ(EditCanvas::CullDistances(true, c.graphics)[0], 240) << "far view ignores the level";
  }
}

TEST_F(EditorScenarioTest, outline_off_clears_the_player_and_every_student_and_later_students_follow) {
  Open();
  Run({"wait 20"});  // students arrive for the morning
  ASSERT_FALSE(world.FindAllWithTag("Enemy").empty()) << "students are in the scene";
  Click("ToggleOutline");
  EXPECT_FALSE(EditCanvas::bOutline);
  // The player and the students carry different face components, but each gives the mesh and the
  // number of the face slot that Outlines has to skip.
  FaceTextureChange* own = VariableMgr::PlayerObj->GetComponentInChildren<FaceTextureChange>();
  ASSERT_NE(own, nullptr);
  for (float v : Outlines(*own->mesh, own->matno)) EXPECT_EQ(v, 0) << "the player";
  int students = 0;
  for (eng::SceneObject* s : world.FindAllWithTag("Enemy")) {
    NpcFaceTexChange* face = s->GetComponentInChildren<NpcFaceTexChange>(true);
    if (!face || !face->mesh) continue;
    // Counts only students whose mesh was really checked, so the test cannot pass by skipping them
    // all.
    ++students;
    for (float v : Outlines(*face->mesh, face->matno)) EXPECT_EQ(v, 0) << s->Path();
  }
  EXPECT_GT(students, 0);
  // A student made after the switch reads it as it is dressed: one leaves and is made again.
  GirlAI* leaving = world.FindComponent<GirlAI>();
  ASSERT_NE(leaving, nullptr);
  // Copied before the student is destroyed, because leaving must not be read after that.
  const int index = leaving->m_Index;
  world.DestroyImmediate(&leaving->GetObject());
  // Marks the student as not created, so that HandleEntry can make the same index a second time.
  VariableMgr::StudentCreateFlag[static_cast<std::size_t>(index)] = false;
  StudentMgr* mgr = world.FindComponent<StudentMgr>();
  ASSERT_NE(mgr, nullptr);
  eng::SceneObject* late = mgr->HandleEntry(index);
  ASSERT_NE(late, nullptr);
  Run({"frames 2"});
  NpcFaceTexChange* lateFace = late->GetComponentInChildren<NpcFaceTexChange>(true);
  ASSERT_NE(lateFace, nullptr);
  // Without this an empty list would let the loop below pass without checking a single slot.
  ASSERT_FALSE(Outlines(*lateFace->mesh, lateFace->matno).empty());
  for (float v : Outlines(*lateFace->mesh, lateFace->matno)) EXPECT_EQ(v, 0) << "the late student";
  Click("ToggleOutline");
  for (float v : Outlines(*own->mesh, own->matno)) EXPECT_FLOAT_EQ(v, 0.3f) << "back on";
}

TEST_F(EditorScenarioTest, the_look_cyclers_wrap_hat_body_and_glasses_within_their_ranges) {
  Open();
  // Each row holds a button, the static number it steps and the inclusive range of that number.
  // The test writes the first value itself, so earlier choices do not matter.
  const struct {
    const char* button;
    int* number;
    int first, last;
  } cyclers[] = {{"Hat", &SaveData::HatNo_Female, 8, 20},
                 {"BodyAcc", &SaveData::BodyNo_Female, 21, 23},
                 {"Glasses", &SaveData::MeganeNo_Female, 0, 7}};
  for (const auto& c : cyclers) {
    *c.number = c.first;
    std::vector<int> seen;
    // Presses once for each value in the range, so the last press has to wrap. BodyAcc starts at
    // 21 and must show 22, 23 and then 21.
    for (int i = c.first; i <= c.last; ++i) {
      Click(c.button);
      seen.push_back(*c.number);
    }
    std::vector<int> want;
    for (int i = c.first + 1; i <= c.last; ++i) want.push_back(i);
    want.push_back(c.first);
    EXPECT_EQ(seen, want) << c.button;
  }
}

TEST_F(EditorScenarioTest, jump_switches_reach_the_player_and_mute_and_shadows_act_at_once) {
  Open();
  TPSPlayer* p = VariableMgr::PlayerScript.Get();
  ASSERT_NE(p, nullptr);
  Click("ToggleInfiniteJump");
  Click("ToggleSuperJump");
  EXPECT_TRUE(p->bInfiniteJump);
  EXPECT_TRUE(p->bSuperJump);
  EXPECT_FALSE(Weather().DayShadows) << "shadows start off";
  Click("ToggleShadow");
  EXPECT_TRUE(Weather().DayShadows);
  Click("ToggleMute");
  EXPECT_EQ(eng::AudioListener::volume, 0);
  Click("ToggleMute");
  EXPECT_EQ(eng::AudioListener::volume, 1);
  Click("ToggleBlood");
  EXPECT_FALSE(EditCanvas::Blood);
  Click("ToggleTimeFaster");
  Click("ToggleFast");
  // A new play scene keeps them, with the toggles showing them, but a new day starts at the
  // clock's own pace and at normal speed.
  Run({"scene world", "frames 5"});
  // The player is fetched again because p points to the one from the scene that was just replaced.
  EXPECT_TRUE(VariableMgr::PlayerScript->bInfiniteJump);
  EXPECT_TRUE(ToggleAt("ToggleShadow").isOn);
  EXPECT_TRUE(Weather().DayShadows);
  EXPECT_FALSE(ToggleAt("ToggleBlood").isOn);
  // Both speed switches were turned on before the reload, so finding them off shows that the new
  // scene reset them.
  EXPECT_FALSE(EditCanvas::bTimeFaster);
  EXPECT_FALSE(ToggleAt("ToggleTimeFaster").isOn);
  EXPECT_FALSE(ToggleAt("ToggleFast").isOn);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
}

TEST_F(EditorScenarioTest, add_object_throws_the_next_catalogue_object_along_the_view) {
  Open();
  ObjectMgr* mgr = VariableMgr::objectMgr.Get();
  ASSERT_NE(mgr, nullptr);
  ASSERT_GE(mgr->GetNum(), 4) << "balls, crates, cones and chairs";
  Click("AddObject");
  // Numbers count from 0 and the first press steps on before it adds, so the crate comes first and
  // not the entry at 0.
  EXPECT_EQ(Editor().ObjectNo, 1) << "the first press adds object 1";
  eng::SceneObject* crate = world.Find("Crate");
  ASSERT_NE(crate, nullptr);
  eng::Rigidbody* body = crate->GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Click runs a frame before the speed is read, hence the tolerance around 10.
  EXPECT_NEAR(glm::length(body->Velocity()), 10, 0.5f);
  const eng::Vec3 forward = eng::Camera::Main()->GetTransform().Forward();
  // The dot product of two unit vectors is the cosine of the angle between them, so 0.9 allows
  // about 26 degrees off the view.
  EXPECT_GT(glm::dot(glm::normalize(body->Velocity()), forward), 0.9f);
}

TEST_F(EditorScenarioTest, an_empty_catalogue_adds_nothing_instead_of_dividing_by_zero) {
  Open();
  VariableMgr::objectMgr->ObjectList.clear();
  // The button's handler is called directly after this, with no frame in between in which the game
  // itself could add or remove objects.
  const std::size_t objects = world.ObjectCount();
  Editor().OnButtonAddObject();
  EXPECT_EQ(Editor().ObjectNo, 0);
  EXPECT_EQ(world.ObjectCount(), objects);
  EXPECT_TRUE(Logged("EditCanvas: the object catalogue is empty; nothing to add"));
}

TEST_F(EditorScenarioTest, in_story_play_save_rewrites_the_slot_and_then_the_notice_slides_in) {
  Open(true);
  eng::SceneObject* save = world.FindIncludingInactive(std::string(kForm) + "SaveButton");
  ASSERT_TRUE(save->ActiveSelf()) << "story play has a save button";
  ASSERT_NE(SaveManager::m_data, nullptr);
  // The path is worked out from the loaded slot's number now, because m_data is dropped further
  // down.
  const std::string file = (dir / SaveManager::FileName(SaveManager::m_data->FileNo)).string();
  // Moves the player to a known spot, so that the position read back from the slot can be told
  // from the starting one.
  Run({"set Player:Transform.position [3, 0, -50]", "frames 2"});
  Click("SaveButton");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(Editor().IsEditOpen()) << "the panel makes way for the notice";
  // Dropping the data in memory makes sure that the position checked below comes from the file.
  SaveManager::m_data.reset();
  ASSERT_TRUE(SaveManager::Load(0));
  EXPECT_NEAR(SaveManager::m_data->Position.z, -50, 0.5f) << "the slot holds where the player stood";
  NoticeUI* notice = VariableMgr::noticeUI.Get();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->IsActive());
  EXPECT_EQ(notice->UIIndex, NoticeUI::kSaved);
  Run({"wait 0.5"});
  // Half a second after the save the notice has finished sliding in. The 3 s wait that follows
  // covers the hold and the slide out.
  EXPECT_EQ(notice->TaskIndex, 2) << "slid in, holding";
  EXPECT_FLOAT_EQ(notice->rt->anchoredPosition.y, 250);
  Run({"wait 3"});
  EXPECT_FALSE(notice->IsActive()) << "gone after its slide out";
}

TEST_F(EditorScenarioTest, a_save_that_cannot_be_written_shows_the_failure_notice_not_the_saved_one) {
  Open(true);
  // A folder where the slot file goes: the write cannot replace it.
  const auto file = dir / SaveManager::FileName(SaveManager::m_data->FileNo);
  std::filesystem::remove(file);
  // The inner folder keeps the outer one from being empty, since an empty folder could be removed
  // or replaced more easily.
  std::filesystem::create_directories(file / "blocked");
  EXPECT_FALSE(Editor().OnClickSaveButton());
  NoticeUI* notice = VariableMgr::noticeUI.Get();
  ASSERT_TRUE(notice->IsActive());
  EXPECT_EQ(notice->UIIndex, NoticeUI::kSaveFailed);
  EXPECT_TRUE(std::filesystem::is_directory(file)) << "nothing was written over it";
}

TEST_F(EditorScenarioTest, p_pauses_and_resume_keeps_double_speed_while_escape_never_pauses) {
  Open();
  Click("ToggleFast");
  EXPECT_EQ(eng::Time::TimeScale(), 2);
  Click("Close");
  // The panel is already closed here, so Escape cannot be used up by closing it and its effect on
  // the pause is really tested.
  Run({"tap Escape", "frames 1"});
  EXPECT_FALSE(Editor().IsPaused()) << "Escape frees the cursor, it does not pause";
  Run({"tap P", "frames 1"});
  ASSERT_TRUE(Editor().IsPaused());
  EXPECT_EQ(eng::Time::TimeScale(), 0);
  EXPECT_TRUE(Logged("游戏中暂停"));
  // Resume must still give 2 after this, so the extra request may not disturb the speed that play
  // returns to.
  Editor().OnClockStop();  // a second pause request is ignored
  Run({"click CanvasScript/PausePanel/Form/Resume", "frames 1"});
  EXPECT_FALSE(Editor().IsPaused());
  EXPECT_EQ(eng::Time::TimeScale(), 2) << "resumed at the speed the double-speed switch shows";
  Run({"tap P", "frames 1", "tap P", "frames 1"});
  EXPECT_FALSE(Editor().IsPaused()) << "P again resumes";
  EXPECT_EQ(eng::Time::TimeScale(), 2);
  // Crouch's key does nothing to a paused game; A (Space) with nothing focused resumes.
  Run({"tap P", "frames 1", "tap C", "frames 2"});
  // The resume key below only proves something if the game is still paused after the other key.
  EXPECT_TRUE(Editor().IsPaused());
  EXPECT_FALSE(world.QuitRequested());
  Run({"tap Space", "frames 1"});
  EXPECT_FALSE(Editor().IsPaused());
}

TEST_F(EditorScenarioTest, the_phone_button_asks_for_the_phone_and_says_so) {
  Open();
  Click("Phone");
  EXPECT_TRUE(Logged("开打手机"));
}

TEST_F(EditorScenarioTest, while_the_editor_is_open_the_keyboard_works_the_panel_and_the_player_stands_still) {
  Run({"scene world", "frames 20", "tap Tab", "frames 1"});
  ASSERT_TRUE(Editor().IsEditOpen());
  // Both walks are measured from this one point, so the player must not have drifted before the
  // second.
  const eng::Vec3 start = VariableMgr::PlayerObj->GetTransform().Position();
  Run({"press W", "wait 1", "release W", "frames 1"});
  EXPECT_LT(kwtest::Flat(VariableMgr::PlayerObj->GetTransform().Position(), start), 0.05f)
      << "W moved the focus, not the player";
  // The first push took the focus to the panel's first element, Close; Return presses it.
  Run({"tap Return", "frames 1"});
  // Return closes the panel only because W has already put the focus on Close, so the order of
  // these key presses matters.
  ASSERT_FALSE(Editor().IsEditOpen());
  // The same key press now has to move the player, which shows that the panel caused the earlier
  // stillness.
  Run({"press W", "wait 1", "release W", "frames 1"});
  EXPECT_GT(kwtest::Flat(VariableMgr::PlayerObj->GetTransform().Position(), start), 0.5f) << "play again";
}

TEST_F(EditorScenarioTest, the_pad_start_button_pauses_and_resumes) {
  Run({"scene world", "frames 20"});
  eng::Input::FeedPadConnected(7, "Test pad", true);
  // Holds the button for one frame and releases it for another, so that the next call counts as a
  // new press and not as a button still held.
  auto start = [&] {
    eng::Input::FeedPadButton(7, "start", true);
    Run({"frames 1"});
    eng::Input::FeedPadButton(7, "start", false);
    Run({"frames 1"});
  };
  start();
  EXPECT_TRUE(Editor().IsPaused());
  EXPECT_EQ(eng::Time::TimeScale(), 0);
  start();
  EXPECT_FALSE(Editor().IsPaused());
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  // The input state is static, so the test pad would otherwise stay connected for later tests.
  eng::Input::FeedPadConnected(7, "Test pad", false);
}

TEST_F(EditorScenarioTest, hair_physics_rebuilds_the_players_hair_at_once) {
  Open();
  // Finds the hair again on each call, because switching rebuilds it and a kept pointer would
  // refer to the old hair. It is also false when there is no head or hair object.
  auto swings = [&] {
    const PlayerBoneHead* h = VariableMgr::PlayerObj->GetComponentInChildren<PlayerBoneHead>();
    return h && h->HairObj && !h->HairObj->GetComponentsInChildren<eng::SpringBone>(true).empty();
  };
  EXPECT_FALSE(swings()) << "off by default";
  Click("ToggleHair");
  EXPECT_TRUE(EditCanvas::bHairPhysics);
  EXPECT_TRUE(swings());
  Click("ToggleHair");
  EXPECT_FALSE(swings());
}

TEST_F(EditorScenarioTest, camera_mode_steps_the_distance_and_leaves_photo_mode_first) {
  Open();
  TPSPlayer* p = VariableMgr::PlayerScript.Get();
  ASSERT_TRUE(p && p->m_CameraMode);
  const int before = p->m_CameraMode->m_CameraMode;
  Click("Camera");
  // The modes run 1, 2, 3 and back to 1: from 1 the formula gives 2, and from 3 it gives 3 % 3 + 1
  // = 1.
  EXPECT_EQ(p->m_CameraMode->m_CameraMode, before % 3 + 1);
  p->OnShootingMode();
  ASSERT_TRUE(p->bCameraFlag);
  // Read after photo mode has started, so a change made on entering is not mistaken for a step by
  // the button.
  const int inPhoto = p->m_CameraMode->m_CameraMode;
  Click("Camera");
  EXPECT_FALSE(p->bCameraFlag) << "photo mode is left";
  EXPECT_EQ(p->m_CameraMode->m_CameraMode, inPhoto) << "without stepping the distance";
}

TEST_F(EditorScenarioTest, warp_takes_the_player_to_the_warp_points_in_turn) {
  Open();
  PositionMgr* pm = VariableMgr::posmgr.Get();
  // The loop visits points 0 and 1, so the scene must provide at least two.
  ASSERT_TRUE(pm && pm->WarpPosObjList.size() >= 2);
  for (int no : {0, 1}) {
    Click("Warp");
    // The first press must use point 0, so the number is not stepped past it before the first
    // warp.
    EXPECT_EQ(Editor().WarpNo, no);
    const eng::Vec3 at = pm->WarpObj(no)->GetTransform().Position();
    EXPECT_LT(kwtest::Flat(VariableMgr::PlayerObj->GetTransform().Position(), at), 0.5f) << "warp point " << no;
  }
}
