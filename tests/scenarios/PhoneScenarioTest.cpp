// The shipped script content/scripts/phone_demo.txt on the generated "world": the phone rises
// with the purse, lists the students, warps the player to one, calls the police, and a phone
// opened while the officer is out has no police button.
#include "ScenarioFixture.h"

namespace {

using kwtest::Flat;
using kwtest::Snap;

struct PhoneScenarioTest : kwtest::ScenarioFixture {
  PhoneScenarioTest() : ScenarioFixture("phone") {}
};

bool Active(const Snap& s, const std::string& path) {
  const eng::Json* o = s.Object(path);
  return o && o->value("active", true);
}

}  // namespace

TEST_F(PhoneScenarioTest, the_phone_lists_warps_and_calls_the_police_once) {
  std::ostringstream out;
  ASSERT_TRUE(RunScript("phone_demo.txt", out));
  const std::string said = out.str();
  for (const char* line :
       {"PhoneCanvas/SmartPhone:RectTransform.anchoredPosition = [440.0,-720.0]",
        "PhoneCanvas/SmartPhone:RectTransform.anchoredPosition = [440.0,-40.0]",
        "PhoneCanvas/SmartPhone/MoneyText:Text.text = \"10000 YEN\"", "Entry 0/Label:Text.text = \"  0: ",
        "PhoneCanvas/SmartPhone/StudentImg/Title:Text.text = \"3: ", "PoliceMgr.PoliceCount = 1",
        "CanvasScript:EditCanvas.PhoneCanvasObj = null"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }
  Snap home = Load("phone_1_home.json");
  EXPECT_FALSE(Active(home, "PhoneCanvas/SmartPhone/SaveButton")) << "no saving in free play";
  EXPECT_TRUE(Active(home, "PhoneCanvas/SmartPhone/PoliceButton"));

  Snap warped = Load("phone_2_warped.json");
  EXPECT_LT(Flat(warped.Position("Player"), warped.Position("Boy 3")), 1.6f) << "beside the student";

  Snap again = Load("phone_3_again.json");
  EXPECT_TRUE(Active(again, "PhoneCanvas/SmartPhone/PhoneButton"));
  EXPECT_FALSE(Active(again, "PhoneCanvas/SmartPhone/PoliceButton")) << "the officer for the phone is still out";
}
