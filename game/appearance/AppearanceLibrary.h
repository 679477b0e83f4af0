// The characters' content, made by code: costume models on the humanoid rig, hair styles with and
// without swinging bones, hair colours, face textures with their blink pairs, the accessory list,
// and the school bag and phone. Every list is built once per run and shared.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Image.h"
#include "engine/render/Material.h"
#include "game/appearance/PartTemplate.h"

class FigureMesh;

namespace Appearance {

/// Material slots of every body model's FigureMesh.
constexpr int kClothSlot = 0;
constexpr int kFaceSlot = 1;
constexpr int kSkinSlot = 2;
constexpr int kTrimSlot = 3;
constexpr int kEyeSlot = 4;

/// Who wears an NPC model list: girls and boys (students), teachers, and the other NPCs (club
/// leaders by club number, town people by type number).
enum class Wearer { Girl, Boy, Teacher, Other };

/// Player costume models: female 0..18, male 0..8. Each carries PlayerPartsScript, the face, eye
/// and blink components and an Animator with the "player" controller.
const std::vector<PartTemplate>& FemaleModels();
const std::vector<PartTemplate>& MaleModels();
/// NPC costume models, indexed by costume number (girls 0..17, boys 0..11, with the club wear at
/// 5 swimsuit, 6 sports kit, 7 overalls, 11 kendo gear; teachers 0..; others by club or type
/// number 0..11). Animator with the "npc" controller; no parts, face or eye components.
const std::vector<PartTemplate>& NpcModels(Wearer wearer);
/// The police officers' uniforms (dark blue; 0 a man's, 1 a woman's), with the "npc" controller
/// and nothing of any NPC kind on them: the officer adds its cap, gun and event relay.
const std::vector<PartTemplate>& PoliceModels();

/// The materials of a body model (its "Body" child), or null for an object that is not one.
FigureMesh* BodyMesh(eng::SceneObject& model);

/// The part rig template (ScriptObj): an object with a PlayerBoneHead filled with the lists of
/// gender `genderNo` (0 female: 33 hair styles, 1 male: 8).
const PartTemplate& PartRig(int genderNo);
const std::vector<PartTemplate>& HairStyles(int genderNo, bool withBones);
const std::vector<eng::Material>& HairColors();  ///< 15 colours
const std::vector<PartTemplate>& Accessories();  ///< 24 entries; 0, 8 and 21 create nothing

/// 14 face textures, indexed by face number, and their closed-eye partners.
const std::vector<std::shared_ptr<const eng::Image>>& FaceTextures();
const std::vector<std::shared_ptr<const eng::Image>>& BlinkTextures();

/// Held items: the school bag (on the left shoulder) and the phone (in the right hand).
const PartTemplate& SchoolBag();
const PartTemplate& Phone();
/// The officer's peaked cap (made a child of the model's "Head" bone, in the hats' frame) and its pistol (held in the
/// right hand, barrel along the hand's forward).
const PartTemplate& PoliceCap();
const PartTemplate& Pistol();

}  // namespace Appearance
