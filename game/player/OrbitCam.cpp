// The follow camera's orbit, follow-behind and pull-in.
#include "game/player/OrbitCam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavSystem.h"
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

void OrbitCam::CheckBlocking() {
  const eng::SceneObject* target = Target.Get();
  if (!target) return;
  if (AutoSetIgnoreLayers && CollisionIgnoreLayerMask == 0) CollisionIgnoreLayerMask = 1u << target->Layer();
  const eng::Transform& tt = target->GetTransform();
  eng::Vec3 from = tt.Position();
  eng::Vec3 dir = eng::math::Normalized(GetTransform().Position() - from);
  if (dir == eng::Vec3{0, 0, 0}) return;
  // The target's own colliders (and those of the body carrying it) never block: when the sweep
  // meets one first, it is swept again without that collider's layer.
  eng::LayerMask mask = ~CollisionIgnoreLayerMask;
  for (int attempt = 0; attempt < 3; ++attempt) {
    eng::RaycastHit hit;
    if (!eng::Physics::SphereCast(from, CameraRadius, dir, hit, Distance, mask)) return;
    const eng::Transform* hitTr = hit.GetTransform();
    if (hitTr && hitTr != &tt && !tt.IsChildOf(*hitTr)) {
      _currDistance = hit.distance - kWallGap;
      return;
    }
    if (!hitTr) return;
    mask &= ~(1u << hitTr->GetObject().Layer());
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
