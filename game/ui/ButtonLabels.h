// Texts that name a game button in brackets ("(Y) Sit Down", "(B) Drag") show the control of the
// device the player pressed last: the bound key on a keyboard ("(E) Sit Down"), the letter on a
// pad or the on-screen buttons, which carry the same letters.
#pragma once

#include <cstddef>
#include <string>

namespace ButtonLabels {

/// What presses game button `letter` ("A", "B", "X", "Y", "L", "R") on the last device: the
/// first key bound to it on a keyboard, shortened for a label ("Shift", "Ctrl", "Enter"), or the
/// letter itself. A letter with no key bound keeps the letter.
std::string Name(const std::string& letter);

/// `text` with every "(A)", "(B)", "(X)", "(Y)", "(L)" and "(R)" naming the control of the last
/// device; everything else is kept as it is.
std::string Localise(const std::string& text);

}  // namespace ButtonLabels

namespace DisplayText {

/// The longest name a label or list shows, in characters; the creation screen caps typed names
/// at the same length.
constexpr std::size_t kMaxNameChars = 24;

/// A name from a record or typed input, fit to be drawn: control characters (line breaks, tabs,
/// escapes, C1 controls) dropped, broken UTF-8 replaced, and cut to kMaxNameChars characters.
std::string SafeName(const std::string& name);

}  // namespace DisplayText
