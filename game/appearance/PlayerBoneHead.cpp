// The part builder: hair, glasses, hat and body accessory on the rig's bones.
#include "game/appearance/PlayerBoneHead.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/FigureMesh.h"

namespace {
// The remainder in C++ takes the sign of `no`, so a negative one is lifted by n: with 24 entries,
// 24 gives 0 and -1 gives 23. `n` must not be 0, which is why the setters return early on an empty
// list.
int Wrap(int no, int n) {
  int i = no % n;
  return i < 0 ? i + n : i;
}
}  // namespace

// The bones are stored first because the setters hang their objects on them; a null bone makes
// this object the parent instead. SetMaterial has to follow SetHair, as it paints the object that
// SetHair leaves in HairObj.
void PlayerBoneHead::CreateHair(eng::Transform* transhead, eng::Transform* transbody, int hair, int color, int megane,
                                int hat, int body, bool pysicF) {
  TransHead = transhead ? &transhead->GetObject() : nullptr;
  TransBody = transbody ? &transbody->GetObject() : nullptr;
  SetHair(hair, pysicF);
  SetMegane(megane);
  SetBody(body);
  SetHat(hat);
  SetMaterial(color);
}

// Does only the middle part of a change: it builds the copy at this object's world placement,
// under `bone` or under this object, and records it in `slot`. The setters destroy the previous
// object before the call and apply the template's local pose after it.
eng::SceneObject* PlayerBoneHead::Replace(eng::Ref<eng::SceneObject>& slot, const PartTemplate& tmpl,
                                          eng::Transform* bone) {
  eng::World& world = GetObject().GetWorld();
  const eng::Transform& here = GetTransform();
  eng::SceneObject& o =
      tmpl.Instantiate(world, here.Position(), here.Rotation(), bone ? &bone->GetObject() : &GetObject());
  slot = &o;
  return &o;
}

void PlayerBoneHead::SetHair(int no, bool flag) {
  const int n = GetHairLength();
  eng::World& world = GetObject().GetWorld();
  // The old hair goes before the length check, so an empty list leaves the character without hair.
  if (HairObj) world.Destroy(HairObj.Get());
  HairObj = nullptr;
  if (n == 0) return;
  // Hair swings in the menu scenes always, in the main scene only while the editor allows it.
  const bool bones = world.SceneName() != "world" || flag;
  // `index` is wrapped by the length of HairList, so the boneless list is used only when it is at
  // least as long. With 10 styles against 8, index 9 would run past its end.
  const std::vector<PartTemplate>& list =
      bones || static_cast<int>(NoBoneHairList.size()) < n ? HairList : NoBoneHairList;
  const int index = Wrap(no, n);
  eng::Transform* head = TransHead ? &TransHead->GetTransform() : nullptr;
  eng::SceneObject* hair = Replace(HairObj, list[static_cast<std::size_t>(index)], head);
  HairNo = index;
  // Both lists sit alike: the placement is the one of the style with bones.
  HairList[static_cast<std::size_t>(index)].ApplyLocalPose(*hair);
}

void PlayerBoneHead::SetMegane(int no) {
  const int n = GetMeganeLength();
  if (MeganeObj) GetObject().GetWorld().Destroy(MeganeObj.Get());
  MeganeObj = nullptr;
  if (n == 0) return;
  const int index = Wrap(no, n);
  // Tested after wrapping, so in a list of 24 the number 24 becomes 0 and counts as none. The old
  // object is already gone by now, which is how such a number empties the slot.
  if (IsNone(index)) return;
  const PartTemplate& t = MeganeList[static_cast<std::size_t>(index)];
  eng::SceneObject* o = Replace(MeganeObj, t, TransHead ? &TransHead->GetTransform() : nullptr);
  MeganeNo = index;
  t.ApplyLocalPose(*o);
}

// Hats share MeganeList with the other accessories and `no` indexes the whole list without an
// offset: 9 takes entry 9, while 8 takes the hat off.
void PlayerBoneHead::SetHat(int no) {
  const int n = GetMeganeLength();
  if (HatObj) GetObject().GetWorld().Destroy(HatObj.Get());
  HatObj = nullptr;
  if (n == 0) return;
  const int index = Wrap(no, n);
  if (IsNone(index)) return;
  const PartTemplate& t = MeganeList[static_cast<std::size_t>(index)];
  eng::SceneObject* o = Replace(HatObj, t, TransHead ? &TransHead->GetTransform() : nullptr);
  HatNo = index;
  t.ApplyLocalPose(*o);
}

// Works on the same shared list, but hangs the object on the body bone instead of the head.
void PlayerBoneHead::SetBody(int no) {
  const int n = GetMeganeLength();
  if (BodyObj) GetObject().GetWorld().Destroy(BodyObj.Get());
  BodyObj = nullptr;
  if (n == 0) return;
  const int index = Wrap(no, n);
  if (IsNone(index)) return;
  const PartTemplate& t = MeganeList[static_cast<std::size_t>(index)];
  eng::SceneObject* o = Replace(BodyObj, t, TransBody ? &TransBody->GetTransform() : nullptr);
  BodyNo = index;
  t.ApplyLocalPose(*o);
}

void PlayerBoneHead::SetMaterial(int no) {
  // Colours are not wrapped as styles are: with 10 colours, 10 is refused instead of becoming 0.
  if (no < 0 || no >= GetColorLength()) {
    eng::Log::Warning("hair colour " + std::to_string(no) + " is outside the " + std::to_string(GetColorLength()) +
                      " colours; the hair keeps its colour");
    return;
  }
  // Stored before the hair is looked up, so the number is kept even while there is no hair to
  // paint.
  ColorNo = no;
  eng::SceneObject* hair = HairObj.Get();
  if (!hair) return;
  const eng::Color c = HairColor[static_cast<std::size_t>(no)].color;
  // A FigureMesh gets the colour in each of its slots; only hair without one falls back to the
  // material of a MeshRenderer.
  if (FigureMesh* mesh = hair->GetComponentInChildren<FigureMesh>(true)) {
    for (int i = 0; i < mesh->SlotCount(); ++i) mesh->SetColor(i, c);
  } else if (eng::MeshRenderer* r = hair->GetComponentInChildren<eng::MeshRenderer>(true)) {
    r->material.color = c;
  }
}

// The state is not remembered: a part that is replaced later does not take over `f`.
void PlayerBoneHead::DispSwitch(bool f) {
  for (eng::SceneObject* o : {HairObj.Get(), MeganeObj.Get(), HatObj.Get(), BodyObj.Get()}) {
    if (o) o->SetActive(f);
  }
}

KW_REGISTER_COMPONENT(PlayerBoneHead, "PlayerBoneHead") {
  t.Field("MeganeObj", &PlayerBoneHead::MeganeObj);
  t.Field("HatObj", &PlayerBoneHead::HatObj);
  t.Field("BodyObj", &PlayerBoneHead::BodyObj);
  t.Field("HairObj", &PlayerBoneHead::HairObj);
  t.Field("TransHead", &PlayerBoneHead::TransHead);
  t.Field("TransBody", &PlayerBoneHead::TransBody);
  t.Field("GenderNo", &PlayerBoneHead::GenderNo);
  t.Field("HairNo", &PlayerBoneHead::HairNo);
  t.Field("ColorNo", &PlayerBoneHead::ColorNo);
  t.Field("MeganeNo", &PlayerBoneHead::MeganeNo);
  t.Field("HatNo", &PlayerBoneHead::HatNo);
  t.Field("BodyNo", &PlayerBoneHead::BodyNo);
  // Wrapped in a lambda to fix the second argument: with false, the scene "world" gets boneless
  // hair. A value that is no integer returns the error text and leaves the hair alone.
  t.Operation("SetHair", [](PlayerBoneHead& h, const eng::Json& j) -> std::string {
    int no = 0;  // no argument: the first style
    if (!j.is_null()) {
      if (std::string err = eng::FieldTraits<int>::Set(no, j, nullptr); !err.empty()) return err;
    }
    h.SetHair(no, false);
    return {};
  });
  t.Operation("SetMegane", &PlayerBoneHead::SetMegane);
  t.Operation("SetHat", &PlayerBoneHead::SetHat);
  t.Operation("SetBody", &PlayerBoneHead::SetBody);
  t.Operation("SetMaterial", &PlayerBoneHead::SetMaterial);
  t.Operation("DispSwitch", &PlayerBoneHead::DispSwitch);
}
