// Writes the clip slots of the sound managers. The clips are paths: a file of that name under
// content/ is played, otherwise the game makes the sound up from the name.
#include "tools/worldgen/Audio.h"

#include <string>

namespace worldgen {
namespace {
constexpr int kVoiceLanguages = 2;
}  // namespace

Json MakeSoundMgr() {
  Json c = {{"type", "SoundMgr"}};
  for (const char* single : {"Camera", "Phone", "Drink", "horu", "umeru", "fireplace", "toilet", "door", "doorclose",
                             "gun", "shimeru", "akeru", "taiko", "chaimu", "kiduku", "jump", "hit", "attack"}) {
    c[std::string("Clip_") + single] = std::string("Sounds/") + single;
  }
  c["Clip_CatVoice"] = Json::array({"Sounds/Cat/follow", "Sounds/Cat/byebye", "Sounds/Cat/stop"});
  for (const char* line : {"pick", "fllowMe", "fire", "go", "ohayou", "bye", "stop", "call", "club"}) {
    for (const char* gender : {"girl", "boy"}) {
      Json list = Json::array();
      for (int lang = 0; lang < kVoiceLanguages; ++lang) {
        list.push_back(std::string("Sounds/Voice/") + line + "_" + gender + "_" + std::to_string(lang));
      }
      c[std::string("Clip_") + line + (std::string(gender) == "boy" ? "_boy" : "")] = list;
    }
  }
  // The five voiced students, each its own speaker (the number names the speaker to the
  // synthesiser): student numbers 86, 88, 95, 98 and 99, girls and boys as the roster has them.
  for (const char* line : {"ohayou", "bye"}) {
    Json list = Json::array();
    for (const char* speaker : {"girl86", "girl88", "boy95", "boy98", "girl99"}) {
      for (int lang = 0; lang < kVoiceLanguages; ++lang) {
        list.push_back(std::string("Sounds/Voice/") + line + "_" + speaker + "_" + std::to_string(lang));
      }
    }
    c[std::string("Clip_") + line + "_student"] = list;
  }
  Json o = Object("SoundMgr");
  AddComponent(o, c);
  return o;
}

Json MakeBgmManager() {
  Json o = Object("BgmManager");
  AddComponent(o, {{"type", "BgmManager"},
                   {"DebugMode", false},
                   // Music under the effects: the chime and a tune at full level together would clip.
                   {"TargetVolume", 0.6},
                   {"SeList", Json::array({"Sounds/se0", "Sounds/se1", "Sounds/se2"})}});
  return o;
}

}  // namespace worldgen
