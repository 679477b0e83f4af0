// Things an interface element draws: the Graphic base (colour, tint, raycast target) and Image
// (a plain, procedural or file texture, simple or sliced).
#pragma once

#include <functional>
#include <memory>

#include <string>

#include "engine/core/Image.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

/// Receives quads in the element's own frame (canvas units, y up, pivot at the origin).
/// Texture coordinates have (0, 0) at the top left of the texture, as its rows are stored.
class QuadSink {
 public:
  virtual ~QuadSink() = default;
  /// `min` is the bottom-left corner, `max` the top-right; `uvMin` is the top-left texel.
  virtual void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, const eng::Image* texture) = 0;
};

class Graphic : public Component {
  KW_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  /// Whether pointers hit this graphic (and so the element and its ancestors).
  bool raycastTarget = true;

  void OnCreate() override;
  RectTransform& GetRect() const;
  /// Multiplies the colour at drawing time; selectables show their state through it.
  void SetTint(Color tint) { m_tint = tint; }
  Color Tint() const { return m_tint; }
  /// Emits the graphic's quads; `alpha` is the canvas groups' combined alpha and `pixelsPerUnit`
  /// the canvas scale (text rasterises at it).
  virtual void Populate(QuadSink& sink, float alpha, float pixelsPerUnit) = 0;

 protected:
  Color DrawColor(float alpha) const;

 private:
  Color m_tint{1, 1, 1, 1};
};

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
  KW_COMPONENT(Image, Graphic)
 public:
  /// Empty: plain colour. "builtin:NAME": a texture the game makes (circle, ring, rounded,
  /// outline, gradient). "rt:NAME": what a camera with that targetTexture draws (a preview). Otherwise
  /// a picture file under content/ ("UI/button.png").
  std::string texture;
  ImageType imageType = ImageType::Simple;
  /// Sliced borders in texture pixels: left, bottom, right, top; they keep their size while the
  /// middle stretches. Zero takes the builtin texture's own border.
  Vec4 border{0, 0, 0, 0};

  void Populate(QuadSink& sink, float alpha, float pixelsPerUnit) override;
  /// The texture in use, or null for plain colour (also when the file could not be read).
  const eng::Image* Texture();

 private:
  std::string m_loaded;
  const eng::Image* m_texture = nullptr;
  bool m_resolved = false;
};

/// Textures by name as Image resolves them: builtins are made once, files read once. Null with
/// `error` set when the name is unknown or the file unreadable.
const eng::Image* FindTexture(const std::string& name, std::string* error);
/// A builtin's natural slice border (left, bottom, right, top), zero for most.
Vec4 BuiltinBorder(const std::string& name);
/// Pictures the game draws itself: a texture name "PREFIX:REST" is made by `maker(REST)` the first
/// time it is asked for (and kept), before any file is looked for. A maker that gives null makes
/// the name unknown. Registering a prefix again replaces its maker for names not yet made.
void RegisterTextureMaker(const std::string& prefix,
                          std::function<std::unique_ptr<eng::Image>(const std::string&)> maker);

}  // namespace eng::ui
