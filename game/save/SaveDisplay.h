// The story's save screen ("savemain"): ten slots, each either offering a new game (gender,
// the other students' uniforms, the two names) or showing its saved game with previews of both
// main characters, details, delete, gender switch, edit and start.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/appearance/PlayerModel.h"
#include "game/ui/LoadSceneButton.h"

class SaveDisplay : public eng::Component {
  KW_COMPONENT(SaveDisplay, eng::Component)
 public:
  /// The slot shown, 0..9; kept across scenes so the next visit and a restart use it.
  static int m_Index;
  static constexpr int File_Num = 9;
  static constexpr const char* defaultname_Male = "Yamamoto Taro";
  static constexpr const char* defaultname_Female = "Yamada Hanako";
  /// Longest name kept, in characters.
  static constexpr int kNameLimit = 24;
  static constexpr int kUniformCount = 4;

  // The preview characters (PlayerModel on each root, on the preview layer).
  eng::Ref<eng::SceneObject> FemaleObj;
  eng::Ref<eng::SceneObject> MaleObj;
  eng::Ref<PlayerModel> FemaleModel;
  eng::Ref<PlayerModel> MaleModel;
  /// The picture of both previews; hidden while the slot has none.
  eng::Ref<eng::SceneObject> PreviewImg;
  /// The uniform previews: a girl and a boy of the other students, dressed in the uniform chosen.
  eng::Ref<eng::SceneObject> FemaleUniformObj;
  eng::Ref<eng::SceneObject> MaleUniformObj;
  /// Everything drawing the uniform previews (their cameras), on only while the uniform panel is.
  eng::Ref<eng::SceneObject> UniformStage;

  eng::Ref<eng::SceneObject> UniformButton;  ///< the uniform choice panel
  eng::Ref<eng::SceneObject> InfoButton;     ///< the details toggle
  eng::Ref<eng::SceneObject> NameButton;     ///< the name entry panel
  eng::Ref<eng::SceneObject> DeleteButton;
  eng::Ref<eng::SceneObject> DeleteDisp;  ///< the delete confirmation
  eng::Ref<eng::SceneObject> StartButton;
  eng::Ref<eng::SceneObject> CreateButton;
  eng::Ref<eng::SceneObject> NextButton;
  eng::Ref<eng::SceneObject> PrevButton;
  eng::Ref<eng::SceneObject> TextList;      ///< the slot summary and its buttons
  eng::Ref<eng::SceneObject> InfoTextList;  ///< the details list
  eng::Ref<LoadSceneButton> loadscene;      ///< Start's way into the world through the loading scene

  eng::Ref<eng::ui::InputField> inputField_Female;
  eng::Ref<eng::ui::InputField> inputField_Male;

  eng::Ref<eng::ui::Text> GenderText, ScoreText, MoneyText, ClubText, LoverText, FileText, TimeText, DayText, HourText,
      WeatherText, ChapterText, LiteratureText, ArtsText, PhysicalText, ScienceText, TriviaText, FemaleText, MaleText,
      SaveTimeText;
  /// The uniform numbers under the uniform previews.
  eng::Ref<eng::ui::Text> FemaleUniformText, MaleUniformText;

  // The fourteen appearance members of SaveData as they were when the screen opened.
  int buff_HairColorNo_Female = 0, buff_BodyNo_Female = 0, buff_HatNo_Female = 0, buff_MeganeNo_Female = 0,
      buff_CostumeNo_Female = 0, buff_FaceNo_Female = 0, buff_HairNo_Female = 0;
  int buff_HairColorNo_Male = 0, buff_BodyNo_Male = 0, buff_HatNo_Male = 0, buff_MeganeNo_Male = 0,
      buff_CostumeNo_Male = 0, buff_FaceNo_Male = 0, buff_HairNo_Male = 0;

  /// What the slot shown holds.
  enum class SlotState { Empty, Saved, Damaged };

  void OnStart() override;
  void OnLateFrame() override;

  void Next();
  void Prev();
  void OpenFile();
  /// Loads the slot and, in the same frame, applies its record and shows it; a slot that cannot
  /// be read shows as damaged with a fresh record. True when the record was loaded.
  bool Load();
  /// Reloads the slot shown for a restart of a story game: false in free play, without a slot
  /// file and when the file cannot be read; otherwise the loaded record is the current one.
  static bool ReLoad();
  void CreateFile(bool flag);
  void OnClickFemaleUniformMove(bool add);
  void OnClickMaleUniformMove(bool add);
  void OnClickUniform();
  void OnClickUniformToBack();
  void InputNameOK();
  void OnClickInputNameToBack();
  void InputNameExitFemale();
  void InputNameExitMale() {}
  void TextDisp();
  void InfoDisp();
  void OnClickGenderChange();
  void OnClickDeleteDisp(bool flag);
  void Delete();
  void OnClickFemaleEdit();
  void OnClickMaleEdit();
  void OnClickStart();
  void OnClickBack();
  void SetDataFromSaveData();
  void ModelSetActive(bool flag);

  SlotState State() const { return m_state; }
  /// True when the record in memory is the one of the slot shown, applied to the settings and the
  /// previews: Start and Edit act only then.
  bool RecordApplied() const;

  /// A name as the game keeps it: control characters dropped, spaces at both ends trimmed, at
  /// most kNameLimit characters; malformed UTF-8 becomes U+FFFD.
  static std::string CleanName(std::string_view name);
  /// `value` when it indexes a list of `count` entries, else `fallback` (logged with `what`).
  static int CheckedIndex(int value, int count, int fallback, const std::string& what);
  /// The file an unreadable slot was kept as in this run ("data3.sav.corrupt"), empty when none.
  static const std::string& KeptFile(int slot);
  /// Forgets the slot shown and the damaged slots (tests).
  static void ResetForTests();

 private:
  void ShowSlot();
  void StepSlot(int step);
  void FillInfo();
  void ShowEmpty();
  void HidePanels();
  void Focus(eng::SceneObject* obj);
  void FocusFirst(eng::SceneObject* screenRoot);
  void ShowUniforms();
  void DressUniform(eng::SceneObject* root, bool female, int no);
  void StepUniform(bool female, bool add);
  void LeaveFor(const std::string& scene);
  static void SetShown(eng::Ref<eng::SceneObject>& obj, bool shown);
  static void SetText(eng::Ref<eng::ui::Text>& text, const std::string& value);

  SlotState m_state = SlotState::Empty;
  int m_appliedSlot = -1;  ///< slot whose record was applied, -1 when none
  bool m_leaving = false;
  int m_shownLanguage = -1;
  static std::array<std::string, File_Num + 1> s_kept;
};
