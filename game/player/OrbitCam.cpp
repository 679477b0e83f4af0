// The follow camera's orbit, follow-behind and pull-in.
#include "game/player/OrbitCam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/Global.h"
#include "game/core/VariableMgr.h"
#include "game/player/Pad.h"
#include "game/player/TPSPlayer.h"

KW_REGISTER_COMPONENT(OrbitCam, "OrbitCam") {
  t.Field("bAutoFollow", &OrbitCam::bAutoFollow);
  t.Field("Target", &OrbitCam::Target);
  t.Field("Distance", &OrbitCam::Distance);
  t.Field("Rotation", &OrbitCam::Rotation);
  t.Field("Tilt", &OrbitCam::Tilt);
  t.Field("Smoothing", &OrbitCam::Smoothing);
  t.Field("ZoomDampening", &OrbitCam::ZoomDampening);
  t.Field("RotationDampening", &OrbitCam::RotationDampening);
  t.Field("TiltDampening", &OrbitCam::TiltDampening);
  t.Field("MinDistance", &OrbitCam::MinDistance);
  t.Field("MaxDistance", &OrbitCam::MaxDistance);
  t.Field("MinRotation", &OrbitCam::MinRotation);
  t.Field("MaxRotation", &OrbitCam::MaxRotation);
  t.Field("MinTilt", &OrbitCam::MinTilt);
  t.Field("MaxTilt", &OrbitCam::MaxTilt);
  t.Field("CollisionDetection", &OrbitCam::CollisionDetection);
  t.Field("CameraRadius", &OrbitCam::CameraRadius);
  t.Field("AutoSetIgnoreLayers", &OrbitCam::AutoSetIgnoreLayers);
  t.Field("CollisionIgnoreLayerMask", &OrbitCam::CollisionIgnoreLayerMask);
  t.Field("FollowBehind", &OrbitCam::FollowBehind);
  t.Field("FollowRotationOffset", &OrbitCam::FollowRotationOffset);
  t.Field("_currDistance", &OrbitCam::_currDistance);
  t.Field("_currRotation", &OrbitCam::_currRotation);
  t.Field("_currTilt", &OrbitCam::_currTilt);
  t.Operation("ForceFollowBehind", &OrbitCam::ForceFollowBehind);
}

namespace {

/// Aiming the gun on foot: the camera stick turns the player instead of swinging the camera.
bool AimingGunOnFoot() {
  const TPSPlayer* p = VariableMgr::PlayerScript.Get();
  return p && p->IsGrabGun() && !p->IsCar();
}

}  // namespace

void OrbitCam::OnStart() {
  if (eng::Rigidbody* rb = GetObject().GetComponent<eng::Rigidbody>()) rb->constraints |= eng::FreezeRotation;
  _currDistance = Distance;
  _currRotation = Rotation;
  _currTilt = Tilt;
  ForceFollowBehind();
}

void OrbitCam::OnFrame() {
  if (!Target) return;
  if (CollisionDetection) CheckBlocking();
  Place();
  // Students in view of the camera steer every frame, distant ones in turns.
  if (auto* nav = GetObject().GetWorld().GetSystem<eng::NavSystem>()) nav->SetFocus(GetTransform().Position());
}

void OrbitCam::OnLateFrame() { LateStep(eng::Time::DeltaTime()); }

void OrbitCam::LateStep(float dt) {
  if (!Target) return;
  using Common::Global;
  Rotation = Global::WrapAngle(Rotation);
  Tilt = std::clamp(Global::WrapAngle(Tilt), MinTilt, MaxTilt);
  Distance = std::clamp(Distance, MinDistance, MaxDistance);
  Rotation = std::clamp(Rotation, MinRotation, MaxRotation);
  if (Smoothing) {
    _currRotation = eng::math::LerpAngle(_currRotation, Rotation, dt * RotationDampening);
    _currDistance = eng::math::Lerp(_currDistance, Distance, dt * ZoomDampening);
    _currTilt = eng::math::LerpAngle(_currTilt, Tilt, dt * TiltDampening);
  } else {
    _currRotation = Rotation;
    _currDistance = Distance;
    _currTilt = Tilt;
  }
  if (FollowBehind) FollowBehindStep(dt);
  if (CollisionDetection) CheckBlocking();
  Place();
}

void OrbitCam::ForceFollowBehind() { FollowBehindStep(eng::Time::DeltaTime()); }

void OrbitCam::FollowBehindStep(float dt) {
  if (Smoothing) return;
  if (!AimingGunOnFoot()) FollowRotationOffset += Pad::m_RotationX * 2;
  FollowRotationOffset = Common::Global::WrapAngle(FollowRotationOffset);
  if (bAutoFollow) FollowRotationOffset = eng::math::MoveTowards(FollowRotationOffset, 0, kAutoFollowRate * dt);
  const eng::SceneObject* target = Target.Get();
  if (!target) return;
  eng::Vec3 back = -target->GetTransform().Forward();
  back.y = 0;
  back = eng::math::Normalized(back);
  if (back == eng::Vec3{0, 0, 0}) return;  // looking straight up or down: no level direction
  float yaw = eng::math::SignedAngle(eng::math::Forward, back, eng::math::Up) + 180 + FollowRotationOffset;
  Rotation = _currRotation = yaw;
}

void OrbitCam::SnapTo(float distance, float rotation, float tilt) {
  Distance = _currDistance = distance;
  Rotation = _currRotation = rotation;
  Tilt = _currTilt = tilt;
}

float OrbitCam::NearPlaneRadius() const {
  const eng::Camera* cam = GetObject().GetComponent<eng::Camera>();
  if (!cam) return 0;
  if (cam->projection == eng::Projection::Orthographic) return cam->nearClip;
  // The distance from the eye to a corner of the near plane.
  const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float a = cam->Aspect() > 0 ? cam->Aspect() : 1;
  return cam->nearClip * std::sqrt(1 + t * t + t * t * a * a);
}

void OrbitCam::CheckBlocking() {
  const eng::SceneObject* target = Target.Get();
  if (!target) return;
  if (AutoSetIgnoreLayers && CollisionIgnoreLayerMask == 0) CollisionIgnoreLayerMask = 1u << target->Layer();
  const eng::Transform& tt = target->GetTransform();
  const eng::Vec3 from = tt.Position();
  // Towards where the camera is about to be put (the orbit of the current values), not where the
  // last frame left it: a camera swung since then would otherwise be placed where nothing looked.
  const eng::Vec3 dir = eng::math::Euler(_currTilt, _currRotation, 0) * eng::Vec3{0, 0, -1};
  const float length = std::max(Distance, _currDistance);
  if (!(length > 0)) return;
  const auto own = [&](const eng::Transform* t) { return t && (t == &tt || tt.IsChildOf(*t)); };
  const eng::LayerMask mask = ~CollisionIgnoreLayerMask;
  const float nearRadius = NearPlaneRadius();
  // A sweep that starts inside a solid does not see it, so the sphere starts as large as the space
  // around the target allows: halved while it overlaps something, never below what the near plane
  // needs. When even that overlaps (the target pressed against a slab), a ray finds the surface.
  float radius = std::max(CameraRadius, nearRadius);
  const auto overlaps = [&](float r) {
    for (eng::Collider* c : eng::Physics::OverlapSphere(from, r, mask)) {
      if (!own(&c->GetTransform())) return true;
    }
    return false;
  };
  bool sweep = radius > 0 && !overlaps(radius);
  while (!sweep && radius > nearRadius) {
    radius = std::max(radius * 0.5f, nearRadius);
    sweep = radius > 0 && !overlaps(radius);
  }
  // The target's own colliders (and those of the body carrying it) never block: when the test
  // meets one first, it runs again without that collider's layer.
  eng::LayerMask m = mask;
  for (int attempt = 0; attempt < 3; ++attempt) {
    eng::RaycastHit hit;
    const bool found = sweep ? eng::Physics::SphereCast(from, radius, dir, hit, length, m)
                             : eng::Physics::Raycast(from, dir, hit, length, m);
    if (!found) return;
    const eng::Transform* hitTr = hit.GetTransform();
    if (!hitTr) return;
    if (!own(hitTr)) {
      // A ray's hit is on the surface itself: the eye stays the near plane's size in front of it.
      _currDistance = std::max(0.0f, hit.distance - kWallGap - (sweep ? 0 : nearRadius));
      return;
    }
    m &= ~(1u << hitTr->GetObject().Layer());
  }
}

void OrbitCam::Place() {
  const eng::SceneObject* target = Target.Get();
  if (!target) return;
  eng::Quat rot = eng::math::Euler(_currTilt, _currRotation, 0);
  eng::Transform& tr = GetTransform();
  tr.SetRotation(rot);
  tr.SetPosition(target->GetTransform().Position() + rot * eng::Vec3{0, 0, -_currDistance});
  if (eng::Camera* cam = GetObject().GetComponent<eng::Camera>();
      cam && cam->projection == eng::Projection::Orthographic) {
    cam->orthographicSize = _currDistance;
  }
}
