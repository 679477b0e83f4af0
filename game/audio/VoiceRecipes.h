// The player's spoken lines: short formant speech with a rhythm and melody per voice language
// and a pitch and pace per speaker.
#pragma once

#include <string>

#include "engine/audio/Synth.h"

/// Whether `path` names a voice line of the game ("Sounds/Voice/ohayou_boy_1": the line, the
/// speaker's gender and the voice language).
bool IsVoiceLinePath(const std::string& path);
/// The line spoken (`path` in lower case): mora-timed syllables with high and low pitch in language 0, syllables with
/// rising, falling and dipping tones in language 1. Unknown lines babble in that language.
eng::synth::Track SpeakLine(const std::string& path);
