// Material slots of a figure and the composed face picture.
#include "game/appearance/FigureMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// Turns a colour into an exact 32-bit key with eight bits per channel, so tints that round to the
// same bytes share a cache entry. Clamping comes first, so a channel cannot spill into its
// neighbour: {1, 0.5, 0, 1} gives 255, 128, 0, 255, that is 0xFF8000FF.
std::uint32_t Pack(eng::Color c) {
  auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return q(c.r) << 24 | q(c.g) << 16 | q(c.b) << 8 | q(c.a);
}

/// The face picture tinted for one skin and eye colour. Figures dressed alike share one picture
/// (and one GPU copy); entries go when no figure shows them any more. Main thread only.
std::shared_ptr<const eng::Image> Composed(const std::shared_ptr<const eng::Image>& src, eng::Color skin,
                                           eng::Color eye) {
  struct Entry {
    // Weak on both sides, so the cache keeps no picture alive; the owners are the figures'
    // m_composed lists and the materials showing it.
    std::weak_ptr<const eng::Image> source, picture;
    std::uint32_t skin, eye;
  };
  static std::vector<Entry> cache;
  const std::uint32_t ks = Pack(skin), ke = Pack(eye);
  for (const Entry& e : cache) {
    // Comparing through lock() means an expired source yields null and cannot match, even if a new
    // image was allocated at the old address. ComposeFace only passes a non-null src.
    if (e.skin != ks || e.eye != ke || e.source.lock() != src) continue;
    if (auto p = e.picture.lock()) return p;
  }
  // Dead entries are swept only on a miss, just before the list grows, so a hit pays for the
  // search alone.
  std::erase_if(cache, [](const Entry& e) { return e.picture.expired() || e.source.expired(); });
  // Works on a copy, because the source is shared and is needed untouched for other tints.
  auto img = std::make_shared<eng::Image>(*src);
  for (std::size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
    std::uint8_t& a = img->rgba[i + 3];
    // Alpha serves here as a marker, not as transparency; pixels with other alpha values are
    // copied as they are.
    const eng::Color* tint = a == 253 ? &skin : a == 254 ? &eye : nullptr;
    if (!tint) continue;
    // The product is truncated: red 200 under a tint of 0.5 becomes 100. With the tint clamped to
    // 0..1 the result stays within a byte.
    img->rgba[i] = static_cast<std::uint8_t>(img->rgba[i] * std::clamp(tint->r, 0.0f, 1.0f));
    img->rgba[i + 1] = static_cast<std::uint8_t>(img->rgba[i + 1] * std::clamp(tint->g, 0.0f, 1.0f));
    img->rgba[i + 2] = static_cast<std::uint8_t>(img->rgba[i + 2] * std::clamp(tint->b, 0.0f, 1.0f));
    // The marker is replaced by full opacity, so tinted pixels do not keep their slightly lower
    // alpha.
    a = 255;
  }
  img->Touch();
  std::shared_ptr<const eng::Image> out = std::move(img);
  cache.push_back({src, out, ks, ke});
  return out;
}
}  // namespace

// Only grows: a smaller n is ignored, so existing slots keep their index and look. New slots start
// with the defaults of Slot.
void FigureMesh::Resize(int n) {
  if (n > SlotCount()) m_slots.resize(static_cast<std::size_t>(n));
}

// Slots up to the given one are created as needed: slot 4 on an empty mesh makes slots 0 to 4. A
// negative slot is ignored.
void FigureMesh::AddRenderer(int slot, eng::MeshRenderer& renderer) {
  if (slot < 0) return;
  Resize(slot + 1);
  m_slots[static_cast<std::size_t>(slot)].renderers.emplace_back(&renderer);
  ApplySlot(slot);
}

std::vector<eng::MeshRenderer*> FigureMesh::Renderers() const {
  std::vector<eng::MeshRenderer*> out;
  for (const Slot& s : m_slots) {
    for (const auto& r : s.renderers) {
      // References that have become empty are skipped, so callers get no null pointers.
      if (r) out.push_back(r.Get());
    }
  }
  return out;
}

std::vector<eng::MeshRenderer*> FigureMesh::SlotRenderers(int slot) const {
  std::vector<eng::MeshRenderer*> out;
  if (slot < 0 || slot >= SlotCount()) return out;
  for (const auto& r : m_slots[static_cast<std::size_t>(slot)].renderers) {
    if (r) out.push_back(r.Get());
  }
  return out;
}

// White for a slot that does not exist is also the neutral tint: a figure without a skin or eye
// slot gets its face composed with those pixels' colours unchanged.
eng::Color FigureMesh::GetColor(int slot) const {
  return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<std::size_t>(slot)].color : eng::Color{1, 1, 1, 1};
}

void FigureMesh::SetColor(int slot, eng::Color c) {
  if (slot < 0 || slot >= SlotCount()) return;
  m_slots[static_cast<std::size_t>(slot)].color = c;
  ApplySlot(slot);
  if (slot == skinSlot || slot == eyeSlot) {
    // m_composed is keyed by texture alone, not by tint, so it must be emptied before composing;
    // otherwise the picture with the old skin or eye colour would be found again.
    m_composed.clear();
    ComposeFace();
  }
}

std::shared_ptr<const eng::Image> FigureMesh::GetTexture(int slot) const {
  return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<std::size_t>(slot)].texture : nullptr;
}

void FigureMesh::SetTexture(int slot, std::shared_ptr<const eng::Image> tex) {
  if (slot < 0 || slot >= SlotCount()) return;
  // Setting the texture already shown ends here, without touching the renderers.
  if (m_slots[static_cast<std::size_t>(slot)].texture == tex) return;
  m_slots[static_cast<std::size_t>(slot)].texture = std::move(tex);
  ApplySlot(slot);
}

bool FigureMesh::HasOutline(int slot) const {
  return slot >= 0 && slot < SlotCount() && m_slots[static_cast<std::size_t>(slot)].hasOutline;
}

float FigureMesh::GetOutline(int slot) const {
  return HasOutline(slot) ? m_slots[static_cast<std::size_t>(slot)].outline : 0.0f;
}

// The stored strength survives losing the property, so giving it back restores the former outline.
// In between, SetOutline is ignored.
void FigureMesh::SetHasOutline(int slot, bool has) {
  if (slot < 0 || slot >= SlotCount()) return;
  m_slots[static_cast<std::size_t>(slot)].hasOutline = has;
  ApplySlot(slot);
}

void FigureMesh::SetOutline(int slot, float value) {
  if (!HasOutline(slot)) return;
  m_slots[static_cast<std::size_t>(slot)].outline = value;
  ApplySlot(slot);
}

// Pushes the slot's stored look to its renderers. There is no range check here: callers must pass
// an existing slot.
void FigureMesh::ApplySlot(int slot) {
  Slot& s = m_slots[static_cast<std::size_t>(slot)];
  for (const auto& ref : s.renderers) {
    eng::MeshRenderer* r = ref.Get();
    if (!r) continue;
    eng::Material& m = r->material;
    m.outline = s.hasOutline && s.outline > 0;
    // 0.3 is the usual strength; the line is drawn that many times the material's base width.
    m.outlineWidth = 0.006f * std::max(s.outline, 0.0f) / 0.3f;
    if (slot == faceSlot) continue;  // the face is composed below, white so the picture shows as drawn
    m.color = s.color;
    m.image = s.texture;
  }
  // Called once after the loop, since ComposeFace itself serves all renderers of the face slot.
  if (slot == faceSlot) ComposeFace();
}

// Picks the picture in three steps: this figure's own list, then the cache shared by all figures,
// then a fresh composition. A face slot without a texture leaves the picture null, which clears
// the image on its renderers.
void FigureMesh::ComposeFace() {
  if (faceSlot < 0 || faceSlot >= SlotCount()) return;
  Slot& face = m_slots[static_cast<std::size_t>(faceSlot)];
  std::shared_ptr<const eng::Image> composed;
  for (auto& [src, out] : m_composed) {
    if (src == face.texture) composed = out;
  }
  if (face.texture && !composed) {
    composed = Composed(face.texture, GetColor(skinSlot), GetColor(eyeSlot));
    // Entries are in order of insertion, so a fifth texture drops the one composed first. These
    // entries own their pictures and so keep the shared cache's weak ones valid.
    if (m_composed.size() >= 4) m_composed.erase(m_composed.begin());
    m_composed.emplace_back(face.texture, composed);
  }
  for (const auto& ref : face.renderers) {
    if (eng::MeshRenderer* r = ref.Get()) {
      r->material.color = face.color;
      r->material.image = composed;
    }
  }
}

KW_REGISTER_COMPONENT(FigureMesh, "FigureMesh") {
  t.Field("faceSlot", &FigureMesh::faceSlot);
  t.Field("skinSlot", &FigureMesh::skinSlot);
  t.Field("eyeSlot", &FigureMesh::eyeSlot);
}
