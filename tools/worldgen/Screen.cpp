// The clock panel and the game-over panel of the play screen.
#include "tools/worldgen/Screen.h"

#include <string>

namespace worldgen {

namespace {

/// A rectangle of a screen panel: anchored at `anchor` (0..1 of the parent) with the pivot there
/// too, offset by `pos` and `size` reference pixels wide and high.
Json Rect(V3 anchor, V3 pos, V3 size) {
  return {{"type", "RectTransform"},
          {"anchorMin", Json::array({anchor.x, anchor.y})},
          {"anchorMax", Json::array({anchor.x, anchor.y})},
          {"pivot", Json::array({anchor.x, anchor.y})},
          {"anchoredPosition", Json::array({pos.x, pos.y})},
          {"sizeDelta", Json::array({size.x, size.y})}};
}

/// The whole of the parent.
Json Fill() {
  return {{"type", "RectTransform"},
          {"anchorMin", Json::array({0, 0})},
          {"anchorMax", Json::array({1, 1})},
          {"sizeDelta", Json::array({0, 0})}};
}

Json Image(const char* texture, const char* colour, bool raycast = false) {
  Json i = {{"type", "Image"}, {"texture", texture}, {"color", colour}, {"raycastTarget", raycast}};
  if (std::string(texture) == "builtin:rounded") i["imageType"] = "Sliced";
  return i;
}

Json Label(const char* name, const char* text, float size, const char* alignment, const char* colour) {
  Json o = Object(name);
  AddComponent(o, Fill());
  AddComponent(o, {{"type", "Text"},
                   {"text", text},
                   {"fontSize", size},
                   {"alignment", alignment},
                   {"color", colour},
                   {"raycastTarget", false}});
  return o;
}

Json Canvas(const char* name, int sortOrder) {
  Json c = Object(name);
  AddComponent(c, {{"type", "RectTransform"}});
  AddComponent(c, {{"type", "Canvas"},
                   {"referenceResolution", Json::array({1280, 720})},
                   {"matchWidthOrHeight", 0.5},
                   {"sortOrder", sortOrder}});
  return c;
}

/// A clock hand: a thin bar from the dial's centre, turned by the clock about its base.
Json Hand(const char* name, float length, float width, const char* colour) {
  Json h = Object(name);
  AddComponent(
      h, {{"type", "RectTransform"}, {"pivot", Json::array({0.5, 0.08})}, {"sizeDelta", Json::array({width, length})}});
  AddComponent(h, Image("builtin:rounded", colour));
  return h;
}

/// The analogue clock at the left of the clock panel.
Json AnalogClock() {
  const std::string hands = "Canvas_UI/ClockDisp/Analog/Mirror";
  Json clock = Object("Analog");
  AddComponent(clock, Rect({0, 0.5f, 0}, {12, 0, 0}, {64, 64, 0}));
  AddComponent(clock, Image("builtin:circle", "#f4f1e8"));
  AddComponent(clock,
               {{"type", "AnalogClock"}, {"pointerMinutes", hands + "/Minutes"}, {"pointerHours", hands + "/Hours"}});
  // The hands turn by +6 degrees a minute, and a positive turn is anticlockwise on the screen:
  // seen in a mirror about the dial's upright, they go round the right way.
  Json mirror = Object("Mirror");
  AddComponent(mirror, Fill());
  mirror["scale"] = Vec({-1, 1, 1});
  for (int h = 0; h < 12; ++h) {
    // Each tick turns about the dial's centre, which lies below it: its outer end 29 from there.
    const float length = h % 3 == 0 ? 7.0f : 4.0f;
    Json tick = Object("Tick " + std::to_string(h));
    AddComponent(tick, {{"type", "RectTransform"},
                        {"pivot", Json::array({0.5, -(29 - length) / length})},
                        {"sizeDelta", Json::array({h % 3 == 0 ? 3 : 2, length})}});
    tick["rotation"] = Json::array({0, 0, h * 30});
    AddComponent(tick, Image("builtin:rounded", "#5a5a66"));
    AddChild(mirror, tick);
  }
  AddChild(mirror, Hand("Hours", 18, 5, "#20222c"));
  AddChild(mirror, Hand("Minutes", 27, 3, "#20222c"));
  Json pin = Object("Pin");
  AddComponent(pin, {{"type", "RectTransform"}, {"sizeDelta", Json::array({7, 7})}});
  AddComponent(pin, Image("builtin:circle", "#c0392b"));
  AddChild(mirror, pin);
  AddChild(clock, mirror);
  return clock;
}

/// A button of the game-over panel calling an operation of the schedule's manager.
Json PanelButton(const char* name, const char* label, float y, const char* colour, const char* operation) {
  Json b = Object(name);
  AddComponent(b, Rect({0.5f, 0.5f, 0}, {0, y, 0}, {300, 68, 0}));
  AddComponent(b, Image("builtin:rounded", colour, true));
  AddComponent(b, {{"type", "Button"}, {"onClick", Json::array({{{"target", "GameMgr"}, {"operation", operation}}})}});
  AddChild(b, Label("Label", label, 30, "MiddleCenter", "#1b1b22"));
  return b;
}

/// One button hint on the right edge: the component on a holder that stays active, the pill it
/// shows and hides inside it, hidden until a hint is written.
Json Hint(const char* name, const char* component, const char* labelField, float y) {
  Json holder = Object(name);
  AddComponent(holder, Rect({1, 0.5f, 0}, {-16, y, 0}, {300, 44, 0}));
  const std::string path = std::string("Canvas_UI/Hints/") + name + "/Pill";
  AddComponent(holder, {{"type", component}, {labelField, path + "/Label"}, {"TextObj", path}});
  Json pill = Object("Pill");
  pill["active"] = false;
  AddComponent(pill, Fill());
  AddComponent(pill, Image("builtin:rounded", "#141a2bc8"));
  AddChild(pill, Label("Label", "", 26, "MiddleCenter", "#ffffff"));
  AddChild(holder, pill);
  return holder;
}

/// The button hints (Y over B over X) and the first-time tip with the controls.
void AddHints(Json& screen) {
  Json hints = Object("Hints");
  AddComponent(hints, Fill());
  AddChild(hints, Hint("HintY", "HintText", "Y_Text", -20));
  AddChild(hints, Hint("HintB", "HintTextB", "B_Text", -72));
  AddChild(hints, Hint("HintX", "HintTextXButton", "X_Text", -124));
  AddChild(screen, hints);

  Json tip = Object("ControlsTip");
  AddComponent(tip, Fill());
  AddComponent(tip, {{"type", "ControlsTip"},
                     {"TipText", "Canvas_UI/ControlsTip/Panel/Label"},
                     {"Panel", "Canvas_UI/ControlsTip/Panel"}});
  Json panel = Object("Panel");
  AddComponent(panel, Rect({0.5f, 0, 0}, {0, 24, 0}, {980, 84, 0}));
  AddComponent(panel, Image("builtin:rounded", "#141a2bb0"));
  AddChild(panel, Label("Label", "", 24, "MiddleCenter", "#ffffff"));
  AddChild(tip, panel);
  AddChild(screen, tip);
}

}  // namespace

Json MakePlayScreen() {
  Json screen = Canvas("Canvas_UI", 5);
  AddComponent(screen, {{"type", "NoticeUI"}, {"obj", Json::array({"UI/NoticeSaved", "UI/NoticeSaveFailed"})}});
  // The clock, top left, with the weather's icon (drawn by the game: "weather:" textures) at its right.
  Json disp = Object("ClockDisp");
  AddComponent(disp, Rect({0, 1, 0}, {16, -16, 0}, {320, 84, 0}));
  AddComponent(disp, Image("builtin:rounded", "#141a2bb0"));
  AddComponent(disp, {{"type", "WeatherClockDisplay"},
                      {"use12hourclock", false},
                      {"ClockText", "Canvas_UI/ClockDisp/ClockText"},
                      {"AnalogClock", "Canvas_UI/ClockDisp/Analog"},
                      {"WeatherImage", "Canvas_UI/ClockDisp/WeatherIcon"},
                      {"ClearWeatherIcon", "weather:clear"},
                      {"MostlyClearWeatherIcon", "weather:mostly-clear"},
                      {"PartlyCloudyWeatherIcon", "weather:partly-cloudy"},
                      {"MostlyCloudyWeatherIcon", "weather:mostly-cloudy"},
                      {"LightRainWeatherIcon", "weather:light-rain"},
                      {"HeavyRainWeatherIcon", "weather:heavy-rain"},
                      {"ThunderStormsWeatherIcon", "weather:thunderstorm"},
                      {"LightSnowWeatherIcon", "weather:light-snow"},
                      {"HeavySnowWeatherIcon", "weather:heavy-snow"},
                      {"FoggyWeatherIcon", "weather:foggy"},
                      {"WindyWeatherIcon", "weather:windy"}});
  AddChild(disp, AnalogClock());
  Json icon = Object("WeatherIcon");
  AddComponent(icon, Rect({1, 0.5f, 0}, {-10, 0, 0}, {56, 56, 0}));
  // The scene starts clear (code 8); the clock changes the picture with the weather.
  AddComponent(icon, Image("weather:clear", "#ffffff"));
  AddChild(disp, icon);
  Json text = Object("ClockText");
  AddComponent(text, Rect({0, 0.5f, 0}, {88, 0, 0}, {172, 60, 0}));
  AddComponent(text, {{"type", "Text"},
                      {"text", ""},
                      {"fontSize", 30},
                      {"alignment", "MiddleLeft"},
                      {"color", "#ffffff"},
                      {"raycastTarget", false}});
  AddChild(disp, text);
  AddChild(screen, disp);
  // The talk menu's panel: the menus slide in from the left edge into its left half.
  Json talk = Object("TalkPanel");
  AddComponent(talk, {{"type", "RectTransform"},
                      {"anchorMin", Json::array({0, 0})},
                      {"anchorMax", Json::array({1, 1})},
                      {"sizeDelta", Json::array({0, 0})}});
  AddComponent(
      talk,
      {{"type", "TalkUI"},
       {"obj", Json::array({"UI/TalkMenuStudent", "UI/TalkMenuClubLeader", "UI/TalkMenuSensei", "UI/TalkMenuLover",
                            "UI/TalkMenuPolice", "UI/TalkMenuPerson", "UI/TalkMenuStoreClerk"})}});
  AddChild(screen, talk);
  AddHints(screen);
  return screen;
}

Json MakeGameOverCanvas() {
  Json canvas = Canvas("GameOverCanvas", 30);
  canvas["active"] = false;
  // A veil over the whole screen that also keeps clicks off what lies under it.
  Json veil = Object("Veil");
  AddComponent(veil, Fill());
  AddComponent(veil, Image("", "#000000a0", true));
  AddChild(canvas, veil);
  Json panel = Object("Panel");
  AddComponent(panel, Rect({0.5f, 0.5f, 0}, {0, 0, 0}, {420, 400, 0}));
  AddComponent(panel, Image("builtin:rounded", "#1f2a44ee"));
  Json title = Object("Title");
  AddComponent(title, Rect({0.5f, 1, 0}, {0, -28, 0}, {380, 70, 0}));
  AddComponent(title, {{"type", "Text"},
                       {"text", "GAME OVER"},
                       {"fontSize", 52},
                       {"alignment", "MiddleCenter"},
                       {"color", "#e74c3c"},
                       {"raycastTarget", false}});
  AddChild(panel, title);
  AddChild(panel, PanelButton("Continue", "Continue", 20, "#f2a93b", "ClickContinue"));
  AddChild(panel, PanelButton("Restart", "Restart", -64, "#dfe6f5", "ClickRestart"));
  AddChild(panel, PanelButton("Home", "Home", -148, "#dfe6f5", "ClickHome"));
  AddChild(canvas, panel);
  return canvas;
}

}  // namespace worldgen
