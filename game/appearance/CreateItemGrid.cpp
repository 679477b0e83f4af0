// Building a creation screen's item pages and switching between them.
#include "game/appearance/CreateItemGrid.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/SceneFiles.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/CanvasVideo.h"
#include "game/appearance/CharacterSelect.h"
#include "game/core/Global.h"
#include "game/save/SaveData.h"
#include "game/ui/LanguageManager.h"

namespace {
// Gives null both when the parent is null and when the name is not found beneath it, so lookups
// can be chained without a check in between.
eng::SceneObject* Child(eng::SceneObject* o, const char* name) {
  eng::Transform* t = o ? o->GetTransform().FindDeep(name, true) : nullptr;
  return t ? &t->GetObject() : nullptr;
}

// Binds an item number to an operation: the number travels as text, so item 5 calls "SetHair" with
// the argument "5".
eng::ui::UiCall Call(eng::SceneObject* target, const std::string& op, int no) {
  eng::ui::UiCall c;
  c.target = target;
  c.operation = op;
  c.argument = std::to_string(no);
  return c;
}

// Returns a pointer to the screen's own vector, so OnCreate fills the very list that the screen's
// UIrefresh goes through. An empty or unknown name gives null, and the page then gets no padlocks.
std::vector<eng::Ref<eng::SceneObject>>* LockListOf(CharacterSelect& s, const std::string& list) {
  if (list == "Hair") return &s.LockListHair;
  if (list == "Megane") return &s.LockListMegane;
  if (list == "Uniform") return &s.LockListUniform;
  return nullptr;
}

/// The pad, arrows and pointer must never reach an item under its padlock: the item takes no
/// press while its padlock shows, the padlock (a button of its own) takes it instead.
class ItemLockGuard : public eng::Component {
  KW_COMPONENT(ItemLockGuard, eng::Component)
 public:
  eng::Ref<eng::SceneObject> lock;
  // Read anew every frame, so the item becomes pressable by itself once its padlock is hidden;
  // nobody has to tell it about an unlock. With no padlock object left, the item counts as open.
  void OnLateFrame() override {
    eng::SceneObject* l = lock.Get();
    if (auto* b = GetObject().GetComponent<eng::ui::Button>()) b->interactable = !(l && l->ActiveSelf());
  }
};
}  // namespace

KW_REGISTER_COMPONENT(ItemLockGuard, "ItemLockGuard") { t.Field("lock", &ItemLockGuard::lock); }

// Builds the whole page once. Item numbers run from first, while positions in m_items run from 0;
// Item and OnLateFrame convert between the two, so the buttons must stay in creation order without
// gaps.
void CreateItemGrid::OnCreate() {
  eng::SceneObject* target = controller.Get();
  CharacterSelect* select = target ? target->GetComponent<CharacterSelect>() : nullptr;
  if (!select) {
    eng::Log::Error(GetObject().Path() + ": the item page has no creation screen to call");
    return;
  }
  std::vector<eng::Ref<eng::SceneObject>>* locks = LockListOf(*select, lockList);
  // Without a video panel the padlocks are still built and wired; only their pictures are left
  // out.
  CanvasVideo* video = videoPanel.Get() ? videoPanel.Get()->GetComponent<CanvasVideo>() : nullptr;
  eng::SceneObject* pictures = Child(videoPanel.Get(), "Pictures");
  if (!pictures) pictures = videoPanel.Get();
  const auto& colours = Appearance::HairColors();
  // At least one column, because the column count divides and takes the remainder below.
  const int cols = std::max(1, columns);
  for (int i = 0; i < count; ++i) {
    const int no = first + i;
    eng::SceneObject* item = eng::Instantiate(itemTemplate, &GetObject());
    // Stops the build instead of skipping one item: a gap would shift all later entries of m_items
    // against their numbers.
    if (!item) {
      eng::Log::Error(GetObject().Path() + ": no item template " + itemTemplate);
      return;
    }
    item->SetName("Item" + std::to_string(no));
    m_items.push_back(item);
    // Anchored to the top left corner with y growing upwards, so lower rows get negative y. With 8
    // columns, cells of 72 and spacing 10, i = 10 is column 2 of row 1, placed at (164, -82).
    if (auto* r = item->GetComponent<eng::ui::RectTransform>()) {
      r->anchorMin = r->anchorMax = {0, 1};
      r->pivot = {0, 1};
      r->sizeDelta = cellSize;
      r->anchoredPosition = {static_cast<float>(i % cols) * (cellSize.x + spacing),
                             -static_cast<float>(i / cols) * (cellSize.y + spacing)};
    }
    if (auto* b = item->GetComponent<eng::ui::Button>()) b->onClick.push_back(Call(target, operation, no));
    eng::SceneObject* label = Child(item, "Label");
    eng::ui::Text* text = label ? label->GetComponent<eng::ui::Text>() : nullptr;
    if (no == noneItem && label) {
      auto& l = label->AddComponent<LanguageTextComponent>();
      l.mText = text;
      l.SetTexts("无", "None");
    } else if (text) {
      // Counted among the things to wear: the "None" entry of a page takes no number.
      text->text = std::to_string(noneItem >= first && noneItem < no ? i : i + 1);
    }
    // The colour is looked up by item number, not by position on the page. A number beyond the
    // colour list keeps its text label.
    if (swatches && no >= 0 && no < static_cast<int>(colours.size())) {
      if (eng::SceneObject* sw = Child(item, "Swatch")) {
        sw->SetActive(true);
        if (auto* img = sw->GetComponent<eng::ui::Image>()) img->color = colours[static_cast<std::size_t>(no)].color;
        if (label) label->SetActive(false);
      }
    }
    eng::SceneObject* lock = Child(item, "Lock");
    const bool locked = std::find(lockedItems.begin(), lockedItems.end(), no) != lockedItems.end();
    // A padlock needs all four: the template's Lock object, the number in lockedItems, a known
    // list and an operation to call. Otherwise the template's padlock is hidden below.
    if (lock && locked && locks && !lockOperation.empty()) {
      lock->SetActive(true);
      if (auto* b = lock->GetComponent<eng::ui::Button>()) b->onClick.push_back(Call(target, lockOperation, no));
      item->AddComponent<ItemLockGuard>().lock = lock;
      // The list grows to reach the item number, and the places skipped stay null. A padlock for
      // item 5 in an empty list makes it six long, with 0 to 4 null.
      if (locks->size() <= static_cast<std::size_t>(no)) locks->resize(static_cast<std::size_t>(no) + 1);
      (*locks)[static_cast<std::size_t>(no)] = lock;
      if (video && pictures) {
        // The panel's picture of this item: its caption in both languages.
        eng::SceneObject& pic = GetObject().GetWorld().CreateObject("Picture" + std::to_string(no), pictures);
        auto& r = pic.AddComponent<eng::ui::RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        auto& t = pic.AddComponent<eng::ui::Text>();
        pic.AddComponent<eng::ui::UiStyle>().style = "Heading";
        pic.GetComponent<eng::ui::UiStyle>()->Apply();
        auto& l = pic.AddComponent<LanguageTextComponent>();
        l.mText = &t;
        // The same count as on the button, so the caption in the video panel names the number the
        // player pressed.
        const std::string shown = std::to_string(noneItem >= first && noneItem < no ? i : i + 1);
        l.SetTexts(ChineseName + " " + shown, EnglishName + " " + shown);
        pic.SetActive(false);
        // The pictures go into HairList whatever the page's kind, indexed by item number like the
        // padlocks.
        if (video->HairList.size() <= static_cast<std::size_t>(no))
          video->HairList.resize(static_cast<std::size_t>(no) + 1);
        video->HairList[static_cast<std::size_t>(no)] = &pic;
      }
    } else if (lock) {
      lock->SetActive(false);
    }
  }
}

// Picks the SaveData field by the page's operation and the screen's gender. An operation added to
// a page needs a line here too, or Current stays at -1 and no item is marked as chosen.
int CreateItemGrid::Current() const {
  const eng::SceneObject* c = controller.Get();
  const CharacterSelect* select = c ? c->GetComponent<CharacterSelect>() : nullptr;
  if (!select) return -1;
  const bool f = select->Gender() == 0;
  if (operation == "SetHair") return f ? SaveData::HairNo_Female : SaveData::HairNo_Male;
  if (operation == "SetColor") return f ? SaveData::HairColorNo_Female : SaveData::HairColorNo_Male;
  if (operation == "SetFace") return f ? SaveData::FaceNo_Female : SaveData::FaceNo_Male;
  if (operation == "SetCostume") return f ? SaveData::CostumeNo_Female : SaveData::CostumeNo_Male;
  if (operation == "SetMegane") return f ? SaveData::MeganeNo_Female : SaveData::MeganeNo_Male;
  if (operation == "SetHat") return f ? SaveData::HatNo_Female : SaveData::HatNo_Male;
  if (operation == "SetBody") return f ? SaveData::BodyNo_Female : SaveData::BodyNo_Male;
  return -1;
}

// Restyles only when the stored choice changes. m_shownChosen starts at -2, which differs from the
// -1 of an unknown choice, so the first pass also runs when nothing is chosen.
void CreateItemGrid::OnLateFrame() {
  const int chosen = Current();
  if (chosen == m_shownChosen) return;
  m_shownChosen = chosen;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    eng::SceneObject* item = m_items[i].Get();
    auto* s = item ? item->GetComponent<eng::ui::UiStyle>() : nullptr;
    if (!s) continue;
    const std::string want = first + static_cast<int>(i) == chosen ? "ItemChosen" : "ItemButton";
    // Apply runs only for buttons whose look changes, normally the old choice and the new one.
    if (s->style == want) continue;
    s->style = want;
    s->Apply();
  }
}

// Null for numbers outside the page: with first = 8 and 13 items, 8 to 20 are valid and 7 gives i
// = -1.
eng::SceneObject* CreateItemGrid::Item(int no) const {
  const int i = no - first;
  if (i < 0 || i >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<std::size_t>(i)].Get();
}

// Passing the current page sets up pages and tabs without the click sound, which ShowPage plays
// only on a change.
void CreatePages::OnStart() { ShowPage(current); }

// A number out of range is logged and leaves the shown page as it was. Pages and tabs are matched
// by position, so both lists must be in the same order.
void CreatePages::ShowPage(int no) {
  if (no < 0 || no >= static_cast<int>(pages.size())) {
    eng::Log::Error(GetObject().Path() + ": no page " + std::to_string(no));
    return;
  }
  if (no != current) Common::Global::PlaySe(0);
  current = no;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (eng::SceneObject* p = pages[i].Get()) p->SetActive(static_cast<int>(i) == no);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    eng::SceneObject* t = tabs[i].Get();
    if (!t) continue;
    if (auto* s = t->GetComponent<eng::ui::UiStyle>()) {
      const std::string want = static_cast<int>(i) == no ? "TabChosen" : "Tab";
      if (s->style != want) {
        s->style = want;
        s->Apply();
      }
    }
  }
}

KW_REGISTER_COMPONENT(CreateItemGrid, "CreateItemGrid") {
  t.Field("controller", &CreateItemGrid::controller);
  t.Field("operation", &CreateItemGrid::operation);
  t.Field("lockOperation", &CreateItemGrid::lockOperation);
  t.Field("lockList", &CreateItemGrid::lockList);
  t.Field("first", &CreateItemGrid::first);
  t.Field("count", &CreateItemGrid::count);
  t.Field("noneItem", &CreateItemGrid::noneItem);
  t.Field("lockedItems", &CreateItemGrid::lockedItems);
  t.Field("swatches", &CreateItemGrid::swatches);
  t.Field("ChineseName", &CreateItemGrid::ChineseName);
  t.Field("EnglishName", &CreateItemGrid::EnglishName);
  t.Field("videoPanel", &CreateItemGrid::videoPanel);
  t.Field("itemTemplate", &CreateItemGrid::itemTemplate);
  t.Field("columns", &CreateItemGrid::columns);
  t.Field("cellSize", &CreateItemGrid::cellSize);
  t.Field("spacing", &CreateItemGrid::spacing);
}

KW_REGISTER_COMPONENT(CreatePages, "CreatePages") {
  t.Field("pages", &CreatePages::pages);
  t.Field("tabs", &CreatePages::tabs);
  t.Field("current", &CreatePages::current);
  // Registered by name so that a tab's button can call it with its page number.
  t.Operation("ShowPage", &CreatePages::ShowPage);
}
