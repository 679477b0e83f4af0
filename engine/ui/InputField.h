// A one-line text field: UTF-8 text edited at a caret, with a character limit.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng::ui {

class InputField : public Selectable, public PointerClickHandler, public TextInputHandler, public SubmitHandler {
  KW_COMPONENT(InputField, Selectable)
 public:
  std::string text;
  int characterLimit = 0;    ///< in characters (code points); 0 is no limit
  Ref<Text> textComponent;   ///< shows the text
  Ref<Graphic> placeholder;  ///< shown while the text is empty
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  std::vector<UiCall> onValueChanged;  ///< with the new text
  std::vector<UiCall> onEndEdit;       ///< with the text, when the field loses focus or Enter is pressed

  Listeners<const std::string&> onValueChangedListeners;
  Listeners<const std::string&> onEndEditListeners;

  /// Replaces the text (cut to the limit; control characters dropped) and puts the caret at its
  /// end. False, with the text unchanged and the reason logged, when `utf8` is not valid UTF-8.
  bool SetText(std::string_view utf8);
  /// Inserts at the caret as much as the limit allows; control characters are dropped. False,
  /// with nothing inserted and the reason logged, for invalid UTF-8.
  bool InsertText(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  /// The caret as a character index, 0..length.
  int CaretPosition() const { return m_caret; }
  void SetCaretPosition(int index);
  int Length() const { return static_cast<int>(m_chars.size()); }
  bool IsFocused() const { return m_focused; }
  /// Takes or drops the keyboard through the event system.
  void Focus();
  void EndEdit();

  bool SelectOnPointer() const override { return true; }
  void OnCreate() override;
  void OnLateFrame() override;
  void OnPointerClick(const PointerEventData&) override { Focus(); }
  void OnTextInput(std::string_view utf8) override { InsertText(utf8); }
  void OnEditKey(EditKey key) override;
  void OnSubmit() override { Focus(); }
  void OnSelect() override;
  void OnDeselect() override;
  /// Draws the caret in the text's frame while focused (it blinks in real time).
  void PopulateCaret(QuadSink& sink, float alpha, float pixelsPerUnit);

 private:
  void Changed();
  void SyncFromText();
  std::u32string m_chars;
  std::string m_synced;  ///< `text` as last decoded, to notice changes made to the field
  int m_caret = 0;
  bool m_focused = false;
};

}  // namespace eng::ui
