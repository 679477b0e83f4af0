// Drink and present models.
#include "game/player/DrinkModel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFiles.h"

namespace {
// Shared by drinks and presents, which differ only in their list and in the word used in the log.
// The old model is removed before the number is checked, so a bad number leaves nothing shown
// rather than the previous model. Null comes back both for an empty list, silently, and for a
// number without a template, with a warning.
eng::SceneObject* ShowModel(eng::Component& owner, const std::vector<std::string>& list, int no,
                            eng::Ref<eng::SceneObject>& model, const char* what) {
  if (eng::SceneObject* old = model.Get()) owner.GetObject().GetWorld().Destroy(old);
  model.Reset();
  if (list.empty()) return nullptr;  // a look of its own, one for every number
  // The range is tested first, since the last test indexes the list.
  if (no < 0 || no >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(no)].empty()) {
    eng::Log::Warning(std::string(what) + " " + std::to_string(no) + " has no model");
    return nullptr;
  }
  eng::SceneObject* m = eng::Instantiate(list[static_cast<std::size_t>(no)], &owner.GetObject());
  // Remembered so that the next call can find this copy and destroy it.
  model = m;
  return m;
}
}  // namespace

KW_REGISTER_COMPONENT(DrinkModel, "DrinkModel") {
  t.Field("ModelList", &DrinkModel::ModelList);
  t.Field("m_No", &DrinkModel::m_No);
  t.Field("model", &DrinkModel::model);
  t.Operation("Create", &DrinkModel::Create);
}

KW_REGISTER_COMPONENT(GiftModel, "GiftModel") {
  t.Field("ModelList", &GiftModel::ModelList);
  t.Field("m_No", &GiftModel::m_No);
  t.Field("model", &GiftModel::model);
  t.Operation("Create", &GiftModel::Create);
}

eng::SceneObject* DrinkModel::Create(int No) {
  m_No = No;
  return ShowModel(*this, ModelList, No, model, "drink");
}

eng::SceneObject* GiftModel::Create(int No) {
  m_No = No;
  return ShowModel(*this, ModelList, No, model, "present");
}
