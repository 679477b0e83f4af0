// Process-wide settings, the player's appearance for both genders, the held item, the game mode
// and the six unlock lists of the creation screens; the component loads the lists from the
// preference store when it first runs.
#pragma once

#include <array>

#include "engine/core/Reflect.h"

class SaveData : public eng::Component {
  KW_COMPONENT(SaveData, eng::Component)
 public:
  static constexpr int kUnlockCount = 64;
  using UnlockList = std::array<bool, kUnlockCount>;

  // Every member is static and starts at its default with the process; only the initialised flag
  // and the six unlock lists are ever stored.
  static bool bSaveData;
  static UnlockList bUnlockFemaleHair;
  static UnlockList bUnlockFemaleMegane;
  static UnlockList bUnlockFemaleUniform;
  static UnlockList bUnlockMaleHair;
  static UnlockList bUnlockMaleMegane;
  static UnlockList bUnlockMaleUniform;
  static int WeponNo;  ///< item in the player's hand, 0 empty
  static int CostumeNo_Female;
  static int HairNo_Female;
  static int HairColorNo_Female;
  static int FaceNo_Female;
  static int MeganeNo_Female;  ///< accessory 0..7, 0 none
  static int HatNo_Female;     ///< accessory 8..20, 8 none
  static int BodyNo_Female;    ///< accessory 21..23, 21 none
  static int MeganeNo_Male;
  static int HatNo_Male;
  static int BodyNo_Male;
  static int CostumeNo_Male;
  static int FaceNo_Male;
  static int HairNo_Male;
  static int HairColorNo_Male;
  static int GraphicsNo;  ///< 0 "Low", 1 "Medium", 2 "High"
  static int LanguageNo;  ///< index into every voice clip list
  static int GenderNo;    ///< 0 female, 1 male
  static bool bBgmOffFlag;
  static bool bSeOffFlag;
  static int StudentCostumeNo_Male;
  static int StudentCostumeNo_Female;
  static int GameMode;  ///< 0 free play, 1 story

  /// First run: clears the six lists, then loads them, or resets the store when it was never
  /// initialised. The first one of the process also sweeps the data folder of what interrupted
  /// writes left (SaveManager::SweepStaleTemporaries): every scene the game starts in has one.
  void OnStart() override;

  /// The initialised flag as stored ("Kestrelwood_SaveData"); absent reads false.
  bool CheckSaveData() const;
  /// Loads the six lists; resets the whole store when "FemaleHair" is missing or damaged.
  static void OnLoad();
  /// Erases every key of the preference store, clears the lists and writes them.
  static void InitSaveData();
  /// Writes the initialised flag and the six lists, then flushes the store to its file.
  static void OnSave();

  /// Every member back to its default, as at process start (tests, and a fresh run in one process);
  /// the next first run sweeps the data folder again.
  static void ResetToDefaults();
  /// The six lists with their keys, in stored order.
  struct ListKey {
    const char* key;
    UnlockList* list;
  };
  static const std::array<ListKey, 6>& Lists();
};
