// Text fields.
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Utf8.h"

namespace eng::ui {

namespace {
// Edits one line of text as an array of code points and publishes it as UTF-8. Typing, deletion
// and SetText work on m_chars, and a change goes through Changed, which re-encodes the public text
// and notifies listeners. Code or a scene file can also write that public text directly, so
// SyncFromText compares it with m_synced at creation and at each late frame, and runs a difference
// through SetText. Focus belongs to the event system: Focus and EndEdit ask it to change the
// selection, and OnSelect and OnDeselect record the outcome in m_focused.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }
}  // namespace

KW_REGISTER_COMPONENT(InputField, "InputField") {
  t.Field("text", &InputField::text);
  t.Field("characterLimit", &InputField::characterLimit);
  t.Field("textComponent", &InputField::textComponent);
  t.Field("placeholder", &InputField::placeholder);
  t.Field("caretColor", &InputField::caretColor);
  t.Field("onValueChanged", &InputField::onValueChanged);
  t.Field("onEndEdit", &InputField::onEndEdit);
  t.Operation("SetText", std::function<void(InputField&, const Json&)>([](InputField& f, const Json& j) {
                if (j.is_string()) f.SetText(j.get<std::string>());
              }));
}

void InputField::OnCreate() {
  Selectable::OnCreate();
  SyncFromText();
}

void InputField::SyncFromText() {
  if (text == m_synced) return;
  // A text given by a scene file or code is held to the same rules as typed text.
  std::string given = text;
  // SetText writes `text` only when the characters change. Restoring it first matters when
  // cleaning gives back the characters already held: with "ab" in the field, a given "ab\n" would
  // otherwise stay in `text` and differ again every frame.
  text = m_synced;
  if (!SetText(given)) text = m_synced;
}

bool InputField::SetText(std::string_view utf8) {
  std::u32string cps;
  std::size_t bad = 0;
  if (!DecodeUtf8(utf8, cps, &bad)) {
    Log::Error("InputField " + GetObject().Path() + ": text is not valid UTF-8 at byte " + std::to_string(bad));
    return false;
  }
  // Control characters go before the limit is applied, so they use up no room: with a limit of 3,
  // "a\nbcd" becomes "abc".
  std::erase_if(cps, IsControl);
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
  // Compared before the move empties cps. Setting the same text again still moves the caret to the
  // end but notifies nobody.
  bool changed = cps != m_chars;
  m_chars = std::move(cps);
  m_caret = Length();
  if (changed) Changed();
  return true;
}

bool InputField::InsertText(std::string_view utf8) {
  std::u32string cps;
  std::size_t bad = 0;
  if (!DecodeUtf8(utf8, cps, &bad)) {
    Log::Error("InputField " + GetObject().Path() + ": typed text is not valid UTF-8 at byte " + std::to_string(bad));
    return false;
  }
  // True only means the input was valid UTF-8; a field that is not interactable or already full
  // also returns it with nothing inserted.
  if (!IsInteractable()) return true;
  std::erase_if(cps, IsControl);
  if (characterLimit > 0) {
    // The limit may have been lowered below the current length, and a negative room would turn
    // into a huge size in resize. With limit 5 and length 4, typing "xyz" leaves room 1 and
    // inserts "x".
    int room = std::max(0, characterLimit - Length());
    if (static_cast<int>(cps.size()) > room) cps.resize(room);
  }
  if (cps.empty()) return true;
  m_chars.insert(static_cast<std::size_t>(m_caret), cps);
  m_caret += static_cast<int>(cps.size());
  Changed();
  return true;
}

void InputField::Backspace() {
  if (m_caret == 0 || !IsInteractable()) return;
  m_chars.erase(static_cast<std::size_t>(m_caret - 1), 1);
  --m_caret;
  Changed();
}

void InputField::DeleteForward() {
  if (m_caret >= Length() || !IsInteractable()) return;
  m_chars.erase(static_cast<std::size_t>(m_caret), 1);
  Changed();
}

void InputField::SetCaretPosition(int index) { m_caret = std::clamp(index, 0, Length()); }

void InputField::Changed() {
  text = EncodeUtf8(m_chars);
  // Recorded before the callbacks run, so a `text` assigned by one of them differs from m_synced
  // and is picked up by the next SyncFromText.
  m_synced = text;
  onValueChangedListeners.Call(text);
  InvokeCalls(onValueChanged, text, "InputField " + GetObject().Path());
}

void InputField::Focus() {
  if (!IsInteractable()) return;
  EventSystem::Of(GetObject().GetWorld()).SetSelected(&GetObject());
}

void InputField::EndEdit() {
  if (!m_focused) return;
  EventSystem& es = EventSystem::Of(GetObject().GetWorld());
  if (es.Selected() == &GetObject()) {
    es.SetSelected(nullptr);  // comes back through OnDeselect
    // OnDeselect has reported the end of the edit by now; going on would report it twice. The
    // lines below serve a field that is focused but no longer the selected object.
    return;
  }
  m_focused = false;
  onEndEditListeners.Call(text);
  InvokeCalls(onEndEdit, text, "InputField " + GetObject().Path());
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  m_focused = true;
  m_caret = Length();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  if (!m_focused) return;
  m_focused = false;
  onEndEditListeners.Call(text);
  InvokeCalls(onEndEdit, text, "InputField " + GetObject().Path());
}

void InputField::OnEditKey(EditKey key) {
  switch (key) {
    case EditKey::Backspace:
      Backspace();
      break;
    case EditKey::Delete:
      DeleteForward();
      break;
    case EditKey::Left:
      SetCaretPosition(m_caret - 1);
      break;
    case EditKey::Right:
      SetCaretPosition(m_caret + 1);
      break;
    case EditKey::Home:
      SetCaretPosition(0);
      break;
    case EditKey::End:
      SetCaretPosition(Length());
      break;
    case EditKey::Enter:
      EndEdit();
      break;
  }
}

void InputField::OnLateFrame() {
  // Runs first so that the text component and the placeholder show the cleaned and limited text in
  // this same frame.
  SyncFromText();
  Selectable::OnLateFrame();
  if (Text* t = textComponent.Get()) t->text = text;
  if (Graphic* p = placeholder.Get()) p->SetEnabled(m_chars.empty());
  if (m_focused && GetObject().ActiveInHierarchy()) {
    if (auto* r = GetObject().GetComponent<RectTransform>()) {
      Rect w = r->WindowRect();
      Input::SetTextInputArea(w.min, w.max);
    }
  }
}

void InputField::PopulateCaret(QuadSink& sink, float alpha, float pixelsPerUnit) {
  Text* t = textComponent.Get();
  if (!t || !m_focused) return;
  // Blinks on real time, so it keeps blinking in a paused game.
  if (std::fmod(Time::RealNow(), 1.06) >= 0.53) return;
  const TextLayout& l = t->Layout(pixelsPerUnit);
  // With no carets, size() - 1 below would wrap around to a huge index.
  if (l.carets.empty()) return;
  // The text shows the field's text from the latest late frame; clamp in case it lags behind.
  std::size_t i = std::min(static_cast<std::size_t>(m_caret), l.carets.size() - 1);
  Vec2 origin = t->GetRect().LocalRect().min + l.carets[i].position;
  float h = l.lineHeight > 0 ? l.lineHeight : t->fontSize;
  // Two pixels wide, but at least one canvas unit: scale 1 gives 2 units, scale 4 gives 0.5 and so
  // 1. The inner minimum prevents division by zero.
  float w = std::max(1.0f, 2.0f / std::max(pixelsPerUnit, 0.01f));
  Color c = caretColor;
  c.a *= alpha;
  sink.Quad({origin.x, origin.y - h * 0.2f}, {origin.x + w, origin.y + h * 0.75f}, {0, 0}, {1, 1}, c, nullptr);
}

}  // namespace eng::ui
