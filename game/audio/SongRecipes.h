// The game's tunes: one song per music name the game plays, each with its own mood (key, tempo,
// chords, melody, bass and drums), over a minute long and looping without a seam.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

/// The music names that have a song of their own (the other music names get the plain tune).
const std::vector<std::string>& GameSongNames();
/// The song of `name` (one of GameSongNames()); `path` seeds its melody.
eng::AudioClip MakeSong(const std::string& name, const std::string& path);
