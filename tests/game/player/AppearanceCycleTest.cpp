// The four appearance cycles offered at the costume and hair spots: each steps the current gender's
// stored number, wraps it, and rebuilds the model part.
#include "ActionsFixture.h"
#include "game/appearance/PlayerModel.h"

// Runs the player's appearance changes one step at a time and checks what they leave in SaveData,
// on the player and in the model. The parameterised test sets the gender and a starting number,
// calls the change through a member function pointer, and compares the eight stored numbers with a
// snapshot. The last three tests use plain fixtures: one walks a whole female costume cycle, and
// the others look at the side effects of the rebuild. Since the numbers are statics, a case must
// set the gender and its number before the call.
struct CycleCase {
  // Becomes part of the generated test name, so it has to be unique in the table and hold just
  // letters, digits and underscores.
  const char* name;
  void (TPSPlayer::*op)();
  int gender;
  // Points at the SaveData static itself; it must belong to the same gender as the case, or the
  // call would step a different number.
  int* number;
  int from;
  int to;
};

class AppearanceCycleTest : public ActionsFixture, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(AppearanceCycleTest, steps_and_wraps_the_stored_number_of_the_current_gender) {
  const CycleCase& c = GetParam();
  SaveData::GenderNo = c.gender;
  *c.number = c.from;
  // The other gender's numbers must not move.
  int* other[] = {&SaveData::CostumeNo_Male, &SaveData::CostumeNo_Female, &SaveData::HairNo_Male,
                  &SaveData::HairNo_Female,  &SaveData::HairColorNo_Male, &SaveData::HairColorNo_Female,
                  &SaveData::FaceNo_Male,    &SaveData::FaceNo_Female};
  int before[8];
  // The snapshot is taken after the start value is stored, so it describes the state right before
  // the call.
  for (int i = 0; i < 8; ++i) before[i] = *other[i];
  TPSPlayer& p = *player;
  (p.*c.op)();
  EXPECT_EQ(*c.number, c.to);
  for (int i = 0; i < 8; ++i) {
    // The number under test is told apart by address, not by value, because several of the others
    // may hold the same value.
    if (other[i] != c.number) {
      EXPECT_EQ(*other[i], before[i]) << "number " << i << " changed";
    }
  }
}

// The wrap rows fix the last number of each cycle: costume 18 female and 8 male, hair 32 and 7,
// colour 14 and face 13. Skipping applies to the number arrived at, so 12 goes to 14, while a
// stored 13 simply goes on to 14.
INSTANTIATE_TEST_SUITE_P(
    Spots, AppearanceCycleTest,
    ::testing::Values(
        CycleCase{"female_costume_0_to_1", &TPSPlayer::ChangeDress, 0, &SaveData::CostumeNo_Female, 0, 1},
        CycleCase{"female_costume_skips_13", &TPSPlayer::ChangeDress, 0, &SaveData::CostumeNo_Female, 12, 14},
        CycleCase{"female_costume_skips_16", &TPSPlayer::ChangeDress, 0, &SaveData::CostumeNo_Female, 15, 17},
        CycleCase{"female_costume_wraps", &TPSPlayer::ChangeDress, 0, &SaveData::CostumeNo_Female, 18, 0},
        CycleCase{"female_costume_from_13_goes_on", &TPSPlayer::ChangeDress, 0, &SaveData::CostumeNo_Female, 13, 14},
        CycleCase{"male_costume_steps", &TPSPlayer::ChangeDress, 1, &SaveData::CostumeNo_Male, 3, 4},
        CycleCase{"male_costume_wraps", &TPSPlayer::ChangeDress, 1, &SaveData::CostumeNo_Male, 8, 0},
        CycleCase{"female_hair_wraps", &TPSPlayer::ChangeHair, 0, &SaveData::HairNo_Female, 32, 0},
        CycleCase{"female_hair_steps", &TPSPlayer::ChangeHair, 0, &SaveData::HairNo_Female, 7, 8},
        CycleCase{"male_hair_wraps", &TPSPlayer::ChangeHair, 1, &SaveData::HairNo_Male, 7, 0},
        CycleCase{"female_colour_wraps", &TPSPlayer::ChangeHairColor, 0, &SaveData::HairColorNo_Female, 14, 0},
        CycleCase{"male_colour_steps", &TPSPlayer::ChangeHairColor, 1, &SaveData::HairColorNo_Male, 0, 1},
        CycleCase{"male_colour_wraps", &TPSPlayer::ChangeHairColor, 1, &SaveData::HairColorNo_Male, 14, 0},
        CycleCase{"female_face_wraps", &TPSPlayer::ChangeFace, 0, &SaveData::FaceNo_Female, 13, 0},
        CycleCase{"male_face_steps", &TPSPlayer::ChangeFace, 1, &SaveData::FaceNo_Male, 12, 13},
        CycleCase{"male_face_wraps", &TPSPlayer::ChangeFace, 1, &SaveData::FaceNo_Male, 13, 0}),
    [](const auto& p) { return std::string(p.param.name); });

using AppearanceRefreshTest = ActionsFixture;

TEST_F(AppearanceRefreshTest, a_full_female_costume_cycle_visits_every_costume_but_13_and_16_once) {
  SaveData::GenderNo = 0;
  SaveData::CostumeNo_Female = 0;
  std::vector<int> seen;
  // The numbers 0 to 18 are 19, less the two skipped ones makes 17, so the seventeenth step is the
  // one that returns to 0.
  for (int i = 0; i < 17; ++i) {
    player->ChangeDress();
    seen.push_back(SaveData::CostumeNo_Female);
  }
  const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17, 18, 0};
  EXPECT_EQ(seen, expected);
}

TEST_F(AppearanceRefreshTest, a_change_drops_the_item_in_the_hands_and_clears_the_spot_state) {
  SaveData::GenderNo = 0;
  player->SetWepon(4);
  eng::SceneObject& bat = world->CreateObject("Bat in hand");
  player->WeaponData->WeaponObj = &bat;
  player->bDashF = true;
  player->DokidokiF = true;
  player->ChangeHair();
  EXPECT_EQ(player->WeponNo, 0) << "the refresh drops the item";
  EXPECT_FALSE(player->bDashF);
  EXPECT_FALSE(player->DokidokiF);
}

TEST_F(AppearanceRefreshTest, the_costume_change_rebuilds_the_model_with_the_new_number) {
  auto& builder = playerObj->AddComponent<PlayerModel>();
  player->m_PlayerModel = &builder;
  SaveData::GenderNo = 1;
  SaveData::CostumeNo_Male = 8;
  // A first model must exist, built with the same gender and costume as the save, so that the
  // change has something to replace.
  ASSERT_NE(builder.Create(playerObj, 1, 8), nullptr);
  eng::SceneObject* first = builder.model.Get();
  player->ChangeDress();
  EXPECT_EQ(SaveData::CostumeNo_Male, 0);
  ASSERT_TRUE(builder.model);
  EXPECT_NE(builder.model.Get(), first) << "a new model for the new costume";
  // The old model is read through its raw pointer after the change, which works because it is
  // still waiting for destruction at this point.
  EXPECT_TRUE(first->IsDestroyPending());
}
