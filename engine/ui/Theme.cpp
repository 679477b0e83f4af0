// The theme file and the style component.
#include "engine/ui/Theme.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Content.h"

namespace eng::ui {

namespace {
// Holds the one theme, read from its JSON file on the first Get, and writes a named style's fields
// into an object's components through reflection. UiStyle applies its style as it is created. A
// missing or malformed file still gives a Theme, with default focus values and no styles, and
// Apply adds the load error to its message. Reload only drops the instance, so references from Get
// and pointers from Style end there, and the next Get reads the file again.
std::unique_ptr<Theme>& Slot() {
  static std::unique_ptr<Theme> theme;
  return theme;
}
Color ReadColor(const Json& j, Color fallback) {
  Color c = fallback;
  if (FieldTraits<Color>::Set(c, j, nullptr).empty()) return c;
  // A failed Set may have changed part of c, so the fallback is returned and not c.
  return fallback;
}
}  // namespace

Theme& Theme::Get() {
  if (!Slot()) Slot().reset(new Theme());
  return *Slot();
}

void Theme::Reload() { Slot().reset(); }

Theme::Theme() {
  LoadError err;
  m_doc = Content::ReadJson("UI/theme.json", &err);
  if (!m_doc) {
    m_error = err.Message();
    Log::Error("theme: " + m_error);
    return;
  }
  if (!m_doc->is_object() || !m_doc->contains("styles") || !(*m_doc)["styles"].is_object()) {
    m_error = "UI/theme.json: expected an object with \"styles\"";
    Log::Error("theme: " + m_error);
    // Style indexes "styles" without checking, so a document that is kept must have it as an
    // object.
    m_doc.reset();
    return;
  }
  if (auto it = m_doc->find("focus"); it != m_doc->end() && it->is_object()) {
    if (it->contains("color")) focusColor = ReadColor((*it)["color"], focusColor);
    if (it->contains("width") && (*it)["width"].is_number()) focusWidth = (*it)["width"].get<float>();
    if (it->contains("margin") && (*it)["margin"].is_number()) focusMargin = (*it)["margin"].get<float>();
  }
}

const Json* Theme::Style(const std::string& name) const {
  if (!m_doc) return nullptr;
  const Json& styles = (*m_doc)["styles"];
  auto it = styles.find(name);
  return it == styles.end() ? nullptr : &*it;
}

std::string Theme::Apply(const std::string& style, SceneObject& object) const {
  const Json* s = Style(style);
  if (!s) return "the theme has no style \"" + style + "\"" + (m_error.empty() ? "" : " (" + m_error + ")");
  if (!s->is_object()) return "style \"" + style + "\" is not an object";
  for (auto& [typeName, fields] : s->items()) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return "style \"" + style + "\": unknown component type " + typeName;
    if (!fields.is_object()) return "style \"" + style + "\": " + typeName + " is not an object";
    for (auto& c : object.Components()) {
      // IsA lets an entry for a base type reach derived components: Selectable fields also go to a
      // Button. A known type the object lacks is passed over without an error.
      if (!c->GetType().IsA(*type)) continue;
      for (auto& [fieldName, value] : fields.items()) {
        const FieldInfo* f = c->GetType().FindField(fieldName);
        if (!f) return "style \"" + style + "\": " + typeName + " has no field " + fieldName;
        // The first error ends the call; fields set before it keep their new values.
        if (std::string why = f->set(c.get(), value, nullptr); !why.empty()) {
          return "style \"" + style + "\": " + typeName + "." + fieldName + ": " + why;
        }
      }
    }
  }
  return {};
}

void UiStyle::OnCreate() { Apply(); }

void UiStyle::Apply() {
  if (style.empty()) return;
  if (std::string why = Theme::Get().Apply(style, GetObject()); !why.empty()) {
    Log::Error(GetObject().Path() + ": " + why);
  }
}

// Styles go on before the other components of a batch are created, so they start themed.
KW_REGISTER_COMPONENT(UiStyle, "UiStyle") {
  t.Priority(-50);
  t.Field("style", &UiStyle::style);
}

}  // namespace eng::ui
