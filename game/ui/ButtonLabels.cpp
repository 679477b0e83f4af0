/*
 * Turns game button letters into the control names of the device used last, and prepares names for
 * display. Localise scans a text for bracketed letters and hands each to Name, which takes the
 * first bound key from eng::Input and shortens it. The device is read on every call, so a text
 * already on screen must be localised again after the device changes. The script property at the
 * end reads and sets that same device.
 */
#include "game/ui/ButtonLabels.h"

#include <cctype>

#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/ui/Utf8.h"

namespace ButtonLabels {
namespace {

// The map keeps keys as the keyboard names them without case or spaces ("leftshift"): a label
// wants them as printed on the key cap.
std::string ShortKeyName(std::string key) {
  std::string k;
  for (char c : key) {
    if (c != ' ') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (k == "leftshift" || k == "rightshift") return "Shift";
  if (k == "leftctrl" || k == "rightctrl") return "Ctrl";
  if (k == "leftalt" || k == "rightalt") return "Alt";
  if (k == "return") return "Enter";
  if (k == "space") return "Space";
  if (k == "tab") return "Tab";
  // A key made up only of spaces leaves k empty; returning here also protects the k[0] access
  // below.
  if (k.empty()) return key;
  k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
  return k;
}

bool IsGameButton(char c) { return c == 'A' || c == 'B' || c == 'X' || c == 'Y' || c == 'L' || c == 'R'; }

}  // namespace

std::string Name(const std::string& letter) {
  if (eng::Input::LastDevice() != eng::InputDevice::Keyboard) return letter;
  std::vector<std::string> keys = eng::Input::KeysOf(eng::Input::PlatformPrefix() + letter);
  if (keys.empty()) return letter;
  return ShortKeyName(keys.front());
}

std::string Localise(const std::string& text) {
  if (eng::Input::LastDevice() != eng::InputDevice::Keyboard) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With Y bound to "e", "(Y) Ride" becomes "(E) Ride"; a longer bracket such as "(Yes)" fails
    // the closing test and is copied through.
    if (text[i] == '(' && i + 2 < text.size() && IsGameButton(text[i + 1]) && text[i + 2] == ')') {
      out += '(';
      out += Name(std::string(1, text[i + 1]));
      out += ')';
      // The loop's own increment skips the third character.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace ButtonLabels

namespace DisplayText {

std::string SafeName(const std::string& name) {
  std::u32string out;
  for (char32_t cp : eng::ui::DecodeUtf8Lossy(name)) {
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) continue;
    // The limit counts code points, and dropped characters do not use it up. Cutting before
    // encoding means no multi-byte sequence is split.
    if (out.size() == kMaxNameChars) break;
    out += cp;
  }
  return eng::ui::EncodeUtf8(out);
}

}  // namespace DisplayText

// Scripts switch the device the hints name: `set ButtonLabels.Device Pad` (Keyboard, Pad, Touch).
KW_REGISTER_STATICS("ButtonLabels") {
  s.Property(
      "Device", "string",
      [] {
        switch (eng::Input::LastDevice()) {
          case eng::InputDevice::Pad:
            return eng::Json("Pad");
          case eng::InputDevice::Touch:
            return eng::Json("Touch");
          default:
            return eng::Json("Keyboard");
        }
      },
      [](const eng::Json& j) -> std::string {
        // A value that is not a string becomes empty and ends in the error message below.
        const std::string v = j.is_string() ? j.get<std::string>() : std::string();
        if (v == "Keyboard") {
          eng::Input::SetLastDevice(eng::InputDevice::Keyboard);
        } else if (v == "Pad") {
          eng::Input::SetLastDevice(eng::InputDevice::Pad);
        } else if (v == "Touch") {
          eng::Input::SetLastDevice(eng::InputDevice::Touch);
        } else {
          return "ButtonLabels.Device is Keyboard, Pad or Touch";
        }
        return {};
      });
}
