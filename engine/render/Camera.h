// Cameras: the view into the world, its projection and the conversions between world, viewport
// and screen points. The conversion from the world's left-handed frame to OpenGL's happens here.
#pragma once

#include <array>
#include <string>

#include "engine/core/Reflect.h"

namespace eng {

enum class Projection { Perspective, Orthographic };
enum class ClearMode { Sky, Color, DepthOnly, Nothing };

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  KW_COMPONENT(Camera, Component)
 public:
  Projection projection = Projection::Perspective;
  float fieldOfView = 60;      ///< vertical, degrees
  float orthographicSize = 5;  ///< half the view height in metres
  float nearClip = 0.1f;
  float farClip = 1000;
  ClearMode clearMode = ClearMode::Sky;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  /// Cameras draw in rising order; a later one draws over an earlier one.
  int depth = 0;
  /// Layers drawn, one bit per layer; every layer by default.
  int cullingMask = -1;
  /// Skips objects hidden behind others in the previous frame's picture.
  bool useOcclusionCulling = true;
  /// Part of the screen drawn into: x, y from the top left, width, height, all 0..1.
  Vec4 rect{0, 0, 1, 1};
  /// Empty draws on the screen. Otherwise the camera draws into the render target of that name
  /// (shown by interface images with the texture "rt:NAME"), at targetWidth x targetHeight, before
  /// the screen's cameras draw.
  std::string targetTexture;
  int targetWidth = 512;
  int targetHeight = 512;
  /// Per layer, the distance beyond which its objects are not drawn; 0 uses the far clip.
  std::array<float, 32> layerCullDistances{};

  /// Objects on this layer are drawn only by cameras with a target texture: a preview stage
  /// (a model on a turntable) never shows in the game's own view.
  static constexpr int kPreviewLayer = 30;
  /// The layers this camera draws: its culling mask, without the preview layer on the screen.
  unsigned DrawnLayers() const {
    unsigned mask = static_cast<unsigned>(cullingMask);
    if (targetTexture.empty()) mask &= ~(1u << kPreviewLayer);
    return mask;
  }

  void OnEnable() override;
  void OnDisable() override;

  /// World to OpenGL eye space (OpenGL looks down -Z; the world's forward is +Z).
  Mat4 ViewMatrix() const;
  /// OpenGL clip space for a viewport of `aspect` = width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  /// Aspect of this camera's part of the current screen.
  float Aspect() const;

  /// x, y in 0..1 across the camera's viewport from its top left; z the distance in front of
  /// the camera along its forward (negative behind it).
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  /// Pixels of the screen from its top left; z as above.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
  Ray ScreenPointToRay(const Vec2& pixels) const;

  /// The enabled camera tagged "MainCamera", else the enabled camera of lowest depth; null when
  /// there is none. Cameras with a target texture (previews) are left out.
  static Camera* Main();
  /// Size in pixels of what the cameras draw into: the window, or the offscreen picture.
  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();

  /// Viewport of this camera in pixels of a target of `width` x `height`, origin top left.
  Vec4 PixelRect(int width, int height) const;
};

/// A directional light: while enabled it sets the sun of RenderSettings from its own forward,
/// colour and intensity each frame.
class DirectionalLight : public Component {
  KW_COMPONENT(DirectionalLight, Component)
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;
  void OnEnable() override { Apply(); }
  void OnLateFrame() override { Apply(); }
  void Apply();
};

}  // namespace eng
