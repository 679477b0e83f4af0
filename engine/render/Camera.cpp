// Camera projection and point conversions.
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"

namespace eng {
namespace {
// Turns a camera's fields and transform into view and projection matrices, and converts points
// between world, viewport and screen space. The screen conversions go through the viewport ones,
// which combine Aspect, ProjectionMatrix and ViewMatrix. They all assume the size held in the two
// values below, so SetScreenSize has to run first whenever the drawn area changes. Enabled cameras
// sit in the scene's RenderScene list, which Main searches. The directional light is separate: it
// copies its state into the static RenderSettings.
int g_screenWidth = 1280;
int g_screenHeight = 720;
}  // namespace

KW_REGISTER_COMPONENT(Camera, "Camera") {
  EnumNames<Projection>::Register(
      {{Projection::Perspective, "Perspective"}, {Projection::Orthographic, "Orthographic"}});
  EnumNames<ClearMode>::Register({{ClearMode::Sky, "Sky"},
                                  {ClearMode::Color, "Color"},
                                  {ClearMode::DepthOnly, "DepthOnly"},
                                  {ClearMode::Nothing, "Nothing"}});
  t.Field("projection", &Camera::projection)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearMode", &Camera::clearMode)
      .Field("clearColor", &Camera::clearColor)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("targetWidth", &Camera::targetWidth)
      .Field("targetHeight", &Camera::targetHeight)
      .Field("useOcclusionCulling", &Camera::useOcclusionCulling)
      .Field("rect", &Camera::rect)
      .Field("layerCullDistances", &Camera::layerCullDistances);
}

void Camera::OnEnable() { RenderScene::Add(RenderScene::Of(*this).cameras, this); }
void Camera::OnDisable() {
  // Find may give null, and then there is no list to leave.
  if (RenderScene* s = RenderScene::Find(*this)) RenderScene::Remove(s->cameras, this);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The scale is fixed at 1, so a scaled object or parent does not stretch the view.
  Mat4 worldToCamera = glm::inverse(math::TRS(t.Position(), t.Rotation(), Vec3{1, 1, 1}));
  // The one flip between the frames: the world's forward +Z becomes OpenGL's -Z.
  return glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * worldToCamera;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // Keeps the planes apart and in front of the eye: near 0 and far 0 become 0.0001 and 0.0011, so
  // the matrix does not divide by zero.
  float n = std::max(nearClip, 1e-4f);
  float f = std::max(farClip, n + 1e-3f);
  if (aspect <= 0) aspect = 1;
  if (projection == Projection::Orthographic) {
    // Half the height; size 5 at aspect 2 spans -10..10 across and -5..5 up.
    float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

Vec4 Camera::PixelRect(int width, int height) const {
  float x = std::clamp(rect.x, 0.0f, 1.0f), y = std::clamp(rect.y, 0.0f, 1.0f);
  // Width and height are cut to what x and y leave. A rect of {0.5, 0, 1, 1} on 1280 x 720 gives
  // {640, 0, 640, 720}.
  float w = std::clamp(rect.z, 0.0f, 1.0f - x), h = std::clamp(rect.w, 0.0f, 1.0f - y);
  return {x * width, y * height, w * width, h * height};
}

float Camera::Aspect() const {
  Vec4 r = PixelRect(g_screenWidth, g_screenHeight);
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 clip = ProjectionMatrix(Aspect()) * ViewMatrix() * Vec4(world, 1);
  const Transform& t = GetTransform();
  float ahead = glm::dot(world - t.Position(), t.Forward());
  // In perspective clip.w is the distance ahead, so it vanishes in the camera's own plane; the
  // viewport centre is returned instead of dividing by it.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, ahead};
  Vec3 ndc = Vec3(clip) / clip.w;
  // Y is flipped because OpenGL's points up: ndc y 1 becomes 0, the top edge. Behind a perspective
  // camera x and y come out mirrored, so check z before using them.
  return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, ahead};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec4 r = PixelRect(g_screenWidth, g_screenHeight);
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  Mat4 inv = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
  Vec2 ndc{viewport.x * 2 - 1, 1 - viewport.y * 2};
  // Unprojects the same point on the near plane (-1) and the far plane (1). The ray therefore
  // starts on the near plane, not at the camera, and this holds for orthographic views too.
  Vec4 a = inv * Vec4(ndc, -1, 1);
  Vec4 b = inv * Vec4(ndc, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  Ray r;
  r.origin = pa;
  r.direction = math::Normalized(pb - pa);
  return r;
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
  Vec4 r = PixelRect(g_screenWidth, g_screenHeight);
  // Undoes the last step of WorldToScreenPoint; an empty rect falls back to the centre.
  Vec2 v{r.z > 0 ? (pixels.x - r.x) / r.z : 0.5f, r.w > 0 ? (pixels.y - r.y) / r.w : 0.5f};
  return ViewportPointToRay(v);
}

Camera* Camera::Main() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  auto* scene = w->GetSystem<RenderScene>();
  if (!scene) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : scene->cameras) {
    // A camera drawing a preview into a texture is never the game's view.
    if (!c->IsActiveAndEnabled() || !c->targetTexture.empty()) continue;
    if (c->GetObject().CompareTag("MainCamera")) return c;
    // The strict comparison keeps the earlier camera in the list when depths are equal.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

void Camera::SetScreenSize(int width, int height) {
  g_screenWidth = std::max(1, width);
  g_screenHeight = std::max(1, height);
}
int Camera::ScreenWidth() { return g_screenWidth; }
int Camera::ScreenHeight() { return g_screenHeight; }

KW_REGISTER_COMPONENT(DirectionalLight, "DirectionalLight") {
  t.Field("color", &DirectionalLight::color).Field("intensity", &DirectionalLight::intensity);
}

void DirectionalLight::Apply() {
  // These settings are shared, so with several enabled lights the last one applied wins.
  RenderSettings::sunDirection = GetTransform().Forward();
  RenderSettings::sunColor = color;
  RenderSettings::sunIntensity = intensity;
}

}  // namespace eng
