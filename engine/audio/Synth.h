// Made-up sounds for clips that have no file: the family of a clip is guessed from its name and
// each family has its own recipe, varied by the name so two clips of one family differ.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

enum class SoundFamily {
  Chime,  ///< a four-phrase bell melody
  Music,  ///< a looping tune: bass, chords and a melody
  Hit,
  Swing,  ///< attacks and throws: a whoosh
  Footstep,
  Door,  ///< opening: a creak and a knock; closing: a knock and a latch
  Coin,
  Button,
  Shot,
  Splash,  ///< water, drinking, toilets
  Scream,
  Voice,  ///< spoken lines: a few babbled syllables
  Camera,
  Phone,
  Jump,
  Fire,
  Dig,
  Cat,
  Win,
  Lose,
  Drum,
  Alert,
  Other,  ///< anything else: a short two-tone blip
};

/// The family a clip name falls into ("Sounds/door" is a Door, "BGM/..." and names with "BGM",
/// "music", "loop" or "theme" are Music, "chime", "Chaimu" and "bell" are the Chime).
SoundFamily ClassifySound(const std::string& name);
const char* SoundFamilyName(SoundFamily family);

/// A clip made from the name alone; the same name always gives the same samples.
AudioClip Synthesize(const std::string& name);

}  // namespace eng
