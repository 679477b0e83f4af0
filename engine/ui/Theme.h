// The look every screen shares: named styles read once from a content file, and the component
// that gives an element its style. A style lists, per component type, field values to set on the
// element's components of that type (an Image's texture and colour, a Text's size and colour, a
// Button's state colours, a LayoutGroup's spacing), so screens name a role and never a colour.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Reflect.h"

namespace eng::ui {

class Theme {
 public:
  /// The theme of the run, read from content "UI/theme.json" on first use (or after Reload).
  static Theme& Get();
  /// Reads the theme file again (tests that write content, a designer's edit).
  static void Reload();

  /// True when the file was read; otherwise every style is missing and Error says why.
  bool Loaded() const { return m_doc != nullptr; }
  const std::string& Error() const { return m_error; }
  /// The style's JSON (type name to fields), or null when there is no such style.
  const Json* Style(const std::string& name) const;
  /// Sets the style's fields on the components of `object`; the reason when the style is
  /// unknown or a value does not fit its field, empty on success. A component type of the style
  /// that the object lacks is skipped, so one "Button" style serves buttons with and without a
  /// label.
  std::string Apply(const std::string& style, SceneObject& object) const;

  /// The frame drawn round the element that has the keyboard and pad focus.
  Color focusColor{1.0f, 0.82f, 0.3f, 1};
  float focusWidth = 4;  ///< canvas units
  float focusMargin = 4;

 private:
  Theme();
  std::shared_ptr<const Json> m_doc;
  std::string m_error;
};

/// Gives its element the named style of the theme when it is created (after the element's own
/// fields are set, so the theme wins: a variant is another style, not a local colour).
class UiStyle : public Component {
  KW_COMPONENT(UiStyle, Component)
 public:
  std::string style;

  void OnCreate() override;
  /// Applies the style again (after the theme was reloaded or the style changed).
  void Apply();
};

}  // namespace eng::ui
