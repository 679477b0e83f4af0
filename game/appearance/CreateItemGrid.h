// One page of item buttons on a creation screen (hair styles, colours, faces, costumes, glasses,
// hats, body accessories): the grid builds a button per item number from a template, wires it to
// the screen's operation with that number, puts a padlock on the items the scene lists and hands
// the padlocks and the video panel's pictures to the screen, indexed by item number.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class CreateItemGrid : public eng::Component {
  KW_COMPONENT(CreateItemGrid, eng::Component)
 public:
  /// The object carrying the screen's controller (FemaleSelect or MaleSelect).
  eng::Ref<eng::SceneObject> controller;
  /// The controller's operation an item calls with its number ("SetHair").
  std::string operation;
  /// The operation a padlock calls ("SelectLockHair"); the list it joins: "Hair", "Megane",
  /// "Uniform" (empty: the page has no padlocks).
  std::string lockOperation;
  std::string lockList;
  /// Item numbers first .. first + count - 1.
  int first = 0;
  int count = 0;
  /// The item that means "nothing worn" (labelled so), or -1.
  int noneItem = -1;
  /// The items that carry a padlock.
  std::vector<int> lockedItems;
  /// Hair-colour swatches instead of numbers.
  bool swatches = false;
  /// Caption of each item in the video panel's picture, with the number after it.
  std::string ChineseName;
  std::string EnglishName;
  /// The video panel (its CanvasVideo) that shows this page's pictures.
  eng::Ref<eng::SceneObject> videoPanel;
  std::string itemTemplate = "UI/CreateItem";
  int columns = 8;
  eng::Vec2 cellSize{72, 72};
  float spacing = 10;

  void OnCreate() override;
  /// Gives the item the character wears now the chosen look.
  void OnLateFrame() override;
  /// The number the page's operation last stored in SaveData for the screen's character, or -1.
  int Current() const;
  /// The button of item `no`, or null.
  eng::SceneObject* Item(int no) const;

 private:
  std::vector<eng::Ref<eng::SceneObject>> m_items;
  int m_shownChosen = -2;
};

/// The category tabs of a creation screen: one page shows at a time, its tab looks chosen.
class CreatePages : public eng::Component {
  KW_COMPONENT(CreatePages, eng::Component)
 public:
  std::vector<eng::Ref<eng::SceneObject>> pages;
  std::vector<eng::Ref<eng::SceneObject>> tabs;
  int current = 0;

  void OnStart() override;
  void ShowPage(int no);
};
