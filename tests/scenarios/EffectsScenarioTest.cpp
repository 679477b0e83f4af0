// The shipped script content/scripts/effects_demo.txt on the generated "world": every effect comes
// from its pool under the pool manager, each goes back by itself, and with blood off only the ice
// comes.
#include "ScenarioFixture.h"

namespace {

using kwtest::Snap;

struct EffectsScenarioTest : kwtest::ScenarioFixture {
  EffectsScenarioTest() : ScenarioFixture("effects") {}

  /// As RunScript, leaving out the lines that start with `skipped`.
  bool RunScriptWithout(const std::string& script, const std::string& skipped, std::ostringstream& out) {
    std::ifstream in(eng::Content::Path("scripts/" + script));
    if (!in) {
      ADD_FAILURE() << "content/scripts/" << script << " is missing";
      return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(skipped, 0) == 0) continue;
      lines.push_back(line.rfind("dump ", 0) == 0 ? "dump " + (dir / line.substr(5)).string() : line);
    }
    eng::ScriptRunner runner(world, out);
    if (runner.Run(lines)) return true;
    ADD_FAILURE() << runner.Error();
    return false;
  }
};

/// Copies of the effect standing in the world now.
int Shown(const Snap& s, const std::string& effect) {
  int n = 0;
  for (const eng::Json* o : s.Named(effect)) {
    if ((*o)["path"] == "PoolManager/" + effect && (*o)["active"] == true) ++n;
  }
  return n;
}

/// Copies of the effect in its pool, shown or waiting.
int Pooled(const Snap& s, const std::string& effect) {
  int n = 0;
  for (const eng::Json* o : s.Named(effect)) n += (*o)["path"] == "PoolManager/" + effect ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(EffectsScenarioTest, effects_come_from_their_pools_go_back_and_follow_the_blood_switch) {
  std::ostringstream out;
  // The pictures need a renderer, which this test has not; the rest of the script runs as shipped.
  ASSERT_TRUE(RunScriptWithout("effects_demo.txt", "screenshot ", out));

  const char* effects[] = {"BloodPool", "IceStrike", "BloodSlash", "BloodDead", "TextEff", "MagmaShot"};
  Snap shown = Load("effects_1_shown.json");
  for (const char* e : effects) EXPECT_EQ(Shown(shown, e), 1) << e;
  EXPECT_EQ(Pooled(shown, "BloodSlash"), 8);
  EXPECT_EQ(Pooled(shown, "MagmaShot"), 16);
  EXPECT_EQ(Pooled(shown, "TextEff"), 24);
  EXPECT_EQ(Pooled(shown, "BlowCollision"), 8);
  for (const eng::Json* o : shown.Named("TextEff")) {
    if ((*o)["active"] == true) {
      EXPECT_EQ((*o)["components"]["TextLabel3D"]["text"], "早上好! Good morning");
    }
  }

  Snap returned = Load("effects_2_returned.json");
  for (const char* e : effects) EXPECT_EQ(Shown(returned, e), 0) << e << " went back to its pool";
  EXPECT_EQ(Pooled(returned, "BloodSlash"), 8) << "and nothing was destroyed";

  Snap off = Load("effects_3_blood_off.json");
  EXPECT_EQ(Shown(off, "BloodSlash"), 0);
  EXPECT_EQ(Shown(off, "BloodPool"), 0);
  EXPECT_EQ(Shown(off, "IceStrike"), 1);
}
