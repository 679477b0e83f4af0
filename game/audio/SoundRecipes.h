// The game's made-up sounds: one recipe per family of sound ("door", "chime", "voice" and so on),
// registered with the engine's synthesiser by that name at start-up. A clip named after a family
// ("Sounds/door") uses its recipe; any other name is put into a family by the words in it
// ("Clip_ohayou_boy" is a voice, "BGM/..." is music). A file with the clip's name wins over both.
#pragma once

#include <string>
#include <vector>

/// The family recipe a clip path falls into by its words ("voice" for "Clip_ohayou_boy"); empty
/// when it falls into none, and the engine's plain blip makes it.
std::string GuessSoundRecipe(const std::string& path);
/// The names the game registers its recipes under.
const std::vector<std::string>& GameSoundRecipeNames();
/// Registers the recipes and the guess with eng::SoundRecipes (again after a test cleared them).
void RegisterGameSounds();
