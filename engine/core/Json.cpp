// The one copy of the JSON templates every source file shares (see Json.h).
#include "engine/core/Json.h"

KW_JSON_TEMPLATES(template)

namespace eng {

namespace {
/// Builds the value through the library's own builder, refusing nesting before it grows and
/// keeping where the first problem is. The library's reader keeps its own stack, so nothing here
/// recurses; the bound protects everything that walks the value afterwards.
class BoundedBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
  BoundedBuilder(Json& out, std::string_view text) : m_dom(out, false), m_text(text) {}

  bool null() { return m_dom.null(); }
  bool boolean(bool v) { return m_dom.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return m_dom.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return m_dom.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return m_dom.number_float(v, s); }
  bool string(std::string& v) { return m_dom.string(v); }
  bool binary(Json::binary_t& v) { return m_dom.binary(v); }
  bool start_object(std::size_t n) { return Deeper() && m_dom.start_object(n); }
  bool key(std::string& k) { return m_dom.key(k); }
  bool end_object() {
    --m_depth;
    return m_dom.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && m_dom.start_array(n); }
  bool end_array() {
    --m_depth;
    return m_dom.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // The library's messages start with its own bracketed code ("[json.exception.parse_error.101]").
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    if (e.id == 406) {
      // A number too large for a double: the reader gives where the number ends.
      Fail(position + 1 > token.size() ? position + 1 - token.size() : 1, "number out of range: " + what);
    } else if (m_error.empty()) {
      m_error = "not valid JSON: " + what;  // the library's message says where
    }
    return false;
  }

  const std::string& Error() const { return m_error; }

 private:
  bool Deeper() {
    if (++m_depth <= kMaxJsonDepth) return true;
    // The reader has consumed the bracket that went one level too deep; point at the last one.
    std::size_t at = m_text.size();
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
      const char c = m_text[i];
      if (inString) {
        if (c == '\\')
          ++i;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if ((c == '[' || c == '{') && ++depth > kMaxJsonDepth) {
        at = i;
        break;
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
    }
    Fail(at + 1, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return false;
  }
  void Fail(std::size_t position, const std::string& why) {
    if (!m_error.empty()) return;
    // Positions count bytes from 1; messages give the line and column.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < position && i < m_text.size(); ++i) {
      if (m_text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    m_error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why;
  }

  Dom m_dom;
  std::string_view m_text;
  int m_depth = 0;
  std::string m_error;
};
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* reason) {
  Json out;
  BoundedBuilder builder(out, text);
  bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  if (ok && builder.Error().empty()) return out;
  if (reason) *reason = builder.Error().empty() ? std::string("not valid JSON") : builder.Error();
  return std::nullopt;
}

std::string ShownText(std::string_view text) {
  if (text.size() <= kShownValueLength) return std::string(text);
  std::size_t cut = kShownValueLength;
  // Back off continuation bytes (10xxxxxx) to the start of the character that would be split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string ShownValue(const Json& value) {
  return ShownText(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace eng
