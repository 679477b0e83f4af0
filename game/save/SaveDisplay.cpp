// The save screen's operations.
#include "game/save/SaveDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"
#include "game/appearance/AppearanceDemoFigure.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/MaleSelect.h"
#include "game/core/Global.h"
#include "game/core/SceneFlow.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"
#include "game/ui/LanguageManager.h"

using Common::Global;

// Static, so the chosen slot outlives the component and the screen reopens on it after a trip to
// the character scenes.
int SaveDisplay::m_Index = 0;
// Indexed by slot 0..File_Num inclusive, hence the extra element. An entry holds the name under
// which a damaged file was kept, and is empty otherwise.
std::array<std::string, SaveDisplay::File_Num + 1> SaveDisplay::s_kept;

namespace {
// Returns a reference while the arguments are usually temporaries made from literals. Use the
// result within the same expression; a reference stored in a variable could outlive its string.
const std::string& L(const std::string& chinese, const std::string& english) {
  return LanguageManager::Pick(chinese, english);
}

std::string Num(int v) { return std::to_string(v); }

// Sets the layer on the object and on its whole subtree, depth first.
void SetLayerDeep(eng::SceneObject& obj, int layer) {
  obj.SetLayer(layer);
  for (eng::Transform* c : obj.GetTransform().Children()) SetLayerDeep(c->GetObject(), layer);
}

// The appearance fields of a record, each with the list it indexes: a readable file may still hold
// numbers no list has, and those show (and are carried on) as the part a new record has.
struct Part {
  // Used in the warning CheckedIndex logs.
  const char* name;
  // Pointer to a data member, applied as d->*p.field, so that one loop can check fields of either
  // gender.
  int KestrelSaveData::*field;
  // The SaveData static that receives the checked value; the preview models read their appearance
  // from there.
  int* member;
  // Size of the list the field indexes; valid values are 0..count - 1.
  int count;
};
}  // namespace

// ---- names and checks ------------------------------------------------------------------------

std::string SaveDisplay::CleanName(std::string_view name) {
  // Decoded to code points first, so that the filter and kNameLimit work on characters and the cut
  // cannot split a UTF-8 sequence.
  std::u32string in = eng::ui::DecodeUtf8Lossy(name);
  std::u32string out;
  for (char32_t c : in) {
    // Drops the control characters, including tab and newline, and the Unicode line and paragraph
    // separators, any of which could break a one-line label. They are removed, not replaced by a
    // space.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029) continue;
    out.push_back(c);
  }
  // 0x3000 is the full-width space that Chinese and Japanese input methods produce.
  auto space = [](char32_t c) { return c == U' ' || c == 0x3000; };
  std::size_t b = 0, e = out.size();
  while (b < e && space(out[b])) ++b;
  while (e > b && space(out[e - 1])) --e;
  // Trimmed before it is cut, so leading spaces do not use up the limit: "  Ann " has b = 2 and e
  // = 5 and gives "Ann". The cut may itself end on a space, hence the second trim of the end.
  out = out.substr(b, std::min<std::size_t>(e - b, kNameLimit));
  while (!out.empty() && space(out.back())) out.pop_back();
  // Can be empty when the input held nothing but spaces and control characters; for the two names
  // the callers then put in the defaults.
  return eng::ui::EncodeUtf8(out);
}

// With a count of 4, the values 0..3 pass and 4 or -1 gives the fallback with a warning. A count
// of 0 lets nothing through. The fallback itself is not checked, so the caller must pass one that
// fits.
int SaveDisplay::CheckedIndex(int value, int count, int fallback, const std::string& what) {
  if (value >= 0 && value < count) return value;
  eng::Log::Warning("save screen: " + what + " " + Num(value) + " is outside 0.." + Num(count - 1) + "; showing " +
                    Num(fallback) + " instead");
  return fallback;
}

const std::string& SaveDisplay::KeptFile(int slot) {
  // Gives out-of-range slots an empty string with static lifetime, since the function returns a
  // reference.
  static const std::string none;
  return slot >= 0 && slot <= File_Num ? s_kept[static_cast<std::size_t>(slot)] : none;
}

void SaveDisplay::ResetForTests() {
  m_Index = 0;
  for (auto& k : s_kept) k.clear();
}

// ---- showing ---------------------------------------------------------------------------------

void SaveDisplay::SetShown(eng::Ref<eng::SceneObject>& obj, bool shown) {
  // A reference that resolves to nothing is skipped, so callers need not test whether the scene
  // supplied the object.
  if (eng::SceneObject* o = obj.Get()) o->SetActive(shown);
}

void SaveDisplay::SetText(eng::Ref<eng::ui::Text>& text, const std::string& value) {
  if (eng::ui::Text* t = text.Get()) t->text = value;
}

// The rebuild comes before the selection because callers have usually just shown or hidden panels
// in the same call.
void SaveDisplay::Focus(eng::SceneObject* obj) {
  auto& ui = eng::ui::UiSystem::Of(GetObject().GetWorld());
  ui.Rebuild();
  ui.Events().SetSelected(obj);
}

// A null root, or one without a UiScreen, leaves the target null, and Focus passes that on to
// SetSelected. The rebuild here serves FirstSelectable, which has to look at the panel as it is
// now shown.
void SaveDisplay::FocusFirst(eng::SceneObject* screenRoot) {
  eng::SceneObject* target = nullptr;
  if (screenRoot) {
    if (auto* s = screenRoot->GetComponent<eng::ui::UiScreen>()) {
      eng::ui::UiSystem::Of(GetObject().GetWorld()).Rebuild();
      target = s->FirstSelectable();
    }
  }
  Focus(target);
}

// Leaves the arrows and the Start and Delete buttons alone; OpenFile and StepSlot decide on those.
void SaveDisplay::HidePanels() {
  SetShown(UniformButton, false);
  SetShown(UniformStage, false);
  SetShown(DeleteDisp, false);
  SetShown(TextList, false);
  SetShown(InfoTextList, false);
  SetShown(CreateButton, false);
  SetShown(NameButton, false);
}

void SaveDisplay::OnStart() {
  // The appearance is copied before OpenFile runs below, because loading a slot overwrites these
  // statics with the record's values for the preview. OnClickBack puts the copies back.
  buff_HairColorNo_Female = SaveData::HairColorNo_Female;
  buff_BodyNo_Female = SaveData::BodyNo_Female;
  buff_HatNo_Female = SaveData::HatNo_Female;
  buff_MeganeNo_Female = SaveData::MeganeNo_Female;
  buff_CostumeNo_Female = SaveData::CostumeNo_Female;
  buff_FaceNo_Female = SaveData::FaceNo_Female;
  buff_HairNo_Female = SaveData::HairNo_Female;
  buff_HairColorNo_Male = SaveData::HairColorNo_Male;
  buff_BodyNo_Male = SaveData::BodyNo_Male;
  buff_HatNo_Male = SaveData::HatNo_Male;
  buff_MeganeNo_Male = SaveData::MeganeNo_Male;
  buff_CostumeNo_Male = SaveData::CostumeNo_Male;
  buff_FaceNo_Male = SaveData::FaceNo_Male;
  buff_HairNo_Male = SaveData::HairNo_Male;
  // OnClickFemaleEdit and OnClickMaleEdit turn this off again when existing characters are to be
  // changed.
  MaleSelect::bCreateMode = true;
  // The slots are the story's: whoever opens the screen, what it loads or makes is a story game.
  SaveData::GameMode = 1;
  ModelSetActive(false);
  SaveManager::Init();
  HidePanels();
  SetShown(StartButton, false);
  // The index is a registered static and can be set from outside the class, so it is brought into
  // range before it is used for the arrows and as a slot number.
  m_Index = std::clamp(m_Index, 0, File_Num);
  SetShown(PrevButton, m_Index != 0);
  SetShown(NextButton, m_Index != File_Num);

  // Going back closes the panel on top first; the screen itself goes back to the title.
  eng::Ref<SaveDisplay> self = this;
  // The listeners capture a Ref instead of a plain pointer, so a listener that fires after this
  // component is gone finds null and does nothing. Panels that are absent or have no UiScreen are
  // passed over.
  auto onBack = [self](eng::Ref<eng::SceneObject>& panel, void (SaveDisplay::*op)()) {
    eng::SceneObject* p = panel.Get();
    auto* screen = p ? p->GetComponent<eng::ui::UiScreen>() : nullptr;
    if (!screen) return;
    screen->onBackListeners.Add([self, op] {
      if (SaveDisplay* d = self.Get()) (d->*op)();
    });
  };
  onBack(UniformButton, &SaveDisplay::OnClickUniformToBack);
  onBack(NameButton, &SaveDisplay::OnClickInputNameToBack);
  // InfoDisp is a toggle; since going back reaches this listener while the details are open, it
  // closes them.
  onBack(InfoTextList, &SaveDisplay::InfoDisp);
  // Wired separately because OnClickDeleteDisp takes a bool and so does not fit the helper's
  // member pointer type.
  if (DeleteDisp) {
    if (auto* screen = DeleteDisp->GetComponent<eng::ui::UiScreen>()) {
      screen->onBackListeners.Add([self] {
        if (SaveDisplay* d = self.Get()) d->OnClickDeleteDisp(false);
      });
    }
  }
  if (auto* screen = GetObject().GetComponent<eng::ui::UiScreen>()) {
    screen->onBackListeners.Add([self] {
      if (SaveDisplay* d = self.Get()) d->OnClickBack();
    });
  }
  // Enter in the girl's name moves on to the boy's.
  if (eng::ui::InputField* f = inputField_Female.Get()) {
    f->onEndEditListeners.Add([self](const std::string&) {
      if (SaveDisplay* d = self.Get()) d->InputNameExitFemale();
    });
  }
  // Must follow the appearance copies and HidePanels: it may load a record into SaveData and shows
  // the panels that fit the slot.
  OpenFile();
  m_shownLanguage = LanguageManager::IsChinese() ? 1 : 0;
}

void SaveDisplay::OnLateFrame() {
  // Parts are built on the models' own first runs: keep everything on the preview stage on its layer.
  for (eng::Ref<eng::SceneObject>* r : {&FemaleObj, &MaleObj, &FemaleUniformObj, &MaleUniformObj}) {
    // Repeated each frame because parts can appear under a model at any time after it is shown.
    // The root's own layer is the one handed down, and inactive models are skipped.
    if (eng::SceneObject* o = r->Get(); o && o->ActiveInHierarchy()) SetLayerDeep(*o, o->Layer());
  }
  // Texts made here follow a change of language like the labels do.
  int lang = LanguageManager::IsChinese() ? 1 : 0;
  // The rest runs only in a frame where the language has changed.
  if (lang == m_shownLanguage) return;
  m_shownLanguage = lang;
  // Remembered before ShowSlot, because for a saved slot TextDisp hides the details panel; without
  // this a change of language would close it.
  const bool details = InfoTextList && InfoTextList->ActiveSelf();
  ShowSlot();
  if (details) {
    InfoTextList->SetActive(true);
    FillInfo();
  }
  // Returns by itself unless the uniform panel is open.
  ShowUniforms();
}

// Rewrites the slot's texts from m_state without reading the file again, which is what a change of
// language needs.
void SaveDisplay::ShowSlot() {
  SetText(FileText, "FILE: " + Num(m_Index));
  switch (m_state) {
    case SlotState::Saved:
      TextDisp();
      break;
    case SlotState::Empty:
    case SlotState::Damaged:
      ShowEmpty();
      break;
  }
}

void SaveDisplay::ShowEmpty() {
  const std::string& kept = KeptFile(m_Index);
  // Three cases: a damaged file with a kept copy names that copy, a damaged one without a copy
  // only says so, and an empty slot shows NO DATA.
  if (m_state == SlotState::Damaged && !kept.empty()) {
    SetText(SaveTimeText, L("存档已损坏，已另存为 ", "DAMAGED: kept as ") + kept);
  } else if (m_state == SlotState::Damaged) {
    SetText(SaveTimeText, L("存档已损坏，无法读取", "DAMAGED: the file could not be read"));
  } else {
    SetText(SaveTimeText, "NO DATA");
  }
  // The name lines are blanked so that those of the previously shown slot do not stay on screen.
  SetText(FemaleText, "");
  SetText(MaleText, "");
}

void SaveDisplay::Next() {
  Global::PlaySe(0);
  StepSlot(+1);
}

void SaveDisplay::Prev() {
  Global::PlaySe(0);
  StepSlot(-1);
}

// Shared by both arrows; step is +1 or -1. Open panels are closed first, so a half-made new game
// does not stay visible over another slot.
void SaveDisplay::StepSlot(int step) {
  HidePanels();
  // Moving away from one end makes the opposite arrow valid again: a step from 0 to 1 brings back
  // Prev. The checks after the clamp then hide the arrow that has no slot left to go to.
  SetShown(step > 0 ? PrevButton : NextButton, true);
  m_Index = std::clamp(m_Index + step, 0, File_Num);
  if (m_Index == File_Num) SetShown(NextButton, false);
  if (m_Index == 0) SetShown(PrevButton, false);
  OpenFile();
  // The focus stays on the arrow while it can step on; at the end it goes to the other one.
  auto& events = eng::ui::UiSystem::Of(GetObject().GetWorld()).Events();
  eng::SceneObject* sel = events.Selected();
  // An arrow hidden just above would keep the selection and leave keyboard and pad users on an
  // invisible object, so the focus moves to the arrow that leads back.
  if (sel && !sel->ActiveInHierarchy()) Focus(step > 0 ? PrevButton.Get() : NextButton.Get());
}

// Brings the screen in line with slot m_Index. If a file exists, Load does the work and, on
// failure, sets up the buttons for a damaged slot itself, so only success is handled here.
void SaveDisplay::OpenFile() {
  if (SaveManager::IsGameFile(m_Index)) {
    if (Load()) {
      SetShown(StartButton, true);
      SetShown(DeleteButton, true);
    }
  } else {
    // A slot that was damaged in this run says so (and where its bytes are) until it is used.
    m_state = KeptFile(m_Index).empty() ? SlotState::Empty : SlotState::Damaged;
    // -1 matches no slot, so RecordApplied is false until a record is applied or saved.
    m_appliedSlot = -1;
    // Replaces the record in memory, so that data from the slot shown before is not taken for this
    // one.
    SaveManager::Init();
    ShowEmpty();
    SetShown(CreateButton, true);
    SetShown(StartButton, false);
    SetShown(DeleteButton, false);
    SetShown(TextList, false);
    ModelSetActive(false);
  }
  SetText(FileText, "FILE: " + Num(m_Index));
  // The first key or pad press lands on what the slot offers: Continue, or a new game.
  if (auto* screen = GetObject().GetComponent<eng::ui::UiScreen>()) {
    // Start is the default; a slot without a readable save uses the first button under
    // CreateButton instead, if there is one.
    eng::SceneObject* first = StartButton.Get();
    if (m_state != SlotState::Saved && CreateButton) {
      if (auto* b = CreateButton->GetComponentInChildren<eng::ui::Button>(true)) first = &b->GetObject();
    }
    screen->firstSelected = first;
  }
}

// Returns true only when the record was read and applied to the preview. On failure the slot
// becomes Damaged, a new game is offered in its place, and the reason goes to the log.
bool SaveDisplay::Load() {
  std::string why, kept;
  if (!SaveManager::Load(m_Index, &why, &kept)) {
    // Never the previous slot's record under this number: a fresh one, and the slot as damaged.
    s_kept[static_cast<std::size_t>(m_Index)] = kept;
    m_state = SlotState::Damaged;
    m_appliedSlot = -1;
    SaveManager::Init();
    ModelSetActive(false);
    SetShown(TextList, false);
    SetShown(InfoTextList, false);
    SetShown(StartButton, false);
    SetShown(DeleteButton, false);
    SetShown(CreateButton, true);
    ShowEmpty();
    eng::Log::Warning("save screen: slot " + Num(m_Index) + " is damaged: " + why);
    return false;
  }
  // The slot is readable, so an earlier note about a damaged file no longer applies.
  s_kept[static_cast<std::size_t>(m_Index)].clear();
  m_state = SlotState::Saved;
  // Applied in this frame, so Start and Edit never act on another record.
  SetDataFromSaveData();
  TextDisp();
  return true;
}

// Reads the current slot into SaveManager again without touching the screen or SaveData. Returns
// false in free play, when the slot has no file, or when the load fails.
bool SaveDisplay::ReLoad() {
  if (SaveData::GameMode == 0) return false;
  if (!SaveManager::IsGameFile(m_Index)) return false;
  return SaveManager::Load(m_Index);
}

// Guards the actions that work on a saved game. The record must exist, come from a saved slot,
// have been applied for the slot now shown, and carry that slot's number. CreateFile and a failed
// Load set m_appliedSlot to -1, so a record still being made does not pass.
bool SaveDisplay::RecordApplied() const {
  const KestrelSaveData* d = SaveManager::m_data.get();
  return m_state == SlotState::Saved && d && m_appliedSlot == m_Index && d->FileNo == m_Index;
}

void SaveDisplay::TextDisp() {
  const KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  // The time is free text from the file and is cleaned here for display; the two names were
  // already cleaned by SetDataFromSaveData or InputNameOK.
  SetText(SaveTimeText, CleanName(d->SaveDataTime));
  SetText(FemaleText, L("女主角 = ", "Female = ") + d->FemaleName);
  SetText(MaleText, L("男主角 = ", "Male = ") + d->MaleName);
  // A saved slot shows its text list in place of the create buttons, with the details closed.
  SetShown(CreateButton, false);
  SetShown(TextList, true);
  SetShown(InfoTextList, false);
}

// Cleans the loaded record in place and mirrors it into SaveData. Corrections are made in the
// record itself, so a later save writes the corrected values too.
void SaveDisplay::SetDataFromSaveData() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  d->FemaleName = CleanName(d->FemaleName);
  d->MaleName = CleanName(d->MaleName);
  if (d->FemaleName.empty()) d->FemaleName = defaultname_Female;
  if (d->MaleName.empty()) d->MaleName = defaultname_Male;
  // Head, body and face accessories index one common list, so they share this count.
  const int accessories = static_cast<int>(Appearance::Accessories().size());
  const int colours = static_cast<int>(Appearance::HairColors().size());
  const int faces = static_cast<int>(Appearance::FaceTextures().size());
  const Part parts[] = {
      {"Female_CostumeNo", &KestrelSaveData::Female_CostumeNo, &SaveData::CostumeNo_Female,
       static_cast<int>(Appearance::FemaleModels().size())},
      {"Female_HairNo", &KestrelSaveData::Female_HairNo, &SaveData::HairNo_Female,
       static_cast<int>(Appearance::HairStyles(0, true).size())},
      {"Female_HairColor", &KestrelSaveData::Female_HairColor, &SaveData::HairColorNo_Female, colours},
      {"Female_FaceNo", &KestrelSaveData::Female_FaceNo, &SaveData::FaceNo_Female, faces},
      {"Female_AccHeadNo", &KestrelSaveData::Female_AccHeadNo, &SaveData::HatNo_Female, accessories},
      {"Female_AccBodyNo", &KestrelSaveData::Female_AccBodyNo, &SaveData::BodyNo_Female, accessories},
      {"Female_AccFaceNo", &KestrelSaveData::Female_AccFaceNo, &SaveData::MeganeNo_Female, accessories},
      {"Male_CostumeNo", &KestrelSaveData::Male_CostumeNo, &SaveData::CostumeNo_Male,
       static_cast<int>(Appearance::MaleModels().size())},
      {"Male_HairNo", &KestrelSaveData::Male_HairNo, &SaveData::HairNo_Male,
       static_cast<int>(Appearance::HairStyles(1, true).size())},
      {"Male_HairColor", &KestrelSaveData::Male_HairColor, &SaveData::HairColorNo_Male, colours},
      {"Male_FaceNo", &KestrelSaveData::Male_FaceNo, &SaveData::FaceNo_Male, faces},
      {"Male_AccHeadNo", &KestrelSaveData::Male_AccHeadNo, &SaveData::HatNo_Male, accessories},
      {"Male_AccBodyNo", &KestrelSaveData::Male_AccBodyNo, &SaveData::BodyNo_Male, accessories},
      {"Male_AccFaceNo", &KestrelSaveData::Male_AccFaceNo, &SaveData::MeganeNo_Male, accessories},
  };
  for (const Part& p : parts) {
    // A reference into the record: the checked value lands there first and is then copied to the
    // SaveData static.
    int& v = d->*p.field;
    v = CheckedIndex(v, p.count, 0, "slot " + Num(m_Index) + " " + p.name);
    *p.member = v;
  }
  // Uniform numbers run from 1 to kUniformCount while CheckedIndex works from 0, so the number is
  // shifted down and back up. A stored 0 becomes -1, falls back to 0 and ends as uniform 1.
  d->OtherStudentsUniform_Female = 1 + CheckedIndex(d->OtherStudentsUniform_Female - 1, kUniformCount, 0,
                                                    "slot " + Num(m_Index) + " OtherStudentsUniform_Female - 1");
  d->OtherStudentsUniform_Male = 1 + CheckedIndex(d->OtherStudentsUniform_Male - 1, kUniformCount, 0,
                                                  "slot " + Num(m_Index) + " OtherStudentsUniform_Male - 1");
  SaveData::StudentCostumeNo_Female = d->OtherStudentsUniform_Female;
  SaveData::StudentCostumeNo_Male = d->OtherStudentsUniform_Male;
  // SaveData counts 0 as female and 1 as male, the reverse of reading bFemale as a number.
  SaveData::GenderNo = d->bFemale ? 0 : 1;
  // Comes after the SaveData members are set, since a model running for the first time dresses
  // from them. The SetCostume calls below cover models that have already run and would otherwise
  // keep the previous slot's clothes.
  ModelSetActive(true);
  // The models dress themselves from SaveData when they first run.
  if (PlayerModel* m = FemaleModel.Get()) m->SetCostume(FemaleObj.Get(), 0, SaveData::CostumeNo_Female);
  if (PlayerModel* m = MaleModel.Get()) m->SetCostume(MaleObj.Get(), 1, SaveData::CostumeNo_Male);
  // Set last, so RecordApplied turns true only once the record and the preview agree.
  m_appliedSlot = m_Index;
}

void SaveDisplay::ModelSetActive(bool flag) {
  SetShown(FemaleObj, flag);
  SetShown(MaleObj, flag);
  SetShown(PreviewImg, flag);
}

// ---- new game ----------------------------------------------------------------------------------

void SaveDisplay::CreateFile(bool flag) {
  if (m_leaving) return;
  Global::PlaySe(1);
  // Starts from a fresh record, so choices from an abandoned attempt are dropped. Nothing is
  // written to disk until InputNameOK.
  SaveManager::Init();
  m_appliedSlot = -1;
  SaveManager::m_data->bFemale = flag;
  SaveManager::m_data->FileNo = m_Index;
  SetShown(CreateButton, false);
  SetShown(UniformButton, true);
  SetShown(UniformStage, true);
  // Has to come after UniformButton is shown, because ShowUniforms returns at once while that
  // panel is inactive.
  ShowUniforms();
  FocusFirst(UniformButton.Get());
}

void SaveDisplay::ShowUniforms() {
  const KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || !UniformButton || !UniformButton->ActiveSelf()) return;
  DressUniform(FemaleUniformObj.Get(), true, d->OtherStudentsUniform_Female);
  DressUniform(MaleUniformObj.Get(), false, d->OtherStudentsUniform_Male);
  SetText(FemaleUniformText, L("女生 ", "Girls ") + Num(d->OtherStudentsUniform_Female) + " / " + Num(kUniformCount));
  SetText(MaleUniformText, L("男生 ", "Boys ") + Num(d->OtherStudentsUniform_Male) + " / " + Num(kUniformCount));
}

// Puts one figure wearing uniform `no` under root. The child's name, such as "Uniform 2", serves
// as the record of what is shown, so a call with an unchanged number builds nothing.
void SaveDisplay::DressUniform(eng::SceneObject* root, bool female, int no) {
  if (!root) return;
  eng::World& world = root->GetWorld();
  const std::string name = "Uniform " + Num(no);
  for (eng::Transform* c : root->GetTransform().Children()) {
    // A figure waiting to be destroyed does not count. Stepping from 2 to 3 and back to 2 before
    // the destruction is carried out would otherwise find the old "Uniform 2" and end with no
    // figure.
    if (c->GetObject().Name() == name && !c->GetObject().IsDestroyPending()) return;  // already wearing it
  }
  // Iterates over a copy of the child list, since destroying objects may change the list while it
  // is being walked.
  for (eng::Transform* c : std::vector<eng::Transform*>(root->GetTransform().Children()))
    world.Destroy(&c->GetObject());
  // The other students of that gender as the world dresses them: the student model of that
  // costume number, with a plain hair style.
  eng::SceneObject& figure = world.CreateObject(name, root);
  auto& f = figure.AddComponent<AppearanceDemoFigure>();
  f.wearer = female ? "girl" : "boy";
  f.gender = female ? 0 : 1;
  f.costume = no;
  f.hair = female ? 1 : 0;
  f.hairColor = 0;
  f.state = "idle";
  // Covers what exists now; parts the figure builds later get the layer from OnLateFrame.
  SetLayerDeep(*root, root->Layer());
}

void SaveDisplay::StepUniform(bool female, bool add) {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  Global::PlaySe(0);
  // A reference into the record, so the step changes the new game directly.
  int& u = female ? d->OtherStudentsUniform_Female : d->OtherStudentsUniform_Male;
  u += add ? 1 : -1;
  // Wraps at both ends: one up from kUniformCount gives 1, and one down from 1 gives 0 and then
  // kUniformCount.
  if (u > kUniformCount) u = 1;
  if (u < 1) u = kUniformCount;
  ShowUniforms();
}

void SaveDisplay::OnClickFemaleUniformMove(bool add) { StepUniform(true, add); }
void SaveDisplay::OnClickMaleUniformMove(bool add) { StepUniform(false, add); }

void SaveDisplay::OnClickUniform() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  Global::PlaySe(1);
  SetShown(UniformButton, false);
  SetShown(UniformStage, false);
  SetShown(NameButton, true);
  // Both entries are refilled with the defaults on each pass through here, so names typed before
  // going back to the uniforms are replaced.
  if (eng::ui::InputField* f = inputField_Female.Get()) f->SetText(defaultname_Female);
  if (eng::ui::InputField* f = inputField_Male.Get()) f->SetText(defaultname_Male);
  // The chosen numbers are spread over the per-student arrays at this point, not on each step, so
  // the arrays match the final choice.
  std::fill(d->StudentCostumeFemale.begin(), d->StudentCostumeFemale.end(), d->OtherStudentsUniform_Female);
  std::fill(d->StudentCostumeMale.begin(), d->StudentCostumeMale.end(), d->OtherStudentsUniform_Male);
  if (eng::ui::InputField* f = inputField_Female.Get()) {
    // The UI selection moves to the field first, then the field itself takes the focus for typing.
    // This needs NameButton to be shown already.
    Focus(&f->GetObject());
    f->Focus();
  }
}

// The record is left as it is; CreateFile starts a new one when a gender is chosen again.
void SaveDisplay::OnClickUniformToBack() {
  Global::PlaySe(0);
  SetShown(UniformButton, false);
  SetShown(UniformStage, false);
  SetShown(CreateButton, true);
  FocusFirst(CreateButton.Get());
}

void SaveDisplay::InputNameExitFemale() {
  // The listener can fire when editing ends for other reasons, so the focus moves on only while
  // the name panel is open.
  if (!NameButton || !NameButton->ActiveSelf()) return;
  if (eng::ui::InputField* f = inputField_Male.Get()) {
    Focus(&f->GetObject());
    f->Focus();
  }
}

// Last step of a new game: takes the names, writes the slot, then leaves for the character scenes.
// m_leaving stops a second press from saving and leaving twice.
void SaveDisplay::InputNameOK() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || m_leaving) return;
  Global::PlaySe(1);
  std::string female = CleanName(inputField_Female ? inputField_Female->text : std::string());
  std::string male = CleanName(inputField_Male ? inputField_Male->text : std::string());
  // A name that is empty after cleaning is replaced by the default, so the record does not get a
  // blank one.
  d->FemaleName = female.empty() ? defaultname_Female : female;
  d->MaleName = male.empty() ? defaultname_Male : male;
  SetShown(NameButton, false);
  std::string why;
  // The file is written before the scene changes, so the slot exists by the time the characters
  // are made. On failure the screen stays and shows the reason.
  if (!SaveManager::Save(m_Index, &why)) {
    // Nothing is lost: the names stay in the entry to try again.
    SetShown(NameButton, true);
    SetText(SaveTimeText, L("无法保存：", "Cannot save: ") + why);
    return;
  }
  // From here the slot counts as saved and applied, as after a successful Load, and the note about
  // an earlier damaged file is dropped.
  s_kept[static_cast<std::size_t>(m_Index)].clear();
  m_state = SlotState::Saved;
  m_appliedSlot = m_Index;
  TextDisp();
  // A new story starts by making both characters, from the girl.
  MaleSelect::bCreateMode = true;
  // Hands the character scene the name of this one, taken from the world and not hard-coded.
  MaleSelect::PrevSceneName = GetObject().GetWorld().SceneName();
  LeaveFor("creategirl");
}

void SaveDisplay::OnClickInputNameToBack() {
  Global::PlaySe(0);
  SetShown(NameButton, false);
  SetShown(UniformButton, true);
  SetShown(UniformStage, true);
  // Called after the panel is shown again, for the same reason as in CreateFile.
  ShowUniforms();
  FocusFirst(UniformButton.Get());
}

// ---- a saved slot ------------------------------------------------------------------------------

void SaveDisplay::InfoDisp() {
  const KestrelSaveData* d = SaveManager::m_data.get();
  eng::SceneObject* list = InfoTextList.Get();
  if (!d || !list) return;
  // Opens or closes the details depending on their present state. Closing returns the focus to the
  // text list behind them.
  const bool show = !list->ActiveSelf();
  list->SetActive(show);
  Global::PlaySe(0);
  if (!show) {
    FocusFirst(TextList.Get());
    return;
  }
  FillInfo();
  FocusFirst(list);
}

// Writes the record's numbers into the detail texts without changing visibility or focus, so both
// InfoDisp and a change of language can use it.
void SaveDisplay::FillInfo() {
  const KestrelSaveData* d = SaveManager::m_data.get();
  if (!d) return;
  SetText(GenderText, d->bFemale ? L("女", "Female") : L("男", "Male"));
  SetText(ScoreText, L("分数 = ", "Score = ") + Num(d->Score));
  SetText(MoneyText, L("金钱 = ", "Money = ") + Num(d->Money));
  SetText(ClubText, L("社团 = ", "Club = ") + Num(d->ClubNo));
  SetText(LoverText, L("恋人 = ", "Lover = ") + Num(d->LoverNo));
  SetText(TimeText, L("游戏时间 = ", "Play Time = ") + Num(d->PlayTime));
  SetText(DayText, L("天数 = ", "Day = ") + Num(d->DayCount));
  SetText(HourText, L("时刻 = ", "Hour = ") + Num(d->DayHour));
  SetText(WeatherText, L("天气 = ", "Weather = ") + Num(d->DayWeather));
  SetText(ChapterText, L("章节 = ", "Chapter = ") + Num(d->ChapterNo));
  SetText(LiteratureText, L("文学 = ", "Literature = ") + Num(d->Study_Literature));
  SetText(ArtsText, L("艺术 = ", "Arts = ") + Num(d->Study_Arts));
  SetText(PhysicalText, L("体育 = ", "Physical = ") + Num(d->Study_Physical));
  SetText(ScienceText, L("理科 = ", "Science = ") + Num(d->Study_Science));
  SetText(TriviaText, L("杂学 = ", "Trivia = ") + Num(d->Study_Trivia));
}

void SaveDisplay::OnClickGenderChange() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || !RecordApplied()) return;
  Global::PlaySe(1);
  // 1 - GenderNo swaps 0 and 1; bFemale is then derived from the result, so the record and
  // SaveData stay opposite in the sense SetDataFromSaveData uses.
  SaveData::GenderNo = 1 - SaveData::GenderNo;
  d->bFemale = SaveData::GenderNo == 0;
  SetText(GenderText, d->bFemale ? L("女", "Female") : L("男", "Male"));
  std::string why;
  // The change is saved at once. Success redraws the slot, which also closes the details; failure
  // puts the reason in the time line.
  if (!SaveManager::OnGameSave(&why))
    SetText(SaveTimeText, L("无法保存：", "Cannot save: ") + why);
  else
    TextDisp();
  // TextDisp may just have hidden the panel that held the focus, so the text list takes it.
  // Details that are still open keep it.
  if (InfoTextList && !InfoTextList->ActiveSelf()) FocusFirst(TextList.Get());
}

// One handler for opening and closing the confirmation; closing returns the focus to the Delete
// button it was opened from.
void SaveDisplay::OnClickDeleteDisp(bool flag) {
  Global::PlaySe(1);
  SetShown(DeleteDisp, flag);
  if (flag)
    FocusFirst(DeleteDisp.Get());
  else
    Focus(DeleteButton.Get());
}

void SaveDisplay::Delete() {
  Global::PlaySe(1);
  if (!SaveManager::RemoveGameFile(m_Index))
    eng::Log::Error("save screen: slot " + Num(m_Index) + " could not be deleted");
  // Cleared before OpenFile, which would otherwise show the slot as damaged instead of empty.
  s_kept[static_cast<std::size_t>(m_Index)].clear();
  OpenFile();
  SetShown(TextList, false);
  SetShown(InfoTextList, false);
  SetShown(DeleteDisp, false);
  FocusFirst(CreateButton.Get());
}

// Needs an applied record, because the character scene works on what SaveData and SaveManager hold
// at that moment.
void SaveDisplay::OnClickFemaleEdit() {
  if (!RecordApplied() || m_leaving) return;
  Global::PlaySe(1);
  MaleSelect::bCreateMode = false;
  MaleSelect::PrevSceneName = GetObject().GetWorld().SceneName();
  LeaveFor("creategirl");
}

void SaveDisplay::OnClickMaleEdit() {
  if (!RecordApplied() || m_leaving) return;
  Global::PlaySe(1);
  MaleSelect::bCreateMode = false;
  MaleSelect::PrevSceneName = GetObject().GetWorld().SceneName();
  LeaveFor("createboy");
}

void SaveDisplay::OnClickStart() {
  if (!RecordApplied() || m_leaving) return;
  Global::PlaySe(1);
  SaveData::GameMode = 1;
  if (LoadSceneButton* b = loadscene.Get()) {
    // This branch does not go through LeaveFor, so the flag that blocks further presses is set by
    // hand.
    m_leaving = true;
    b->SetLoadingScene("load");
  } else {
    LeaveFor(SceneFlow::kPlay);
  }
}

void SaveDisplay::OnClickBack() {
  if (m_leaving) return;
  Global::PlaySe(1);
  // Undoes what previewing the slots did to the shared appearance: the fourteen numbers return to
  // the values OnStart found.
  SaveData::HairColorNo_Female = buff_HairColorNo_Female;
  SaveData::BodyNo_Female = buff_BodyNo_Female;
  SaveData::HatNo_Female = buff_HatNo_Female;
  SaveData::MeganeNo_Female = buff_MeganeNo_Female;
  SaveData::CostumeNo_Female = buff_CostumeNo_Female;
  SaveData::FaceNo_Female = buff_FaceNo_Female;
  SaveData::HairNo_Female = buff_HairNo_Female;
  SaveData::HairColorNo_Male = buff_HairColorNo_Male;
  SaveData::BodyNo_Male = buff_BodyNo_Male;
  SaveData::HatNo_Male = buff_HatNo_Male;
  SaveData::MeganeNo_Male = buff_MeganeNo_Male;
  SaveData::CostumeNo_Male = buff_CostumeNo_Male;
  SaveData::FaceNo_Male = buff_FaceNo_Male;
  SaveData::HairNo_Male = buff_HairNo_Male;
  LeaveFor(SceneFlow::kTitle);
}

// The flag is raised before the change is requested, so handlers that check m_leaving ignore
// presses during the rest of this scene.
void SaveDisplay::LeaveFor(const std::string& scene) {
  m_leaving = true;
  SceneFlow::Go(GetObject().GetWorld(), scene);
}

// Ties the names to members: the fields can then be filled and the operations called by name.
// Renaming a string here breaks whatever refers to the old one, even though the code still
// compiles.
KW_REGISTER_COMPONENT(SaveDisplay, "SaveDisplay") {
  t.Field("FemaleObj", &SaveDisplay::FemaleObj);
  t.Field("MaleObj", &SaveDisplay::MaleObj);
  t.Field("FemaleModel", &SaveDisplay::FemaleModel);
  t.Field("MaleModel", &SaveDisplay::MaleModel);
  t.Field("PreviewImg", &SaveDisplay::PreviewImg);
  t.Field("FemaleUniformObj", &SaveDisplay::FemaleUniformObj);
  t.Field("MaleUniformObj", &SaveDisplay::MaleUniformObj);
  t.Field("UniformStage", &SaveDisplay::UniformStage);
  t.Field("UniformButton", &SaveDisplay::UniformButton);
  t.Field("InfoButton", &SaveDisplay::InfoButton);
  t.Field("NameButton", &SaveDisplay::NameButton);
  t.Field("DeleteButton", &SaveDisplay::DeleteButton);
  t.Field("DeleteDisp", &SaveDisplay::DeleteDisp);
  t.Field("StartButton", &SaveDisplay::StartButton);
  t.Field("CreateButton", &SaveDisplay::CreateButton);
  t.Field("NextButton", &SaveDisplay::NextButton);
  t.Field("PrevButton", &SaveDisplay::PrevButton);
  t.Field("TextList", &SaveDisplay::TextList);
  t.Field("InfoTextList", &SaveDisplay::InfoTextList);
  t.Field("loadscene", &SaveDisplay::loadscene);
  t.Field("inputField_Female", &SaveDisplay::inputField_Female);
  t.Field("inputField_Male", &SaveDisplay::inputField_Male);
  t.Field("GenderText", &SaveDisplay::GenderText);
  t.Field("ScoreText", &SaveDisplay::ScoreText);
  t.Field("MoneyText", &SaveDisplay::MoneyText);
  t.Field("ClubText", &SaveDisplay::ClubText);
  t.Field("LoverText", &SaveDisplay::LoverText);
  t.Field("FileText", &SaveDisplay::FileText);
  t.Field("TimeText", &SaveDisplay::TimeText);
  t.Field("DayText", &SaveDisplay::DayText);
  t.Field("HourText", &SaveDisplay::HourText);
  t.Field("WeatherText", &SaveDisplay::WeatherText);
  t.Field("ChapterText", &SaveDisplay::ChapterText);
  t.Field("LiteratureText", &SaveDisplay::LiteratureText);
  t.Field("ArtsText", &SaveDisplay::ArtsText);
  t.Field("PhysicalText", &SaveDisplay::PhysicalText);
  t.Field("ScienceText", &SaveDisplay::ScienceText);
  t.Field("TriviaText", &SaveDisplay::TriviaText);
  t.Field("FemaleText", &SaveDisplay::FemaleText);
  t.Field("MaleText", &SaveDisplay::MaleText);
  t.Field("SaveTimeText", &SaveDisplay::SaveTimeText);
  t.Field("FemaleUniformText", &SaveDisplay::FemaleUniformText);
  t.Field("MaleUniformText", &SaveDisplay::MaleUniformText);
  // Operations may take a bool, as CreateFile does for the gender, or return one, as Load does.
  t.Operation("Next", &SaveDisplay::Next);
  t.Operation("Prev", &SaveDisplay::Prev);
  t.Operation("OpenFile", &SaveDisplay::OpenFile);
  t.Operation("Load", &SaveDisplay::Load);
  t.Operation("CreateFile", &SaveDisplay::CreateFile);
  t.Operation("OnClickFemaleUniformMove", &SaveDisplay::OnClickFemaleUniformMove);
  t.Operation("OnClickMaleUniformMove", &SaveDisplay::OnClickMaleUniformMove);
  t.Operation("OnClickUniform", &SaveDisplay::OnClickUniform);
  t.Operation("OnClickUniformToBack", &SaveDisplay::OnClickUniformToBack);
  t.Operation("InputNameOK", &SaveDisplay::InputNameOK);
  t.Operation("OnClickInputNameToBack", &SaveDisplay::OnClickInputNameToBack);
  t.Operation("InputNameExitFemale", &SaveDisplay::InputNameExitFemale);
  t.Operation("InputNameExitMale", &SaveDisplay::InputNameExitMale);
  t.Operation("TextDisp", &SaveDisplay::TextDisp);
  t.Operation("InfoDisp", &SaveDisplay::InfoDisp);
  t.Operation("OnClickGenderChange", &SaveDisplay::OnClickGenderChange);
  t.Operation("OnClickDeleteDisp", &SaveDisplay::OnClickDeleteDisp);
  t.Operation("Delete", &SaveDisplay::Delete);
  t.Operation("OnClickFemaleEdit", &SaveDisplay::OnClickFemaleEdit);
  t.Operation("OnClickMaleEdit", &SaveDisplay::OnClickMaleEdit);
  t.Operation("OnClickStart", &SaveDisplay::OnClickStart);
  t.Operation("OnClickBack", &SaveDisplay::OnClickBack);
}

// Registered apart from the component's fields because the slot number belongs to the class and
// not to one screen.
KW_REGISTER_STATICS("SaveDisplay") { s.Field("m_Index", &SaveDisplay::m_Index); }
