// Conversation: finding and labelling the talk partner, the sliding talk menu, and the menu's
// choices on the controller (actions, and buying a present at the store clerk's).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLabel3D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/StudentData.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/GirlAI.h"
#include "game/npc/SenseiAI.h"
#include "game/player/TalkButton.h"
#include "game/player/TalkUI.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/LanguageManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

// Drives the talk code in a small world: a person is touched or labelled, Y opens the sliding menu
// beside them, and a numbered choice sets an action or buys a present and closes it. The fixture
// supplies a bare animator, seven one-object menu templates and a roster of three people. The
// tests then watch the state these parts share: the player's talk flag, the partner and label of
// the talk component, the menu's task index and the purse in the save data. Order matters, because
// Y without a label starts no talk.
std::shared_ptr<const eng::AnimatorController> TalkController() {
  // Three bare states are enough here. GiftMain is needed by name, because the purchase test looks
  // for "Base Layer.GiftMain" once a present is in the hands.
  eng::Json j = eng::Json::parse(R"({
    "parameters": {"speed": "float", "angle": "float", "ground": "bool", "bSit": "bool", "bBed": "bool",
                   "bPush": "bool", "bPickUp": "bool", "bPool": "bool", "WeponNo": "int", "ActionNo": "int",
                   "AisatsuTrigger": "trigger", "JumpTrigger": "trigger", "CrouchTrigger": "trigger"},
    "layers": [{"name": "Base Layer", "defaultState": "idle",
                "states": [{"name": "idle"}, {"name": "crouch"}, {"name": "GiftMain"}]}]
  })");
  eng::LoadError error;
  auto c = eng::AnimatorController::FromJson(j, "talk_test", error);
  // EXPECT rather than ASSERT, because a GoogleTest ASSERT can't be used in a function that
  // returns a value.
  EXPECT_TRUE(c) << error.Message();
  return c;
}

/// The texts of the floating texts standing in the world.
std::vector<std::string> TextEffects(eng::World& world) {
  std::vector<std::string> out;
  for (eng::TextLabel3D* t : world.FindComponents<eng::TextLabel3D>()) {
    // The label above a partner is a TextLabel3D too, so the object's name is what tells a
    // floating text apart.
    if (t->GetObject().Name() == "TextEffect") out.push_back(t->text);
  }
  return out;
}

// The raw pointers refer to components owned by objects in the world, so they are good only as
// long as those objects live.
struct TalkTest : PlayerFixture {
  PlayerTalk* talk = nullptr;
  TalkUI* ui = nullptr;
  GameMgr* gm = nullptr;

  void SetUp() override {
    // The base set-up comes first: the lines below already use its world, content store, animator
    // and player object.
    PlayerFixture::SetUp();
    anim->SetController(TalkController());
    player->anim = anim;
    talk = playerObj->GetComponent<PlayerTalk>();
    player->playerTalk = talk;
    // Template i holds one object named like the template, which is how MenuObjects can find an
    // opened menu under TalkPanel.
    for (int i = 0; i < 7; ++i) {
      content.Write(
          "templates/Menu" + std::to_string(i) + ".json",
          R"({"objects": [{"name": "Menu)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform"}]}]})");
    }
    auto& panel = world->CreateObject("TalkPanel");
    ui = &panel.AddComponent<TalkUI>();
    // The position in this list is the menu number passed to OnDispUI, so the names must go in
    // from 0 upwards.
    for (int i = 0; i < 7; ++i) ui->obj.push_back("Menu" + std::to_string(i));
    player->talkui = ui;
    auto& gmObj = world->CreateObject("GameMgr");
    gm = &gmObj.AddComponent<GameMgr>();
    gm->SetEnabled(false);  // only its purse is used here
    VariableMgr::gameMgr = gm;
    // Tests write LoverNo and Money straight through m_data, so the save data has to exist before
    // a test body runs.
    SaveManager::Init();
    Roster(5, "Hana", Student::StudentType::Normal, 0);
    Roster(7, "Rin", Student::StudentType::Council, 0);
    Roster(100, "Mori", Student::StudentType::Normal, 2);
    LanguageManager::mLanguage = Language::English;
  }
  void TearDown() override {
    // All of these are statics that would carry over into the next test. The manager reference is
    // dropped while its world still stands, before the base tears down.
    VariableMgr::StudentDataList.fill(nullptr);
    VariableMgr::gameMgr.Reset();
    SaveManager::m_data.reset();
    LanguageManager::mLanguage = Language::English;
    PlayerFixture::TearDown();
  }

  // Puts a fresh entry in the slot of that number, replacing what was there. The index must lie
  // within StudentDataList.
  static void Roster(int index, const std::string& name, Student::StudentType type, int gender) {
    auto r = std::make_shared<Student::StudentData>();
    r->Name = name;
    r->type = type;
    r->GenderNo = gender;
    VariableMgr::StudentDataList[static_cast<std::size_t>(index)] = r;
  }

  /// A roster person standing at `pos` with a body the player can bump into.
  eng::SceneObject& Person(int index, bool teacher, const eng::Vec3& pos) {
    // The name comes out as "Girl 5" or "Sensei 100". The label test builds the path to the head
    // from it.
    auto& o = world->CreateObject((teacher ? "Sensei " : "Girl ") + std::to_string(index));
    o.SetTag(teacher ? "Sensei" : "Enemy");
    o.GetTransform().SetPosition(pos);
    o.AddComponent<eng::CapsuleCollider>().center = {0, 1, 0};
    auto& head = world->CreateObject("Head", &o);
    head.GetTransform().SetLocalPosition({0, 1.6f, 0});
    if (teacher) {
      auto& s = o.AddComponent<SenseiAI>();
      s.m_Index = index;
      s.TransHead = &head;
      s.SetEnabled(false);  // its day is not under test
    } else {
      auto& g = o.AddComponent<GirlAI>();
      g.m_Index = index;
      g.TransHead = &head;
      // Switched off like the teacher, so its own behaviour can't interfere. Tests still reach its
      // fields through GetComponent.
      g.SetEnabled(false);
    }
    return o;
  }

  std::string LabelShown() {
    eng::SceneObject* a = talk->StudentArrowObj.Get();
    eng::TextLabel3D* t = a ? a->GetComponentInChildren<eng::TextLabel3D>() : nullptr;
    return t ? t->text : std::string("<no label>");
  }
  int MenuObjects() {
    int n = 0;
    for (int i = 0; i < 7; ++i) {
      // A menu already queued for destruction no longer counts, although Find may still return it.
      if (eng::SceneObject* m = world->Find("TalkPanel/Menu" + std::to_string(i)); m && !m->IsDestroyPending()) ++n;
    }
    return n;
  }
  /// Y beside the labelled partner, then enough frames for the menu to be fully in.
  void OpenMenu() {
    player->OnAisatsu_Y();
    ASSERT_TRUE(player->bTalkF);
    // 15 frames of 0.02 s are 0.3 s, a little more than the quarter second the slide takes.
    Frames(15);
  }
  int& Money() { return SaveManager::m_data->Money; }
};

TEST_F(TalkTest, touching_a_person_labels_it_with_its_name_and_number) {
  struct Case {
    const char* what;
    int index;
    bool teacher;
    std::string label;
    int menu;
  };
  const std::vector<Case> cases = {
      {"a student: two spaces before No.", 5, false, "(Y) Hana  No.5", 0},
      {"a council student", 7, false, "(Y) Rin  No.7 [Council]", 0},
      {"a teacher: one space", 100, true, "(Y) Mori No.100", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SceneObject& person = Person(c.index, c.teacher, {0, 0, 0.5f});
    talk->Touch(person);
    EXPECT_EQ(talk->GetTalkingObj(), &person);
    EXPECT_TRUE(talk->TalkCollisionF);
    EXPECT_EQ(talk->GetUIIndex(), c.menu);
    EXPECT_EQ(LabelShown(), c.label);
    eng::SceneObject* arrow = talk->StudentArrowObj.Get();
    ASSERT_TRUE(arrow);
    // The label hangs from the head, not the body, so its height is the head's 1.6 plus
    // kArrowHeight.
    EXPECT_EQ(&arrow->GetTransform().Parent()->GetObject(), world->Find(person.Name() + "/Head"));
    EXPECT_NEAR(arrow->GetTransform().Position().y, 1.6f + PlayerTalk::kArrowHeight, 1e-4f);
    // The label is a child of the head, so it is taken off before the person is destroyed and the
    // next case starts unlabelled.
    talk->RemoveArrow();
    world->DestroyImmediate(&person);
  }
}

TEST_F(TalkTest, the_lover_gets_the_lovers_menu_and_a_locked_or_shocked_student_is_ignored) {
  // LoverNo matching the touched student's number turns the ordinary menu 0 into menu 3.
  SaveManager::m_data->LoverNo = 5;
  eng::SceneObject& lover = Person(5, false, {0, 0, 0.5f});
  talk->Touch(lover);
  EXPECT_EQ(talk->GetUIIndex(), 3);
  talk->RemoveArrow();

  eng::SceneObject& other = Person(7, false, {0.5f, 0, 0.5f});
  other.GetComponent<GirlAI>()->LockPlayerFlag = true;
  talk->Touch(other);
  EXPECT_FALSE(talk->IsTalk());
  // The lock is lifted before the shock is set, which shows that either flag is enough by itself
  // to refuse the talk.
  other.GetComponent<GirlAI>()->LockPlayerFlag = false;
  other.GetComponent<GirlAI>()->ShockFlag = true;
  talk->Touch(other);
  EXPECT_FALSE(talk->IsTalk());
}

TEST_F(TalkTest, bumping_into_a_student_by_walking_makes_it_the_partner) {
  Person(5, false, {0, 0, 0.9f});
  // Nothing calls Touch here. Contact found while the world steps has to name the partner and put
  // up the label.
  Frames(3);
  EXPECT_TRUE(talk->IsTalk()) << "the body or the probe in front of it touched the student";
  EXPECT_EQ(LabelShown(), "(Y) Hana  No.5");
}

TEST_F(TalkTest, the_label_goes_beyond_two_and_a_half_from_the_player) {
  eng::SceneObject& girl = Person(5, false, {0, 0, 2.5f});
  talk->DispArrow(girl, girl, 0);
  Frames(2);
  EXPECT_TRUE(talk->IsArrowDisp()) << "2.5 keeps the label";
  // Just past the limit, a single frame takes the label away and drops the partner and the
  // collision flag with it.
  girl.GetTransform().SetPosition({0, 0, 2.6f});
  Frames(1);
  EXPECT_FALSE(talk->IsArrowDisp());
  EXPECT_FALSE(talk->IsTalk());
  EXPECT_FALSE(talk->TalkCollisionF);
}

TEST_F(TalkTest, touching_another_person_while_the_menu_is_open_changes_nothing) {
  eng::SceneObject& first = Person(5, false, {0, 0, 0.5f});
  talk->Touch(first);
  OpenMenu();
  eng::SceneObject& second = Person(7, false, {0.5f, 0, 0.5f});
  // With a menu open the partner is fixed. Otherwise a choice made for the first person could end
  // up with the second.
  talk->Touch(second);
  EXPECT_EQ(talk->GetTalkingObj(), &first);
  EXPECT_FALSE(talk->IsArrowDisp()) << "the label went when the menu opened and stays gone";
  EXPECT_EQ(ui->UIIndex, 0);
}

TEST_F(TalkTest, the_menu_slides_in_and_out_over_a_quarter_second) {
  ui->OnDispUI(2);
  ASSERT_TRUE(ui->IsActive());
  auto* rt = ui->CanvasObj->GetComponent<eng::ui::RectTransform>();
  ASSERT_TRUE(rt);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -900);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -20);
  // The task index is 1 while sliding in, 2 while sliding out and 0 at rest.
  EXPECT_EQ(ui->TaskIndex, 1);
  Frames(6);  // 0.12 s
  // The slide covers 600 units in 0.25 s. After 0.12 s it is 0.12 / 0.25 = 0.48 of the way, at
  // -900 + 288 = -612.
  EXPECT_NEAR(rt->anchoredPosition.x, -900 + 600 * 0.48f, 1);
  // 13 frames make 0.26 s, just past the end, and the position must stop at exactly -300 instead
  // of overshooting.
  Frames(7);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -300);
  EXPECT_EQ(ui->TaskIndex, 0);
  EXPECT_TRUE(ui->IsShown());

  ui->OffDispUI();
  EXPECT_TRUE(ui->IsActive()) << "the menu stays while it slides out";
  EXPECT_FALSE(ui->IsShown());
  Frames(6);
  // It leaves the way it came, to the left: -300 - 288 = -588 after the same 0.12 s.
  EXPECT_NEAR(rt->anchoredPosition.x, -300 - 600 * 0.48f, 1);
  Frames(8);
  EXPECT_FALSE(ui->IsActive());
  EXPECT_EQ(MenuObjects(), 0);
}

TEST_F(TalkTest, y_during_the_slide_out_opens_a_new_menu_and_never_talks_without_one) {
  eng::SceneObject& girl = Person(5, false, {0, 0, 0.5f});
  talk->Touch(girl);
  OpenMenu();
  ASSERT_TRUE(player->OnTalk(3));  // goodbye: the menu starts to slide out
  EXPECT_FALSE(player->bTalkF);
  Frames(1);
  ASSERT_TRUE(ui->IsActive());
  ASSERT_EQ(ui->TaskIndex, 2);

  // Without a label nothing starts a talk.
  player->OnAisatsu_Y();
  EXPECT_FALSE(player->bTalkF);

  // Labelled again while the old menu is still leaving: Y shows a new menu, and only that one.
  talk->Touch(girl);
  player->OnAisatsu_Y();
  EXPECT_TRUE(player->bTalkF);
  EXPECT_TRUE(ui->IsShown());
  EXPECT_EQ(ui->TaskIndex, 1);
  Frames(1);
  EXPECT_EQ(MenuObjects(), 1);
  // 0.4 s is longer than a whole slide, so if the old menu's departure could still close the new
  // one, it would show by now.
  Frames(20);
  EXPECT_TRUE(ui->IsShown()) << "the new menu stays";
  EXPECT_TRUE(player->bTalkF);
}

TEST_F(TalkTest, talk_mode_ends_when_the_menu_is_gone) {
  eng::SceneObject& girl = Person(5, false, {0, 0, 0.5f});
  talk->Touch(girl);
  OpenMenu();
  // The menu is closed directly, not by a choice, so the player has to notice by itself on the
  // next frame and leave talk mode.
  ui->OffDispUI();
  Frames(1);
  EXPECT_FALSE(player->bTalkF);
}

TEST_F(TalkTest, each_menu_choice_sets_its_action_or_stays_open_without_one) {
  struct Case {
    int menu, no;
    int action;  ///< -1: no such choice
  };
  const std::vector<Case> cases = {
      {0, 0, 1},  {0, 1, 0}, {0, 2, 3}, {0, 3, 2}, {2, 0, 1}, {2, 1, 2},  {2, 2, -1},
      {2, 3, -1}, {3, 0, 5}, {3, 1, 0}, {3, 2, 3}, {3, 3, 2}, {5, 0, 1},  {5, 1, 2},
      {5, 2, -1}, {6, 0, 1}, {6, 1, 2}, {1, 1, 2}, {4, 1, 2}, {1, 2, -1}, {4, 3, -1},
  };
  eng::SceneObject& girl = Person(5, false, {0, 0, 0.5f});
  for (const Case& c : cases) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " choice " + std::to_string(c.no));
    // DispArrow takes the menu number as given, so one student can stand in for every menu in the
    // table.
    talk->DispArrow(girl, girl, c.menu);
    OpenMenu();
    // No choice sets -7, so finding it afterwards proves that ActionNo was left alone. The trigger
    // is cleared because an earlier case may have set it.
    anim->SetInteger("ActionNo", -7);
    anim->ResetTrigger("AisatsuTrigger");
    const bool done = player->OnTalk(c.no);
    EXPECT_EQ(done, c.action >= 0);
    if (c.action >= 0) {
      EXPECT_EQ(anim->GetInteger("ActionNo"), c.action);
      EXPECT_TRUE(anim->GetTrigger("AisatsuTrigger"));
      EXPECT_FALSE(player->bTalkF);
      EXPECT_FALSE(ui->IsShown());
    } else {
      EXPECT_EQ(anim->GetInteger("ActionNo"), -7);
      EXPECT_TRUE(player->bTalkF) << "the menu stays open";
      EXPECT_TRUE(ui->IsShown());
      // A refused choice leaves the talk running, so it is ended by hand before the next case
      // opens its menu.
      player->bTalkF = false;
      ui->OffDispUI();
    }
    Frames(15);
  }
}

TEST_F(TalkTest, the_store_clerk_sells_presents_only_for_the_money_in_the_purse) {
  struct Case {
    const char* what;
    int money, no;
    int moneyAfter;
    std::string text;
    int gift;  ///< -1: nothing in the hands
  };
  // Choice 2 costs 500 and choice 3 costs 1000. Exactly the price is enough (500 leaves 0), while
  // 999 for choice 3 is refused and stays 999.
  const std::vector<Case> cases = {
      {"X with 10000", 10000, 2, 9500, "-500 YEN", 1},
      {"Y with 10000", 10000, 3, 9000, "-1000 YEN", 0},
      {"X with exactly 500", 500, 2, 0, "-500 YEN", 1},
      {"X with 400: refused, the purse untouched", 400, 2, 400, "NO MONEY", -1},
      {"Y with 999", 999, 3, 999, "NO MONEY", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SceneObject& clerk = world->CreateObject("Clerk");
    clerk.GetTransform().SetPosition({0, 0, 0.8f});
    talk->DispArrow(clerk, clerk, 6);
    // A clerk has no behaviour yet to be told of the talk; the menu is opened as Y would.
    player->bTalkF = true;
    talk->DeleteArrow();
    ui->OnDispUI(6);
    Frames(15);
    Money() = c.money;
    eng::Log::Clear();
    EXPECT_TRUE(player->OnTalk(c.no));
    EXPECT_EQ(Money(), c.moneyAfter);
    // Comparing the whole list also catches a second text, such as a refusal shown next to a
    // price.
    EXPECT_EQ(TextEffects(*world), std::vector<std::string>{c.text});
    EXPECT_FALSE(player->bTalkF);
    EXPECT_FALSE(ui->IsShown()) << "the menu closes either way";
    if (c.gift >= 0) {
      EXPECT_EQ(player->WeponNo, TPSPlayer::kItemPresent);
      EXPECT_EQ(SaveData::WeponNo, TPSPlayer::kItemPresent);
      EXPECT_EQ(player->GiftNo, c.gift);
      EXPECT_TRUE(anim->GetBool("bPickUp"));
      EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Base Layer.GiftMain"));
    } else {
      EXPECT_EQ(player->WeponNo, 0);
    }
    // Texts from this case could still be floating when the next one compares its list, so they
    // are removed at once.
    for (eng::TextLabel3D* t : world->FindComponents<eng::TextLabel3D>()) {
      if (t->GetObject().Name() == "TextEffect") world->DestroyImmediate(&t->GetObject());
    }
    // Empties the hands again, since a refused purchase is recognised by WeponNo being 0.
    player->SetWepon(0);
    world->DestroyImmediate(&clerk);
    Frames(15);
  }
}

TEST_F(TalkTest, the_floating_text_goes_after_its_time) {
  EffectMgr::TextEffect(*world, "NO MONEY", {0.8f, 0, 0}, {0, 0, 0});
  // Stops about five frames short of the lifetime, and the ten frames below end about five past
  // it. The margin absorbs rounding in the frame count.
  Frames(static_cast<int>(EffectMgr::kTextSeconds / kStep) - 5);
  EXPECT_EQ(TextEffects(*world).size(), 1u);
  Frames(10);
  EXPECT_TRUE(TextEffects(*world).empty());
}

TEST_F(TalkTest, a_menu_button_click_carries_out_its_choice) {
  content.Write("templates/ButtonMenu.json", R"({"objects": [{"name": "ButtonMenu", "components": [
      {"type": "RectTransform"}], "children": [{"name": "Y", "components": [{"type": "RectTransform"},
      {"type": "Button"}, {"type": "TalkButton", "no": 3}]}]}]})");
  // Slot 0 is the menu an ordinary student gets, so touching number 5 opens this template with its
  // real button.
  ui->obj[0] = "ButtonMenu";
  eng::SceneObject& girl = Person(5, false, {0, 0, 0.5f});
  talk->Touch(girl);
  OpenMenu();
  eng::SceneObject* y = world->Find("TalkPanel/ButtonMenu/Y");
  ASSERT_TRUE(y);
  // The button carries choice 3, which in menu 0 means action 2, as in the table of choices above.
  y->GetComponent<eng::ui::Button>()->Press();
  EXPECT_EQ(anim->GetInteger("ActionNo"), 2);
  EXPECT_FALSE(player->bTalkF);
}

}  // namespace
}  // namespace player_test
