// Graphic, Image and the texture cache.
#include "engine/ui/Graphic.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

// Supplies the tinted rectangles of the interface and finds their pictures by name. When an Image
// is asked to populate, it resolves its texture name, combines its colours and sends one quad, or
// up to nine when sliced, to the sink. Lookups go to render targets, drawn builtin shapes,
// registered makers or content files, in that order. Results other than render targets are cached
// for the run, failures included, so a maker has to be registered before the first lookup of a
// name it serves.
KW_REGISTER_COMPONENT(Graphic, "Graphic") {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

// GetRect dereferences the RectTransform without a check, so the one ensured here must stay on the
// object.
void Graphic::OnCreate() {
  if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
  UiSystem::Of(GetObject().GetWorld());
}

RectTransform& Graphic::GetRect() const { return *GetObject().GetComponent<RectTransform>(); }

// The factors multiply: alphas of 0.8 in `color` and 0.5 in the tint with an `alpha` of 0.5 give
// 0.2.
Color Graphic::DrawColor(float alpha) const {
  return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a * alpha};
}

KW_REGISTER_COMPONENT(Image, "Image") {
  EnumNames<ImageType>::Register({{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}});
  t.Field("texture", &Image::texture);
  t.Field("imageType", &Image::imageType);
  t.Field("border", &Image::border);
}

const eng::Image* Image::Texture() {
  // A failed lookup is remembered as null, so the error is logged once per change of name and not
  // at each draw. `m_resolved` forces the first lookup, when the names may already be equal.
  if (!m_resolved || m_loaded != texture) {
    m_loaded = texture;
    m_resolved = true;
    m_texture = nullptr;
    if (!texture.empty()) {
      std::string err;
      m_texture = FindTexture(texture, &err);
      if (!m_texture) Log::Error("Image " + GetObject().Path() + ": " + err);
    }
  }
  return m_texture;
}

void Image::Populate(QuadSink& sink, float alpha, float) {
  const eng::Image* tex = Texture();
  Color c = DrawColor(alpha);
  const ui::Rect& r = GetRect().LocalRect();
  if (tex && tex->renderTarget) {
    // A camera's picture has its rows bottom to top.
    sink.Quad(r.min, r.max, {0, 1}, {1, 0}, c, tex);
    return;
  }
  if (imageType == ImageType::Simple || !tex) {
    sink.Quad(r.min, r.max, {0, 0}, {1, 1}, c, tex);
    return;
  }
  Vec4 b = border;
  // A border left at zero still slices the builtins that have one. For other textures the outer
  // strips are then empty and the middle quad covers everything.
  if (b == Vec4(0, 0, 0, 0)) b = BuiltinBorder(texture);
  // Borders keep their pixel size but never overlap when the rectangle is smaller than them.
  float w = r.Width(), h = r.Height();
  // Borders of 16 and 16 in a width of 20 give 0.625, so both shrink to 10 and the middle column
  // vanishes. The texture coordinates stay unscaled, so corners are squeezed, not cropped.
  float kx = (b.x + b.z) > w && (b.x + b.z) > 0 ? w / (b.x + b.z) : 1.0f;
  float ky = (b.y + b.w) > h && (b.y + b.w) > 0 ? h / (b.y + b.w) : 1.0f;
  float xs[4] = {r.min.x, r.min.x + b.x * kx, r.max.x - b.z * kx, r.max.x};
  float ys[4] = {r.min.y, r.min.y + b.y * ky, r.max.y - b.w * ky, r.max.y};
  float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  float us[4] = {0, b.x / tw, 1 - b.z / tw, 1};
  // Texture v runs from the top row down, canvas y from the bottom up.
  float vs[4] = {1, 1 - b.y / th, b.w / th, 0};
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
      // The smaller v comes first and belongs to the strip's upper edge, hence iy + 1 before iy.
      sink.Quad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy + 1]}, {us[ix + 1], vs[iy]}, c, tex);
    }
  }
}

namespace {

// A ramp one pixel wide that smooths edges: 0.5 on the edge itself, 1 from half a pixel inside, 0
// from half a pixel outside.
float Coverage(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

std::map<std::string, std::function<std::unique_ptr<eng::Image>(const std::string&)>>& Makers() {
  // A function-local static exists on first use, so makers can be registered even from static
  // initialisers elsewhere.
  static std::map<std::string, std::function<std::unique_ptr<eng::Image>(const std::string&)>> makers;
  return makers;
}

std::unique_ptr<eng::Image> MakeBuiltin(const std::string& name) {
  if (name == "circle" || name == "ring") {
    const int n = 128;
    auto img = std::make_unique<eng::Image>(n, n, Color{1, 1, 1, 0});
    float rad = n / 2.0f;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float d = std::hypot(x + 0.5f - rad, y + 0.5f - rad);
        // The radius is 63 of 64, which leaves a clear margin at the picture's edge; the ring also
        // cuts away everything nearer than 54.
        float a = Coverage(rad - 1 - d);
        if (name == "ring") a = std::min(a, Coverage(d - (rad - 10)));
        img->SetPixel(x, y, {1, 1, 1, a});
      }
    }
    return img;
  }
  if (name == "rounded") {
    const int n = 48;
    const float radius = 16;
    auto img = std::make_unique<eng::Image>(n, n, Color{1, 1, 1, 0});
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        // The nearest point of the inner square from 16 to 32; the distance to it is 0 in the
        // middle and rounds the corners. The radius matches the 16 in BuiltinBorder, so change
        // both together.
        float cx = std::clamp(px, radius, n - radius), cy = std::clamp(py, radius, n - radius);
        float d = std::hypot(px - cx, py - cy);
        img->SetPixel(x, y, {1, 1, 1, Coverage(radius - d)});
      }
    }
    return img;
  }
  if (name == "outline") {
    // A rounded frame 4 pixels wide, for the focus frame; sliced at 24.
    const int n = 64;
    const float radius = 20, stroke = 4;
    auto img = std::make_unique<eng::Image>(n, n, Color{1, 1, 1, 0});
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float qx = std::abs(x + 0.5f - n / 2.0f) - (n / 2.0f - radius);
        float qy = std::abs(y + 0.5f - n / 2.0f) - (n / 2.0f - radius);
        // Signed distance to the rounded square, negative inside. At mid height pixel 3 gets -3.5
        // and is opaque, while pixel 4 gets -4.5 and is clear.
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
        img->SetPixel(x, y, {1, 1, 1, std::min(Coverage(-outside), Coverage(outside + stroke))});
      }
    }
    return img;
  }
  if (name == "gradient") {
    const int n = 64;
    auto img = std::make_unique<eng::Image>(4, n);
    for (int y = 0; y < n; ++y) {
      // Brightness falls from 1 in the top row to 0.65 in the last.
      float v = 1.0f - 0.35f * static_cast<float>(y) / (n - 1);
      for (int x = 0; x < 4; ++x) img->SetPixel(x, y, {v, v, v, 1});
    }
    return img;
  }
  return nullptr;
}

std::unique_ptr<eng::Image> LoadFile(const std::string& relative, std::string* error) {
  if (!Content::Exists(relative)) {
    if (error) *error = "texture \"" + relative + "\" is not under content/";
    return nullptr;
  }
  std::string file = Content::Path(relative).string();
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, so the copy below can count four bytes per
  // pixel; `n` receives the file's own channel count.
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) {
    if (error) *error = "texture \"" + relative + "\" cannot be read: " + stbi_failure_reason();
    return nullptr;
  }
  auto img = std::make_unique<eng::Image>();
  img->width = w;
  img->height = h;
  img->rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  return img;
}

}  // namespace

// The prefix is given without its colon. Registering it again replaces the maker, but pictures
// already cached stay. "rt" and "builtin" are tested earlier and do not reach a maker.
void RegisterTextureMaker(const std::string& prefix,
                          std::function<std::unique_ptr<eng::Image>(const std::string&)> maker) {
  Makers()[prefix] = std::move(maker);
}

Vec4 BuiltinBorder(const std::string& name) {
  if (name == "builtin:rounded") return {16, 16, 16, 16};
  if (name == "builtin:outline") return {24, 24, 24, 24};
  return {0, 0, 0, 0};
}

// Returned pointers to cached pictures stay valid for the run, since entries are not erased and
// each image has its own allocation.
const eng::Image* FindTexture(const std::string& name, std::string* error) {
  static std::map<std::string, std::unique_ptr<eng::Image>> cache;
  if (auto it = cache.find(name); it != cache.end()) {
    if (!it->second && error) *error = "texture \"" + name + "\" could not be loaded earlier";
    return it->second.get();
  }
  std::unique_ptr<eng::Image> img;
  if (name.rfind("rt:", 0) == 0) {
    // Render targets are not cached here: they live for the run under their own name.
    if (name.size() > 3) return &eng::RenderTargetImage(name.substr(3));
    if (error) *error = "texture \"rt:\" names no render target";
    return nullptr;
  }
  const auto colon = name.find(':');
  // Splits at the first colon: "a:b:c" looks for maker "a" and hands it "b:c". An unknown prefix
  // falls through to the file lookup.
  const auto maker = colon == std::string::npos ? Makers().end() : Makers().find(name.substr(0, colon));
  if (name.rfind("builtin:", 0) == 0) {
    img = MakeBuiltin(name.substr(8));
    if (!img && error)
      *error = "no builtin texture \"" + name.substr(8) + "\" (circle, ring, rounded, outline, gradient)";
  } else if (maker != Makers().end()) {
    img = maker->second(name.substr(colon + 1));
    if (!img && error) *error = "no texture \"" + name + "\"";
  } else {
    img = LoadFile(name, error);
  }
  // Null is stored as well, so a missing file is not tried again.
  return (cache[name] = std::move(img)).get();
}

}  // namespace eng::ui
