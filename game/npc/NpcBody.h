// Dead bodies: the body templates of every kind of person (a copy of the kind's costume model,
// bones named as on the living rig, with limp bodies and joints on the main bones, the spine
// tagged "LookShitai" with a Shitai and the other limbs tagged "Pushable"), and the making of a
// body from a dying person in its pose and clothes.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace eng {
class SceneObject;
class World;
}  // namespace eng

namespace NpcBody {

enum class Kind { Girl, Boy, Teacher, Adult, Officer, Zombie, Player };

/// Layer of every part of a body (sight to bodies looks for it).
constexpr int kBodyLayer = 27;
/// A body weighs this much in all, shared out over its limbs.
constexpr float kBodyMass = 12;

/// "Girl", "Boy", "Teacher", "Adult", "Officer", "Zombie" or "Player".
const char* KindName(Kind kind);
/// The gender number a body of `kind` carries (0 girl, 1 boy, 2 teacher; others 1, the girl and
/// the player 0 unless `playerMale`).
int GenderOf(Kind kind, bool playerMale = false);

/// A new body of `kind` in costume `costume` (a number outside the kind's list takes its first
/// model) at `position`, `rotation`, numbered 127 and undressed; null when the kind has no model.
eng::SceneObject* Make(eng::World& world, Kind kind, int costume, const eng::Vec3& position, const eng::Quat& rotation);

/// Copies the pose of the living rig under `from` onto the body `body` bone by bone (matched by
/// name), giving every limb `velocity`.
void CopyPose(eng::SceneObject& from, eng::SceneObject& body, const eng::Vec3& velocity);

/// Makes the body of a dying person: its kind and costume from the person's behaviour and model,
/// dressed from its roster record `no` (when it has one), in its pose, moving at `velocity`.
eng::SceneObject* Spawn(const eng::SceneObject& person, int no, int genderNo, const eng::Vec3& velocity);
/// As above for a person of a known kind (an officer, a zombie): its body is that kind's template.
/// People without a roster entry pass `no` 127.
eng::SceneObject* Spawn(const eng::SceneObject& person, Kind kind, int no, const eng::Vec3& velocity);

}  // namespace NpcBody
