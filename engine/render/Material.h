// How a surface looks: colour, texture, lighting, transparency and outline.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Reflect.h"

namespace eng {

/// A texture file under content/ ("Textures/brick.png"), checked when a scene names it.
struct TexturePath {
  std::string path;
  bool operator==(const TexturePath&) const = default;
};

template <>
struct FieldTraits<TexturePath> {
  static const char* Name() { return "texture"; }
  static Json Get(const TexturePath& t) { return t.path; }
  /// Fails for a file that does not exist under the content folder.
  static std::string Set(TexturePath& t, const Json& j, const RefResolver*);
};

/// A surface pattern worked out by the shader from the world position, so that large surfaces get
/// their grain, joints and blades without any picture, and static meshes of one pattern still
/// share a batch. The material's colour is the pattern's base colour.
enum class SurfacePattern {
  None,
  Wood,
  Tile,
  Brick,
  Grass,
  Asphalt,
  Linoleum,
  Concrete,
  Water,
  RoofTile,
  Plaster,
  Dirt
};

class Material {
  KW_RECORD(Material)
 public:
  Color color{1, 1, 1, 1};
  /// A file under content/; `image`, when set by code, wins over it.
  TexturePath texture;
  std::shared_ptr<const Image> image;
  bool lit = true;  ///< false: the colour as it is, no sun, ambient or shadow
  /// Blended by the colour's alpha and drawn after the opaque surfaces, back to front.
  bool transparent = false;
  /// Drawn with an outline while the global outline switch (RenderSettings.outline) is on.
  bool outline = false;
  Color outlineColor{0.05f, 0.05f, 0.05f, 1};
  float outlineWidth = 0.02f;  ///< metres
  bool doubleSided = false;
  SurfacePattern pattern = SurfacePattern::None;
  /// Light the surface gives off itself, added after lighting (lamp heads, lit windows).
  Color emission{0, 0, 0, 1};
  /// The emission shows only as the night falls (RenderSettings.nightLights), not by day.
  bool emissionAtNight = false;

  /// The picture to sample: `image`, else the texture file (loaded once), else null.
  std::shared_ptr<const Image> ResolveImage() const;
};

/// Loads PNG, JPEG, TGA and BMP files under content/, each once per run.
class Textures {
 public:
  /// Null (the reason logged once) when the file is missing or not a picture.
  static std::shared_ptr<const Image> Load(const std::string& contentPath);
  static void ClearCache();
};

}  // namespace eng
