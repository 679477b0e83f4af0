// Material fields and the texture file cache.
#include "engine/render/Material.h"

#include <stb_image.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Content.h"

namespace eng {

// Reads texture paths from scene data, registers the material's fields and finds the picture a
// material samples. Set checks that a named file exists but does not decode it; that waits until
// ResolveImage calls Textures::Load, which keeps both pictures and failures in one cache shared by
// the whole program.
std::string FieldTraits<TexturePath>::Set(TexturePath& t, const Json& j, const RefResolver*) {
  // Null clears the path, and so does an empty string further down; neither counts as an error.
  if (j.is_null()) {
    t.path.clear();
    return {};
  }
  if (!j.is_string()) return "expected a texture path under content/";
  std::string p = j.get<std::string>();
  // The check precedes the assignment, so a rejected path leaves the previous one in place.
  if (!p.empty() && !Content::Exists(p)) return "no texture file \"" + p + "\" under the content folder";
  t.path = p;
  return {};
}

KW_REGISTER(Material, "Material") {
  // These strings are the names of the patterns in data; a value added to SurfacePattern needs a
  // row here as well.
  EnumNames<SurfacePattern>::Register({{SurfacePattern::None, "None"},
                                       {SurfacePattern::Wood, "Wood"},
                                       {SurfacePattern::Tile, "Tile"},
                                       {SurfacePattern::Brick, "Brick"},
                                       {SurfacePattern::Grass, "Grass"},
                                       {SurfacePattern::Asphalt, "Asphalt"},
                                       {SurfacePattern::Linoleum, "Linoleum"},
                                       {SurfacePattern::Concrete, "Concrete"},
                                       {SurfacePattern::Water, "Water"},
                                       {SurfacePattern::RoofTile, "RoofTile"},
                                       {SurfacePattern::Plaster, "Plaster"},
                                       {SurfacePattern::Dirt, "Dirt"}});
  t.Field("color", &Material::color)
      .Field("texture", &Material::texture)
      .Field("lit", &Material::lit)
      .Field("transparent", &Material::transparent)
      .Field("outline", &Material::outline)
      .Field("outlineColor", &Material::outlineColor)
      .Field("outlineWidth", &Material::outlineWidth)
      .Field("doubleSided", &Material::doubleSided)
      .Field("pattern", &Material::pattern)
      .Field("emission", &Material::emission)
      .Field("emissionAtNight", &Material::emissionAtNight);
}

std::shared_ptr<const Image> Material::ResolveImage() const {
  if (image) return image;
  if (texture.path.empty()) return nullptr;
  return Textures::Load(texture.path);
}

namespace {
struct TextureCache {
  std::map<std::string, std::shared_ptr<const Image>> loaded;
  std::set<std::string> failed;
};
TextureCache& Cache() {
  static TextureCache c;
  return c;
}
}  // namespace

// Looks among the loaded pictures, then among the failures, and only then reads the disk. The key
// is the path exactly as given, so two spellings of one file are loaded separately.
std::shared_ptr<const Image> Textures::Load(const std::string& contentPath) {
  TextureCache& c = Cache();
  if (auto it = c.loaded.find(contentPath); it != c.loaded.end()) return it->second;
  if (c.failed.count(contentPath)) return nullptr;
  std::string file = Content::Path(contentPath).string();
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds, which is why the copy below
  // takes w * h * 4 bytes; n receives the file's own channel count.
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) {
    // A file that failed is not tried again until ClearCache, which keeps the error from being
    // logged on each request.
    c.failed.insert(contentPath);
    Log::Error("texture \"" + contentPath + "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
    return nullptr;
  }
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  img->rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  c.loaded[contentPath] = img;
  return img;
}

// Pictures still held through a shared_ptr elsewhere stay alive; the next Load of their path reads
// the file anew.
void Textures::ClearCache() {
  Cache().loaded.clear();
  Cache().failed.clear();
}

}  // namespace eng
