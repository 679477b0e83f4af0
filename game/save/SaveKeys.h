// Every key the game keeps in the preference store, in one place. A "+ n" key is the prefix
// followed directly by n in decimal.
#pragma once

#include <string>

namespace SaveKeys {

// Settings and unlock store.
inline constexpr const char* kSaveData = "Kestrelwood_SaveData";  ///< bool text: the store was initialised
inline constexpr const char* kFemaleHair = "FemaleHair";          ///< bool list text, 64 entries
inline constexpr const char* kFemaleMegane = "FemaleMegane";
inline constexpr const char* kFemaleUniform = "FemaleUniform";
inline constexpr const char* kMaleHair = "MaleHair";
inline constexpr const char* kMaleMegane = "MaleMegane";
inline constexpr const char* kMaleUniform = "MaleUniform";

// Per-item unlocks of the creation screens by watched video: integer, 1 unlocked, absent 0.
inline std::string LockListHair(int n) { return "LockListHair" + std::to_string(n); }
inline std::string LockListMegane(int n) { return "LockListMegane" + std::to_string(n); }
inline std::string LockListUniform(int n) { return "LockListUniform" + std::to_string(n); }
inline std::string BoyLockListHair(int n) { return "BOYLockListHair" + std::to_string(n); }
inline std::string BoyLockListMegane(int n) { return "BOYLockListMegane" + std::to_string(n); }
inline std::string BoyLockListUniform(int n) { return "BOYLockListUniform" + std::to_string(n); }

// Skin shop: integer 0 not owned, 1 owned, 2 in use.
inline std::string TallowItemSkin(int n) { return "TallowItemSkin" + std::to_string(n); }
inline constexpr const char* kCurrentTallowSkinNum = "CurrentTallowSkinNum";  ///< integer, absent 0
// A lockable button stores "IsLocked" or "UnLocked" under its own object name.
inline constexpr const char* kIsLocked = "IsLocked";
inline constexpr const char* kUnLocked = "UnLocked";

// Wallet, level and sign-in.
inline constexpr const char* kTallowCoins = "TallowCoins";            ///< integer, absent 0
inline constexpr const char* kBrawns = "Brawns";                      ///< integer, absent 0
inline constexpr const char* kBrawnsTime = "BrawnsTime";              ///< text date and time, absent empty
inline constexpr const char* kTallowLevel = "TallowLevel";            ///< integer, absent 0
inline constexpr const char* kFirstTallowValue = "FirstTallowValue";  ///< integer, absent 0
inline constexpr const char* kCheckDayCount = "checkDayCount";        ///< integer, absent 0
inline constexpr const char* kCheckDay = "checkDay";                  ///< text short date, absent empty
inline std::string CheckInRecord(int n) { return "CheckInRecord" + std::to_string(n); }  ///< 0, 1 or 2

// Consent and sound.
inline constexpr const char* kPrivacyPolicy = "Agree to the privacy policy";  ///< text "Agreed"
inline constexpr const char* kAgreed = "Agreed";
inline constexpr const char* kBgmType = "BGM_TYPE";               ///< integer 1 on, 0 off; absent 1
inline constexpr const char* kBgmVolumeType = "BGM_VOLUME_TYPE";  ///< integer, absent 6
inline constexpr const char* kGameMusicValue = "GameMusicValue";  ///< real, absent 1
inline constexpr const char* kGameSoundValue = "GameSoundValue";  ///< real, absent 1

}  // namespace SaveKeys
