// The OpenGL renderer. Every GL call of the game is in this module.
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Lines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SeeThroughEffect.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/TextLabel3D.h"

namespace eng {
namespace {

// Side of the square shadow map in texels. ShadowPass uses it for the viewport and for snapping,
// and UseStandard sends its inverse to the shaders, so one number keeps them in step. With a
// shadow distance of 80 m a texel covers 80 / 2048, about 0.039 m.
constexpr int kShadowSize = 2048;
// PickPointLights cuts its list to this length, so the arrays UseStandard uploads never run past
// it.
constexpr int kMaxPointLights = 12;  // as many as the standard program takes
constexpr float kBatchCell = 32;     // metres; static batches are split on this grid for culling
constexpr std::size_t kMaxFigureShadows = 24;

// The vertex format of meshes, static batches and the dynamic stream: 12 floats, 48 bytes, tightly
// packed. SetupStandardLayout describes the same fields to GL as attributes 0 to 3, so a field
// added here needs an attribute there and a value in ToGpu and PushVertex.
struct GpuVertex {
  float pos[3];
  float normal[3];
  float color[4];
  float uv[2];
};

/// A figure's vertex (see SkinnedMesh): the standard attributes, then bones, weights and part.
struct GpuSkinVertex {
  float pos[3];
  float normal[3];
  float color[4];
  float uv[2];
  // Bone numbers travel as floats, because SetupSkinLayout uses glVertexAttribPointer, which feeds
  // floating-point attributes; the same goes for the part number below.
  float bones[4];
  float weights[4];
  float part;
};

// Interface vertices carry no depth or normal. Init describes these three fields as attributes 0
// to 2 of the `ui` vertex array, and DrawUi fills them from the draw list.
struct UiGpuVertex {
  float pos[2];
  float uv[2];
  float color[4];
};

// Returns the shader's name, or 0 with `error` filled and the failed shader already deleted, so
// the caller has nothing to clean up. A driver log longer than the local buffer is cut short by
// GL, which still ends it with a null.
GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Compiles both stages and joins them. On failure it returns 0, `error` says which step went
// wrong, and whatever was created on the way is deleted again.
GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Still attached, the shaders are only marked for deletion here; GL frees them together with the
  // program, so no one has to remember their names.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// One set of uniform locations serves the standard, silhouette and skinned programs alike. A
// program that lacks a uniform gets location -1, which the glUniform calls ignore, so UseStandard
// can set the full list on each of them without asking which it has.
struct StdProgram {
  GLuint id = 0;
  GLint model, viewProj, normalMat, lightViewProj, outlineWidth, color, useTexture, tex, lit, toSun, sunColor, ambient,
      fog, fogColor, fogRange, camPos, shadows, shadowMap, shadowStrength, shadowTexel, shadowBias, shadowNormalOffset,
      pattern, emission, nightLights, emissionAtNight, pointCount, pointPos, pointColor, pointRange, bones, partColor,
      partFlags;
  // Call once the program has linked and `id` is set; the locations belong to that program object
  // and mean nothing for another one.
  void Resolve() {
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel"), viewProj = u("uViewProj"), normalMat = u("uNormalMat"), lightViewProj = u("uLightViewProj");
    outlineWidth = u("uOutlineWidth"), color = u("uColor"), useTexture = u("uUseTexture"), tex = u("uTex");
    lit = u("uLit"), toSun = u("uToSun"), sunColor = u("uSunColor"), ambient = u("uAmbient"), fog = u("uFog");
    fogColor = u("uFogColor"), fogRange = u("uFogRange"), camPos = u("uCamPos"), shadows = u("uShadows");
    shadowMap = u("uShadowMap"), shadowStrength = u("uShadowStrength"), shadowTexel = u("uShadowTexel");
    shadowBias = u("uShadowBias"), shadowNormalOffset = u("uShadowNormalOffset"), pattern = u("uPattern");
    emission = u("uEmission"), nightLights = u("uNightLights"), emissionAtNight = u("uEmissionAtNight");
    pointCount = u("uPointCount"), pointPos = u("uPointPos"), pointColor = u("uPointColor");
    pointRange = u("uPointRange");
    bones = u("uBones"), partColor = u("uPartColor"), partFlags = u("uPartFlags");
  }
};

// Plain GL names without a destructor, so copies share the same buffers and exactly one holder
// must call Release. `count` is the number of indices, not of vertices or triangles.
struct GpuBuffer {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  // Zeroing the names makes a second call do nothing, and lets callers test `vao` to see whether a
  // copy exists.
  void Release() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = vbo = ibo = 0;
    count = 0;
  }
};

// Writes into the vertex array bound at the moment and ties each attribute to the GL_ARRAY_BUFFER
// bound at the moment, so both must be bound before the call.
void SetupStandardLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
}

// Attributes 0 to 3 have the same numbers and meaning as in SetupStandardLayout; 4 to 6 add the
// bones, weights and part. The same binding rule holds: vertex array and vertex buffer first.
void SetupSkinLayout() {
  auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
  const GLsizei stride = sizeof(GpuSkinVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, uv)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, bones)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, weights)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, part)));
}

// Copies the merged figure into one vertex and one index buffer. The index buffer holds every
// range and detail level together; the passes pick a piece of it through a Span's first index and
// count.
GpuBuffer UploadSkin(const SkinnedMesh& skin) {
  std::vector<GpuSkinVertex> verts(skin.Vertices().size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const SkinnedMesh::Vertex& v = skin.Vertices()[i];
    verts[i] = {{v.position.x, v.position.y, v.position.z},
                {v.normal.x, v.normal.y, v.normal.z},
                {v.color.r, v.color.g, v.color.b, v.color.a},
                {v.uv.x, v.uv.y},
                {v.bones.x, v.bones.y, v.bones.z, v.bones.w},
                {v.weights.x, v.weights.y, v.weights.z, v.weights.w},
                v.part};
  }
  const auto& indices = skin.Indices();
  GpuBuffer b;
  glGenVertexArrays(1, &b.vao);
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuSkinVertex)), verts.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  SetupSkinLayout();
  // Unbinding the vertex array first matters because the index buffer binding is part of its
  // state: a later bind of another index buffer would otherwise replace this one's.
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(indices.size());
  return b;
}

// Fills in what a mesh leaves out: normals point up, colours are white, texture coordinates are
// zero. An array counts only if it is exactly as long as the positions, so 24 positions with 23
// colours come out all white rather than reading past the end.
std::vector<GpuVertex> ToGpu(const Mesh& m) {
  std::vector<GpuVertex> v(m.positions.size());
  bool n = m.normals.size() == m.positions.size(), c = m.colors.size() == m.positions.size(),
       t = m.uvs.size() == m.positions.size();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vec3& p = m.positions[i];
    Vec3 nn = n ? m.normals[i] : Vec3{0, 1, 0};
    Color cc = c ? m.colors[i] : Color{1, 1, 1, 1};
    Vec2 uv = t ? m.uvs[i] : Vec2{0, 0};
    v[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {cc.r, cc.g, cc.b, cc.a}, {uv.x, uv.y}};
  }
  return v;
}

// The caller owns the returned buffers and must Release them. The vertex array remembers the index
// buffer and the layout, so Draw later needs to bind nothing but `vao`.
GpuBuffer UploadStatic(const std::vector<GpuVertex>& verts, const std::vector<std::uint32_t>& indices) {
  GpuBuffer b;
  glGenVertexArrays(1, &b.vao);
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  SetupStandardLayout();
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(indices.size());
  return b;
}

// The half space dot(n, p) + d >= 0 is the inner side. `n` has unit length, so the left side is a
// signed distance in the units of the world.
struct Plane {
  Vec3 n;
  float d;
};

// Reads the six planes straight from a world-to-clip matrix. A point is inside when -w <= x <= w,
// which is row3 + row0 >= 0 and row3 - row0 >= 0, and likewise for y and z. With an identity
// matrix the first plane is (1, 0, 0, 1), that is x >= -1. ShadowPass uses it for the light's box
// as well as cameras for theirs.
std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
  std::array<Plane, 6> out;
  // glm stores columns, so element i of each column together makes row i.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(p[i]));
    out[static_cast<std::size_t>(i)] = {Vec3(p[i]) / len, p[i].w / len};
  }
  return out;
}

// Projects the box's half size onto each plane's normal and rejects it once it lies wholly behind
// one plane. With extents (1, 2, 3) and normal (1, 0, 0) the reach is 1, so a centre 1.5 behind is
// out and 0.5 behind stays. A box outside near a corner may still pass, which costs a draw but
// leaves nothing out.
bool BoxVisible(const std::array<Plane, 6>& planes, const Bounds& b) {
  Vec3 c = b.Center(), e = b.Extents();
  for (const Plane& p : planes) {
    float r = e.x * std::abs(p.n.x) + e.y * std::abs(p.n.y) + e.z * std::abs(p.n.z);
    if (glm::dot(p.n, c) + p.d < -r) return false;
  }
  return true;
}

/// What decides whether two static meshes can share a batch, and what changes force a rebuild.
struct Look {
  // Compared by address only; a change of the pixels behind it shows in StaticEntry's imageVersion
  // instead.
  const Image* image = nullptr;
  bool lit = true, outline = false, doubleSided = false, castShadows = true, receiveShadows = true;
  Color outlineColor;
  float outlineWidth = 0;
  int layer = 0;
  SurfacePattern pattern = SurfacePattern::None;
  Color emission{0, 0, 0, 1};
  bool emissionAtNight = false;
  // Both comparisons run on this tuple, so a new field must be added here too, or meshes that
  // differ in it would share a batch and take the look of the first. The alpha of `emission` is
  // absent because SetLook sends only its red, green and blue.
  auto Tie() const {
    return std::tie(image, lit, outline, doubleSided, castShadows, receiveShadows, outlineColor.r, outlineColor.g,
                    outlineColor.b, outlineColor.a, outlineWidth, layer, pattern, emission.r, emission.g, emission.b,
                    emissionAtNight);
  }
  bool operator<(const Look& o) const { return Tie() < o.Tie(); }
  bool operator==(const Look& o) const { return Tie() == o.Tie(); }
};

// The material's colour is left out on purpose of batching: static meshes carry it in their
// vertices, and DrawMeshItem hands it to SetLook separately.
Look LookOf(const MeshRenderer& r, const Image* image) {
  Look l;
  l.image = image;
  l.lit = r.material.lit;
  l.outline = r.material.outline;
  l.doubleSided = r.material.doubleSided;
  l.castShadows = r.castShadows;
  l.receiveShadows = r.receiveShadows;
  l.outlineColor = r.material.outlineColor;
  l.outlineWidth = r.material.outlineWidth;
  l.layer = r.GetObject().Layer();
  l.pattern = r.material.pattern;
  l.emission = r.material.emission;
  l.emissionAtNight = r.material.emissionAtNight;
  return l;
}

// What one static mesh looked like when the batches were built. Statics makes a fresh list each
// frame and compares it field by field, so anything that ends up in a batch's vertices or look
// needs a field here to trigger a rebuild.
struct StaticEntry {
  Ref<MeshRenderer> renderer;
  const Mesh* mesh = nullptr;
  unsigned long meshVersion = 0;
  unsigned long transformVersion = 0;
  unsigned long imageVersion = 0;
  Color color;
  Look look;
};

// Many static meshes merged in world space, which is why the passes draw a batch with an identity
// model matrix. Holding the picture by shared pointer keeps the address in `look` from being taken
// over by another picture.
struct Batch {
  Look look;
  std::shared_ptr<const Image> image;
  GpuBuffer gpu;
  Bounds bounds;
  int objects = 0;
};

// The batches of one scene together with the snapshot they were built from. Release clears both,
// so the two cannot drift apart.
struct StaticCache {
  std::vector<StaticEntry> entries;
  std::vector<Batch> batches;
  long lastUsed = 0;
  void Release() {
    for (Batch& b : batches) b.gpu.Release();
    batches.clear();
    entries.clear();
  }
};

// The weak owner neither keeps the mesh alive nor mistakes a new mesh at a freed one's address for
// the old one; MeshFor compares it as well as the version.
struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  unsigned long version = 0;
  GpuBuffer gpu;
  long lastUsed = 0;
};

struct GpuSkin {
  Ref<SkinnedMesh> owner;
  unsigned long version = 0;
  GpuBuffer gpu;
  long lastUsed = 0;
};

/// A figure as this frame draws it: its bones and part looks, read once for every pass.
struct Figure {
  SkinnedMesh* skin = nullptr;
  // Points into the `skins` map, whose elements stay where they are when it grows. CollectGarbage
  // may erase entries, so this is good only until the end of the frame that PrepareFigures filled
  // it for.
  GpuSkin* gpu = nullptr;
  Bounds bounds;
  std::vector<Vec4> rows, colors, flags;
  std::vector<std::shared_ptr<const Image>> images;  ///< per range
  int level = 0;                                     ///< of detail, for the camera being drawn
};

struct GpuTexture {
  std::weak_ptr<const Image> owner;
  // True when the upload came with a shared owner, so CollectGarbage can see the picture die.
  // Without one, an entry can only go by age.
  bool owned = false;
  unsigned long version = 0;
  GLuint tex = 0;
  long lastUsed = 0;
};

// One mesh drawn on its own in the camera being drawn. `distance` runs from the camera to the
// model's origin, not to its box, and serves only for sorting.
struct DrawItem {
  MeshRenderer* renderer;
  GpuMesh* mesh;
  std::shared_ptr<const Image> image;
  Mat4 model;
  float distance;
};

/// Where a camera stood when it asked whether something showed. An answer only speaks for the
/// moment it was asked: a picture drawn frames later (a screenshot of a headless run) or from a
/// camera that jumped or swung meanwhile must not leave out what that answer called hidden.
struct OcclusionView {
  long worldFrame = -1;  ///< the world's frame count when asked; -1 never
  Vec3 camPos{0, 0, 0};
  Vec3 camForward{0, 0, 1};
};

// What one camera knows about one drawn thing. A question sets `pending` and `asked`; when the
// result arrives, OcclusionOf copies `asked` to `answered`, so `occluded` is judged by the view it
// was asked from and not by the view at the time it was read.
struct Occlusion {
  GLuint query = 0;
  bool occluded = false;
  bool pending = false;  ///< a query is in flight
  long lastUsed = 0;
  OcclusionView asked;     ///< of the query in flight
  OcclusionView answered;  ///< of the query `occluded` came from
  /// Asked together with its hidden neighbours by one box around them all (see ProbeOccluded).
  bool inGroup = false;
  std::pair<std::uint64_t, std::uint64_t> group{0, 0};
  // The group's `issued` count when this object was among its members, used to tell whether the
  // group's result still speaks about it.
  unsigned long groupIssue = 0;
};

/// One query for the hidden things of a cell: if the box round them all is hidden, so is each.
struct ProbeGroup {
  // The query belongs to the group and not to its members; each member keeps its own query too,
  // for the times it is alone in its cell or drawn for real.
  GLuint query = 0;
  bool pending = false;
  bool ready = false;
  bool occluded = false;
  // Goes up by one with each question, so members of an earlier question can tell that the answer
  // is no longer theirs.
  unsigned long issued = 0;
  long lastUsed = 0;
};
constexpr float kProbeCell = 6;  // metres

// How far an answer may lag behind the picture being drawn: one world frame, a camera step of a
// fast walk and a turn of a quick swing of the stick.
constexpr long kOcclusionMaxFrames = 1;
constexpr float kOcclusionMaxMove = 0.5f;     // metres
constexpr float kOcclusionMinFacing = 0.99f;  // cosine of about 8 degrees

// A run of indices in the dynamic stream that shares texture and blending, and so goes out in one
// draw call. `first` and `count` are in indices.
struct DynDraw {
  std::shared_ptr<const Image> image;  ///< null: the particle dot, the atlas or plain colour
  const Image* atlas = nullptr;        ///< the interface's glyph atlas, which outlives us
  bool dot = false;
  bool additive = false;
  GLsizei first = 0, count = 0;
};

Vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }
Color LerpColor(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

}  // namespace

struct Renderer::Impl {
  // The silhouette programs pair the same vertex shaders with the flat fragment shader, for
  // outlines, highlights and occlusion boxes. The skinned ones repeat each job for figures.
  StdProgram standard, silhouette, skinned, skinnedSilhouette, skinnedDepth;
  /// Figures drawn as one skinned mesh each; off when the driver offers too few vertex uniforms
  /// (their parts then draw one by one).
  bool skinning = false;
  std::unordered_map<const SkinnedMesh*, GpuSkin> skins;
  std::vector<Figure> figures;
  GLuint depthProgram = 0, skyProgram = 0, flatScreenProgram = 0, uiProgram = 0;
  GLint depthModel = -1, depthLightViewProj = -1;
  GLint skyInvViewProj = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skyFog = -1, skyFogColor = -1;
  GLint skyToSun = -1, skySunColor = -1, skyToMoon = -1, skyMoonLevel = -1, skyCloudCover = -1;
  GLint flatScreenColor = -1;
  GLint uiScreen = -1, uiTex = -1;
  GLuint emptyVao = 0;
  GLuint whiteTex = 0, dotTex = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  // Streams with fixed vertex arrays made in Init; their contents are replaced each time the
  // dynamic geometry or the interface is drawn.
  GpuBuffer dynamic, ui;
  GLuint captureFbo = 0, captureColor = 0, captureDepth = 0;
  int captureW = 0, captureH = 0;
  /// The GPU side of render targets (previews), by their picture.
  struct TargetGpu {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  // CollectGarbage leaves these alone: an entry lives as long as the renderer, so a preview keeps
  // its last picture while its camera is off.
  std::unordered_map<const Image*, TargetGpu> targets;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Image*, GpuTexture> textures;
  std::unordered_map<const RenderScene*, StaticCache> statics;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Occlusion> occlusion;     ///< by camera and renderer
  std::map<std::pair<std::uint64_t, std::uint64_t>, ProbeGroup> probeGroups;  ///< by camera and cell
  long worldFrame = 0;  ///< the frame count of the world being drawn
  RenderStats stats;
  // Counts the calls of RenderWorld, captures included, and stamps `lastUsed` in the caches. It is
  // separate from `worldFrame`, which is the world's own count and may stand still between two
  // renders.
  long frame = 0;

  Mat4 lightViewProj{1.0f};
  float shadowBias = 0, shadowNormalOffset = 0;  ///< of the last shadow pass
  /// The point lights of the camera being drawn, nearest first.
  std::vector<Vec3> pointPos, pointColor;
  std::vector<float> pointRange;
  double now = 0;  ///< scaled time of the world being drawn, for trail ages
  /// The look of the world being drawn (set by RenderWorld for its frame).
  const RenderSettings* look = nullptr;
  bool shadowsDrawn = false;

  // Needs the GL context still current, since each name is handed back to GL here. It also runs
  // when Init fails half way, hence the tests for zero; the delete calls that lack one rely on GL
  // ignoring the name 0.
  ~Impl() {
    for (auto& [k, m] : meshes) m.gpu.Release();
    for (auto& [k, m] : skins) m.gpu.Release();
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.tex);
    for (auto& [k, s] : statics) s.Release();
    for (auto& [k, o] : occlusion) glDeleteQueries(1, &o.query);
    for (auto& [k, g] : probeGroups)
      if (g.query) glDeleteQueries(1, &g.query);
    dynamic.Release();
    ui.Release();
    GLuint progs[] = {standard.id, silhouette.id,     skinned.id, skinnedSilhouette.id, skinnedDepth.id, depthProgram,
                      skyProgram,  flatScreenProgram, uiProgram};
    for (GLuint p : progs)
      if (p) glDeleteProgram(p);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    GLuint texs[] = {whiteTex, dotTex, shadowTex, captureColor};
    for (GLuint t : texs)
      if (t) glDeleteTextures(1, &t);
    if (captureDepth) glDeleteRenderbuffers(1, &captureDepth);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (captureFbo) glDeleteFramebuffers(1, &captureFbo);
    for (auto& [k, t] : targets) {
      glDeleteFramebuffers(1, &t.fbo);
      glDeleteTextures(1, &t.color);
      glDeleteRenderbuffers(1, &t.depth);
    }
  }

  /// The render target's framebuffer at `w` x `h`, made or resized (and cleared to transparent
  /// then) as needed; false when the driver refuses it.
  bool EnsureTarget(Image& img, int w, int h) {
    // Sizes are forced into 1 to 4096, so a request of 5000 x 0 gives 4096 x 1. The result is
    // written back to the image, and RenderWorld then takes the camera's viewport from there.
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    TargetGpu& t = targets[&img];
    img.width = w;
    img.height = h;
    // This way out leaves the framebuffer binding as it was, while the path below binds the
    // target. Callers therefore bind what they need themselves afterwards.
    if (t.fbo && t.width == w && t.height == h) return true;
    if (!t.fbo) {
      glGenFramebuffers(1, &t.fbo);
      glGenTextures(1, &t.color);
      glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Depth and stencil share one buffer because the see-through effect counts pixels in the
    // stencil of whatever it draws into.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.width = w;
    t.height = h;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // glClear obeys the scissor box, so one left by an earlier pass would clear only part of the
    // new picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
  }

  /// The colour texture an interface image of a render target shows (made empty when no camera
  /// has drawn into it yet).
  GLuint TargetTexture(const Image* img) {
    auto it = targets.find(img);
    if (it != targets.end()) return it->second.color;
    // The interface is in the middle of drawing to its own framebuffer when it asks for this, so
    // the binding EnsureTarget changes has to be put back.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    bool ok = EnsureTarget(const_cast<Image&>(*img), img->width, img->height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok ? targets[img].color : whiteTex;
  }

  // Builds every program, texture and buffer that lasts as long as the renderer. A false return
  // with `error` set may leave some of them made; the destructor gives those back. Only the
  // skinned programs may fail without failing the whole, see InitSkinning.
  bool Init(std::string& error) {
    standard.id = Link(shaders::kStandardVs, shaders::kStandardFs, error);
    if (!standard.id) return false;
    standard.Resolve();
    silhouette.id = Link(shaders::kStandardVs, shaders::kFlatFs, error);
    if (!silhouette.id) return false;
    silhouette.Resolve();
    depthProgram = Link(shaders::kDepthVs, shaders::kDepthFs, error);
    if (!depthProgram) return false;
    depthModel = glGetUniformLocation(depthProgram, "uModel");
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
    skyProgram = Link(shaders::kFullscreenVs, shaders::kSkyFs, error);
    if (!skyProgram) return false;
    skyInvViewProj = glGetUniformLocation(skyProgram, "uInvViewProj");
    skyTop = glGetUniformLocation(skyProgram, "uTop");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
    skyGround = glGetUniformLocation(skyProgram, "uGround");
    skyFog = glGetUniformLocation(skyProgram, "uFog");
    skyFogColor = glGetUniformLocation(skyProgram, "uFogColor");
    skyToSun = glGetUniformLocation(skyProgram, "uToSun");
    skySunColor = glGetUniformLocation(skyProgram, "uSunColor");
    skyToMoon = glGetUniformLocation(skyProgram, "uToMoon");
    skyMoonLevel = glGetUniformLocation(skyProgram, "uMoonLevel");
    skyCloudCover = glGetUniformLocation(skyProgram, "uCloudCover");
    flatScreenProgram = Link(shaders::kFullscreenVs, shaders::kFlatFs, error);
    if (!flatScreenProgram) return false;
    flatScreenColor = glGetUniformLocation(flatScreenProgram, "uColor");
    InitSkinning();
    uiProgram = Link(shaders::kUiVs, shaders::kUiFs, error);
    if (!uiProgram) return false;
    uiScreen = glGetUniformLocation(uiProgram, "uScreen");
    uiTex = glGetUniformLocation(uiProgram, "uTex");
    // A core profile refuses to draw with no vertex array bound, even when the vertex shader reads
    // no attributes, as in the full-screen passes.
    glGenVertexArrays(1, &emptyVao);

    Image white(1, 1);
    // Bound wherever a draw has no usable picture, so the sampler still has a complete texture
    // behind it.
    whiteTex = MakeTexture(white, false);
    Image dot(64, 64, Color{1, 1, 1, 0});
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Pixel centres map to -1 to 1 across the picture: x = 0 gives 0.5 / 32 - 1, about -0.98.
        // Alpha falls from the middle to zero at radius 1 along a smoothstep curve, so halfway out
        // it is 0.25 * (3 - 1) = 0.5, and the corners beyond the radius are clamped to 0.
        float dx = (static_cast<float>(x) + 0.5f) / 32 - 1, dy = (static_cast<float>(y) + 0.5f) / 32 - 1;
        float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        dot.SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
      }
    }
    dotTex = MakeTexture(dot, true);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the compare mode on, sampling returns the outcome of a depth comparison instead of the
    // stored depth, which is what a shadow sampler in the shader expects.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The shadow framebuffer has no colour attachment, and under OpenGL 3.3 it would count as
    // incomplete while a draw or read buffer still named one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      error = "the shadow map framebuffer is incomplete";
      return false;
    }

    // The attribute pointers set up here stay valid although the buffers are still empty: they
    // refer to the buffer's name, and later uploads replace the storage behind that same name.
    glGenVertexArrays(1, &dynamic.vao);
    glBindVertexArray(dynamic.vao);
    glGenBuffers(1, &dynamic.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic.vbo);
    glGenBuffers(1, &dynamic.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamic.ibo);
    SetupStandardLayout();
    glGenVertexArrays(1, &ui.vao);
    glBindVertexArray(ui.vao);
    glGenBuffers(1, &ui.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, ui.vbo);
    glGenBuffers(1, &ui.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiGpuVertex),
                          reinterpret_cast<void*>(offsetof(UiGpuVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiGpuVertex),
                          reinterpret_cast<void*>(offsetof(UiGpuVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiGpuVertex),
                          reinterpret_cast<void*>(offsetof(UiGpuVertex, color)));
    glBindVertexArray(0);
    // Catches errors raised by any of the calls above, since GL keeps an error flag until someone
    // reads it.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
      return false;
    }
    return true;
  }

  // Turns skinning on only if the driver has room and all three skinned programs link; otherwise
  // `skinning` stays false, PrepareFigures leaves the list empty, and the parts go through the
  // ordinary mesh path. The budget is counted in vec4, four components each: three per bone, two
  // per part and 24 for the rest. With 40 bones and 40 parts, say, that is 4 * (120 + 80 + 24) =
  // 896.
  void InitSkinning() {
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // Bones, part colours and flags, and the matrices and lights of the standard program.
    if (components < 4 * (SkinnedMesh::kMaxBones * 3 + SkinnedMesh::kMaxParts * 2 + 24)) {
      Log::Info("Figures are drawn part by part: the driver offers " + std::to_string(components) +
                " vertex uniform components");
      return;
    }
    std::string error;
    skinned.id = Link(shaders::kSkinnedVs, shaders::kStandardFs, error);
    // Each program is tried only if the one before linked, so `error` holds the first failure and
    // testing the last program covers all three. Those that did link are deleted with the
    // renderer.
    if (skinned.id) skinnedSilhouette.id = Link(shaders::kSkinnedVs, shaders::kFlatFs, error);
    if (skinnedSilhouette.id) skinnedDepth.id = Link(shaders::kSkinnedVs, shaders::kDepthFs, error);
    if (!skinnedDepth.id) {
      Log::Warning("Figures are drawn part by part: " + error);
      return;
    }
    skinned.Resolve();
    skinnedSilhouette.Resolve();
    skinnedDepth.Resolve();
    skinning = true;
  }

  static GLuint MakeTexture(const Image& img, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    Upload(t, img, mipmaps);
    return t;
  }

  // Replaces the whole texture, size included, so a picture may change its dimensions between
  // versions. `rgba` must hold width * height * 4 bytes, which Texture checks beforehand. The
  // texture stays bound on the active unit.
  static void Upload(GLuint t, const Image& img, bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, t);
    // The rows are tightly packed. An alignment of 8 left by other code would make GL skip bytes
    // after each row of an odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      // Has to be set when there are no mipmaps: GL's default filter expects them, and the texture
      // would count as incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }

  /// The GPU copy of a picture, uploaded again when its version changed. `owner`, when given,
  /// guards against a new picture that took a freed one's address.
  GLuint Texture(const Image* img, const std::shared_ptr<const Image>* owner, bool mipmaps = true) {
    // A missing or empty picture, or one with fewer pixels than its size claims, is answered with
    // the plain texture; uploading the last kind would read past the end of its data.
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->rgba.size() < static_cast<std::size_t>(img->width) * img->height * 4)
      return whiteTex;
    GpuTexture& t = textures[img];
    bool stale = !t.tex || t.version != img->version;
    // An entry first uploaded without an owner is uploaded again once a caller offers one, because
    // until then nothing proves that the address still means the same picture.
    if (owner && (!t.owned || t.owner.lock().get() != img)) stale = true;
    if (stale) {
      if (!t.tex) glGenTextures(1, &t.tex);
      Upload(t.tex, *img, mipmaps);
      t.version = img->version;
      t.owned = owner != nullptr;
      if (owner) t.owner = *owner;
    }
    t.lastUsed = frame;
    return t.tex;
  }

  // The GPU copy of a mesh, uploaded when it is new, its version changed or its address passed to
  // another mesh. Null means the mesh is invalid or has no indices, and callers skip it. The
  // pointer holds until CollectGarbage, as growing the map does not move its elements.
  GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& m) {
    GpuMesh& g = meshes[m.get()];
    if (!g.gpu.vao || g.version != m->Version() || g.owner.lock() != m) {
      // The old copy goes before the new data is checked, so a mesh that has turned invalid does
      // not keep showing its former shape.
      g.gpu.Release();
      if (!m->Validate().empty() || m->indices.empty()) return nullptr;
      g.gpu = UploadStatic(ToGpu(*m), m->indices);
      g.version = m->Version();
      g.owner = m;
    }
    g.lastUsed = frame;
    return &g;
  }

  // Runs at the very end of RenderWorld, because erasing here breaks the pointers that figures and
  // draw items hold. The limit of 120 renders is two seconds at 60 frames a second; something that
  // comes back later is simply uploaded again.
  void CollectGarbage() {
    // GPU copies nobody drew for a while go; their sources may be gone too.
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > 120 || it->second.owner.expired()) {
        it->second.gpu.Release();
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = skins.begin(); it != skins.end();) {
      if (frame - it->second.lastUsed > 120 || !it->second.owner) {
        it->second.gpu.Release();
        it = skins.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > 120 || (it->second.owned && it->second.owner.expired())) {
        glDeleteTextures(1, &it->second.tex);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = occlusion.begin(); it != occlusion.end();) {
      if (frame - it->second.lastUsed > 120) {
        glDeleteQueries(1, &it->second.query);
        it = occlusion.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = probeGroups.begin(); it != probeGroups.end();) {
      if (frame - it->second.lastUsed > 120) {
        if (it->second.query) glDeleteQueries(1, &it->second.query);
        it = probeGroups.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = statics.begin(); it != statics.end();) {
      if (frame - it->second.lastUsed > 120) {
        it->second.Release();
        it = statics.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The single test for which path draws a mesh. Statics takes those that pass and the loops of
  // ShadowPass and RenderCamera skip them; a different test in one place would draw a mesh twice
  // or not at all.
  static bool BatchesAsStatic(const MeshRenderer* r) {
    return r->isStatic && !r->material.transparent && r->IsActiveAndEnabled();
  }

  // Returns the scene's batches, rebuilt only if something about its static meshes changed. It is
  // all or nothing: one static mesh that moves, changes colour or is switched off makes every
  // batch of the scene be merged and uploaded again, so things that move often should not be
  // marked static.
  StaticCache& Statics(const RenderScene& scene) {
    StaticCache& cache = statics[&scene];
    cache.lastUsed = frame;
    std::vector<StaticEntry> now;
    for (MeshRenderer* r : scene.meshes) {
      if (!BatchesAsStatic(r)) continue;
      auto m = r->GetMesh();
      if (!m) continue;
      auto img = r->DrawImage();
      StaticEntry e;
      e.renderer = r;
      e.mesh = m.get();
      e.meshVersion = m->Version();
      e.transformVersion = r->GetTransform().Version();
      e.imageVersion = img ? img->version : 0;
      e.color = r->material.color;
      e.look = LookOf(*r, img.get());
      now.push_back(e);
    }
    // Entries are compared by position in the list, so a different order counts as a change as
    // well.
    bool same = now.size() == cache.entries.size();
    for (std::size_t i = 0; same && i < now.size(); ++i) {
      const StaticEntry &a = now[i], &b = cache.entries[i];
      same = a.renderer == b.renderer && a.mesh == b.mesh && a.meshVersion == b.meshVersion &&
             a.transformVersion == b.transformVersion && a.imageVersion == b.imageVersion && a.color == b.color &&
             a.look == b.look;
    }
    if (same) return cache;
    // The old batches own GL buffers, so they must be released before the list is filled anew.
    cache.Release();
    cache.entries = now;
    // Colours go into the vertices, so one batch holds every colour of a look and a cell.
    struct Key {
      Look look;
      int cx, cz;
      bool operator<(const Key& o) const { return std::tie(look, cx, cz) < std::tie(o.look, o.cx, o.cz); }
    };
    std::map<Key, std::pair<Mesh, std::pair<std::shared_ptr<const Image>, int>>> groups;
    for (const StaticEntry& e : now) {
      MeshRenderer* r = e.renderer.Get();
      Bounds wb = r->WorldBounds();
      // floor rather than a bare cast keeps the cells even across zero: a centre at x = -5 goes to
      // cell -1 and one at x = 5 to cell 0, where truncation would put both in 0. The whole mesh
      // goes by its centre, so a batch's box may reach over the edge of its cell.
      Key k{e.look, static_cast<int>(std::floor(wb.Center().x / kBatchCell)),
            static_cast<int>(std::floor(wb.Center().z / kBatchCell))};
      auto& g = groups[k];
      // Moves the vertices into world space and bakes the material's colour into them, so the
      // batch can be drawn with an identity matrix and white.
      g.first.Append(*r->GetMesh(), r->GetTransform().LocalToWorld(), r->material.color);
      if (!g.second.first) g.second.first = r->DrawImage();
      ++g.second.second;
    }
    for (auto& [k, g] : groups) {
      Batch b;
      b.look = k.look;
      b.image = g.second.first;
      b.objects = g.second.second;
      b.bounds = g.first.GetBounds();
      b.gpu = UploadStatic(ToGpu(g.first), g.first.indices);
      cache.batches.push_back(std::move(b));
    }
    return cache;
  }

  // ---- Per-frame state -------------------------------------------------------------------

  struct View {
    Mat4 viewProj;
    Vec3 camPos;
    Vec3 camForward;
    Vec3 camRight;
    Vec3 camUp;
    std::array<Plane, 6> planes;
    const Camera* camera;
  };

  // Makes `p` current and gives it everything that depends on the camera and the world's look.
  // Each program keeps its own uniforms, so this is needed for each program a camera uses, before
  // SetModel, SetLook or SetFigure. It reads the point lights and shadow values that
  // PickPointLights and ShadowPass left behind.
  void UseStandard(const StdProgram& p, const View& v) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    // `sunDirection` is the way the light travels; the shader is given the way back towards the
    // sun.
    Vec3 toSun = -math::Normalized(look->sunDirection);
    glUniform3fv(p.toSun, 1, &toSun.x);
    Vec3 sun = ToVec3(look->sunColor) * std::max(0.0f, look->sunIntensity);
    glUniform3fv(p.sunColor, 1, &sun.x);
    Vec3 amb = ToVec3(look->ambientColor);
    glUniform3fv(p.ambient, 1, &amb.x);
    glUniform1i(p.fog, look->fog ? 1 : 0);
    Vec3 fogc = ToVec3(look->fogColor);
    glUniform3fv(p.fogColor, 1, &fogc.x);
    glUniform2f(p.fogRange, look->fogStart, look->fogEnd);
    glUniform3fv(p.camPos, 1, &v.camPos.x);
    glUniform1f(p.shadowStrength, std::clamp(look->shadowStrength, 0.0f, 1.0f));
    glUniform1f(p.shadowTexel, 1.0f / kShadowSize);
    glUniform1f(p.shadowBias, shadowBias);
    glUniform1f(p.shadowNormalOffset, shadowNormalOffset);
    glUniform1f(p.nightLights, std::clamp(look->nightLights, 0.0f, 1.0f));
    // Reset because not every draw goes through SetLook: the dynamic geometry would otherwise
    // inherit the pattern and glow of the last mesh drawn.
    glUniform1i(p.pattern, 0);
    glUniform3f(p.emission, 0, 0, 0);
    glUniform1i(p.emissionAtNight, 0);
    const auto lights = static_cast<GLsizei>(pointPos.size());
    glUniform1i(p.pointCount, lights);
    // Taking the address of element 0 is not allowed on an empty vector, so the arrays are sent
    // only when there are lights.
    if (lights > 0) {
      glUniform3fv(p.pointPos, lights, &pointPos[0].x);
      glUniform3fv(p.pointColor, lights, &pointColor[0].x);
      glUniform1fv(p.pointRange, lights, pointRange.data());
    }
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1f(p.outlineWidth, 0);
    // The shadow map sits on texture unit 1. Unit 0 is made active again at the end, because
    // SetLook and the dynamic pass bind their pictures to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
  }

  // Normals take the inverse transpose so that they stay at right angles to the surface under
  // uneven scaling: a scale of (2, 1, 1) turns into (0.5, 1, 1) for them. The matrix has to be
  // invertible, so no axis may have scale zero.
  void SetModel(const StdProgram& p, const Mat4& model) {
    glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
    Mat3 nm = glm::transpose(glm::inverse(Mat3(model)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
  }

  // `first` counts indices, while GL wants a byte offset into the bound index buffer: index 300 is
  // byte 1200. Shadow draws and occlusion boxes come through here too, so they are part of the
  // draw call and triangle counts.
  void Draw(GLuint vao, GLsizei count, GLsizei first = 0) {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<std::size_t>(first) * 4));
    ++stats.drawCalls;
    stats.triangles += count / 3;
  }

  // Three tests, cheapest first: the camera's layer mask, the layer's own distance limit, then the
  // view frustum. A limit of 0 means none. The distance is taken to the sphere around the box, so
  // with a limit of 50 a centre 55 m away and a radius of 6 give 49, and the object stays.
  bool LayerVisible(const View& v, int layer, const Bounds& b) const {
    if (!(v.camera->DrawnLayers() & (1u << (layer & 31)))) return false;
    float limit = v.camera->layerCullDistances[static_cast<std::size_t>(layer & 31)];
    if (limit > 0) {
      float radius = glm::length(b.Extents());
      if (glm::distance(b.Center(), v.camPos) - radius > limit) return false;
    }
    return BoxVisible(v.planes, b);
  }

  /// Merges what changed and reads every figure's bones and looks once for this frame's passes.
  void PrepareFigures(const RenderScene& scene) {
    figures.clear();
    // With the list left empty, the mesh loops draw the parts one by one instead.
    if (!skinning) return;
    for (SkinnedMesh* skin : scene.skins) {
      if (!skin->IsActiveAndEnabled() || !skin->Refresh()) continue;
      GpuSkin& g = skins[skin];
      // Same three reasons for an upload as for meshes: new, changed, or another figure at a known
      // address.
      if (!g.gpu.vao || g.version != skin->Version() || g.owner.Get() != skin) {
        g.gpu.Release();
        g.gpu = UploadSkin(*skin);
        g.version = skin->Version();
        g.owner = skin;
      }
      g.lastUsed = frame;
      Figure f;
      f.skin = skin;
      f.gpu = &g;
      f.bounds = skin->WorldBounds();
      // Copied out once, so the shadow and each camera of this frame show the figure in the same
      // pose.
      skin->BoneRows(f.rows);
      skin->PartLooks(f.colors, f.flags);
      for (const SkinnedMesh::Range& range : skin->Ranges()) {
        const MeshRenderer* r =
            range.imagePart >= 0 ? skin->Parts()[static_cast<std::size_t>(range.imagePart)].renderer.Get() : nullptr;
        // The shared pointer keeps the picture alive until the list is cleared for the next frame.
        // Null means the range is drawn without a texture.
        f.images.push_back(r ? r->DrawImage() : nullptr);
      }
      figures.push_back(std::move(f));
    }
  }

  // The program must be current, as glUniform writes to the one in use. `rows` must not be empty.
  // The part arrays are skipped where a program has no use for them, as their location is then -1.
  void SetFigure(const StdProgram& p, const Figure& f) {
    glUniform4fv(p.bones, static_cast<GLsizei>(f.rows.size()), &f.rows[0].x);
    if (p.partColor >= 0) glUniform4fv(p.partColor, static_cast<GLsizei>(f.colors.size()), &f.colors[0].x);
    if (p.partFlags >= 0) glUniform4fv(p.partFlags, static_cast<GLsizei>(f.flags.size()), &f.flags[0].x);
  }

  void DrawFigure(const Figure& f) {
    SetFigure(skinned, f);
    const auto& ranges = f.skin->Ranges();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const std::shared_ptr<const Image>& img = f.images[i];
      GLuint tex = Texture(img.get(), &img);
      // A default look and white are enough, as the parts' own colours and flags come from the
      // uniforms SetFigure has sent. The caller must have chosen `f.level` for this camera
      // already.
      Look l;
      SetLook(skinned, l, {1, 1, 1, 1}, tex, img != nullptr);
      const SkinnedMesh::Span& span = ranges[i].level[f.level];
      Draw(f.gpu->gpu.vao, static_cast<GLsizei>(span.count), static_cast<GLsizei>(span.first));
    }
    ++stats.skinnedDrawn;
    stats.skinnedParts += static_cast<int>(f.skin->Parts().size());
  }

  // Draws depth as the sun sees it into one map that all cameras of the frame share. The map
  // covers a square around a point ahead of the main camera. Where it returns early,
  // `shadowsDrawn` stays false and SetLook switches shadows off, so last frame's map is not used
  // by mistake.
  void ShadowPass(const RenderScene& scene, StaticCache& cache, const Camera* main) {
    shadowsDrawn = false;
    lightViewProj = Mat4(1.0f);
    if (!look->shadows || !main) return;
    Vec3 dir = math::Normalized(look->sunDirection);
    if (glm::length(dir) < 0.5f || look->shadowDistance <= 0) return;
    const Transform& ct = main->GetTransform();
    float radius = look->shadowDistance * 0.5f;
    // A shadow distance of 80 gives a radius of 40 and a centre 40 m ahead, so the map reaches
    // from the camera to 80 m in front of it and wastes little on what lies behind.
    Vec3 centre = ct.Position() + ct.Forward() * radius;
    // A rotation needs an up vector that is not parallel to the view, so a sun almost straight
    // overhead takes the forward axis instead.
    Vec3 up = std::abs(dir.y) > 0.99f ? math::Forward : math::Up;
    Quat rot = math::LookRotation(dir, up);
    // Whole shadow-map texels along the light's axes keep shadows from crawling as the camera moves.
    float texel = 2 * radius / kShadowSize;
    // Rounds the centre down to whole texels in the light's own axes. With texels of 0.0390625 m,
    // 10.05 becomes 257 * 0.0390625, about 10.039. Depth along z is left as it is, since moving
    // along the light does not shift the pattern.
    Vec3 local = glm::inverse(rot) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    // Pulls the light's eye back 150 m beyond the radius, so that tall things between the sun and
    // the covered area still cast into it. For a radius of 40 the eye stands 190 m back and the
    // far plane lies at 280.
    float back = radius + 150;
    Vec3 eye = centre - dir * back;
    // The engine looks along +Z and GL's clip space expects -Z, hence the flip after the inverse
    // of the eye's transform.
    Mat4 view = glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(math::TRS(eye, rot, Vec3{1, 1, 1}));
    const float nearZ = 0.1f, farZ = back + radius + 50;
    Mat4 proj = glm::ortho(-radius, radius, -radius, radius, nearZ, farZ);
    lightViewProj = proj * view;
    // Biases in metres, turned into the map's depth units: a few centimetres, well under the
    // thickness of a wall, so that sunlight never shows through one.
    shadowBias = 0.03f / (farZ - nearZ);
    // Grows with the texel size, because a coarser map needs a larger step off the surface to keep
    // it from shadowing itself.
    shadowNormalOffset = 1.5f * texel;
    auto planes = FrustumPlanes(lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    // Scissoring or a depth mask left off by an earlier pass would keep the clear from reaching
    // the whole map, and old depths would stay as shadows.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides of a surface cast, so single-sheet meshes throw a shadow whichever way they face
    // the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.1f, 2.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    Mat4 identity(1.0f);
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, &identity[0][0]);
    for (Batch& b : cache.batches) {
      if (b.look.castShadows && BoxVisible(planes, b.bounds)) Draw(b.gpu.vao, b.gpu.count);
    }
    for (MeshRenderer* r : scene.meshes) {
      // Static meshes have been drawn with their batches already, and transparent ones cast
      // nothing.
      if (BatchesAsStatic(r) || !r->castShadows || r->material.transparent || !r->IsActiveAndEnabled()) continue;
      // A part that belongs to a figure is drawn with the figure's skinned mesh below.
      if (skinning && r->DrawnBy()) continue;
      auto m = r->GetMesh();
      if (!m || !BoxVisible(planes, r->WorldBounds())) continue;
      GpuMesh* g = MeshFor(m);
      if (!g) continue;
      const Mat4& model = r->GetTransform().LocalToWorld();
      glUniformMatrix4fv(depthModel, 1, GL_FALSE, &model[0][0]);
      Draw(g->gpu.vao, g->gpu.count);
    }
    bool skinProgram = false;
    const Vec3 eyePos = ct.Position();
    // Figures cast shadows near the camera only, the nearest first and a crowd's worth at most:
    // a person's shadow further off is a few texels of the map, and a building full of people
    // behind a wall would cost the map all of theirs.
    const float figureShadowRange = look->shadowDistance * 0.5f;
    std::vector<std::pair<float, Figure*>> casters;
    for (Figure& f : figures) {
      if (!f.skin->CastsShadows() || !BoxVisible(planes, f.bounds)) continue;
      const float d = glm::distance(f.bounds.Center(), eyePos);
      if (d <= figureShadowRange) casters.emplace_back(d, &f);
    }
    if (casters.size() > kMaxFigureShadows) {
      // Only splits the list so that the nearest ones come first, in no particular order among
      // themselves. That is all the cut needs and is cheaper than a full sort.
      std::nth_element(casters.begin(), casters.begin() + kMaxFigureShadows, casters.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      casters.resize(kMaxFigureShadows);
    }
    for (auto& [distance, caster] : casters) {
      Figure& f = *caster;
      // A shadow shows no more than the shadow map's texels of a few centimetres.
      f.level = std::max(1, SkinnedMesh::LevelAt(distance));
      // Switches to the skinned program at the first caster only, so a scene without figures in
      // range pays nothing for it.
      if (!skinProgram) {
        glUseProgram(skinnedDepth.id);
        glUniformMatrix4fv(skinnedDepth.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        glUniform1f(skinnedDepth.outlineWidth, 0);
        skinProgram = true;
      }
      SetFigure(skinnedDepth, f);
      for (const SkinnedMesh::Range& range : f.skin->Ranges()) {
        const SkinnedMesh::Span& span = range.level[f.level];
        Draw(f.gpu->gpu.vao, static_cast<GLsizei>(span.count), static_cast<GLsizei>(span.first));
      }
    }
    // Left on, the offset would push the surfaces of the camera passes back as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsDrawn = true;
  }

  // Fills the camera's rectangle before anything else is drawn. Depth is neither tested nor
  // written, so the cleared depth stays at its farthest value and later geometry covers the sky.
  void DrawSky(const View& v) {
    glUseProgram(skyProgram);
    Mat4 inv = glm::inverse(v.viewProj);
    glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, &inv[0][0]);
    Vec3 top = ToVec3(look->skyTopColor), hor = ToVec3(look->skyHorizonColor), gr = ToVec3(look->groundColor),
         fogc = ToVec3(look->fogColor);
    glUniform3fv(skyTop, 1, &top.x);
    glUniform3fv(skyHorizon, 1, &hor.x);
    glUniform3fv(skyGround, 1, &gr.x);
    glUniform1i(skyFog, look->fog ? 1 : 0);
    glUniform3fv(skyFogColor, 1, &fogc.x);
    Vec3 toSun = -math::Normalized(look->sunDirection), toMoon = -math::Normalized(look->moonDirection);
    // Capped at 1, unlike in UseStandard: an intensity of 1.5 lights the meshes with 1.5 but shows
    // in the sky as 1.
    Vec3 sun = ToVec3(look->sunColor) * std::clamp(look->sunIntensity, 0.0f, 1.0f);
    glUniform3fv(skyToSun, 1, &toSun.x);
    glUniform3fv(skySunColor, 1, &sun.x);
    glUniform3fv(skyToMoon, 1, &toMoon.x);
    glUniform1f(skyMoonLevel, std::clamp(look->moonLevel, 0.0f, 1.0f));
    glUniform1f(skyCloudCover, std::clamp(look->cloudCover, 0.0f, 1.0f));
    // The screen triangle winds against the meshes' front face; the last frame left culling on.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }

  // Sets what differs from one mesh to the next, so `p` must be current and have been through
  // UseStandard, which leaves texture unit 0 active for the bind here. Shadows need a lit surface
  // that receives them and a map drawn this frame. Culling is set both ways, so no draw depends on
  // the one before.
  void SetLook(const StdProgram& p, const Look& look, Color color, GLuint tex, bool hasTexture) {
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    glUniform1i(p.lit, look.lit ? 1 : 0);
    glUniform1i(p.shadows, (look.lit && look.receiveShadows && shadowsDrawn) ? 1 : 0);
    glUniform1i(p.useTexture, hasTexture ? 1 : 0);
    glUniform1i(p.pattern, static_cast<int>(look.pattern));
    glUniform3f(p.emission, look.emission.r, look.emission.g, look.emission.b);
    glUniform1i(p.emissionAtNight, look.emissionAtNight ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (look.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
  }

  // Draws one camera into the bound framebuffer. The order carries meaning: opaque things fill the
  // depth buffer, the occlusion boxes and outlines test against it, transparent and dynamic things
  // blend over the result without writing depth, and the see-through effect comes last because it
  // needs the finished depth.
  void RenderCamera(const RenderScene& scene, StaticCache& cache, const Camera& cam, int width, int height) {
    Vec4 px = cam.PixelRect(width, height);
    int vx = static_cast<int>(std::lround(px.x)), vw = static_cast<int>(std::lround(px.z));
    int vh = static_cast<int>(std::lround(px.w));
    // In a window 1080 high, a rectangle at the top that is 540 tall has its lower edge at 1080 -
    // 0 - 540 = 540.
    int vy = height - static_cast<int>(std::lround(px.y)) - vh;  // GL counts rows from the bottom
    if (vw <= 0 || vh <= 0) return;
    ++stats.cameras;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear, but the scissor does; without it a camera with a small
    // rectangle would wipe the whole picture.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    View v;
    v.camera = &cam;
    v.viewProj = cam.ProjectionMatrix(static_cast<float>(vw) / static_cast<float>(vh)) * cam.ViewMatrix();
    const Transform& ct = cam.GetTransform();
    v.camPos = ct.Position();
    v.camForward = ct.Forward();
    v.camRight = ct.Right();
    v.camUp = ct.Up();
    v.planes = FrustumPlanes(v.viewProj);
    // Must come before the first UseStandard of this camera, which uploads the lists filled here.
    PickPointLights(scene, v);

    switch (cam.clearMode) {
      case ClearMode::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(v);
        break;
      case ClearMode::Color:
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case ClearMode::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case ClearMode::Nothing:
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // see Mesh: cross(b - a, c - a) is the front, and the view flips Z
    UseStandard(standard, v);
    Mat4 identity(1.0f);
    SetModel(standard, identity);

    std::vector<const Batch*> visibleBatches;
    for (const Batch& b : cache.batches) {
      if (!LayerVisible(v, b.look.layer, b.bounds)) {
        ++stats.meshesCulled;
        continue;
      }
      visibleBatches.push_back(&b);
      GLuint tex = Texture(b.image.get(), &b.image);
      SetLook(standard, b.look, {1, 1, 1, 1}, tex, b.image != nullptr);
      Draw(b.gpu.vao, b.gpu.count);
      ++stats.staticBatches;
      stats.staticObjects += b.objects;
    }

    std::vector<DrawItem> opaque, transparent;
    for (MeshRenderer* r : scene.meshes) {
      if (BatchesAsStatic(r) || !r->IsActiveAndEnabled()) continue;
      if (skinning && r->DrawnBy()) continue;
      auto m = r->GetMesh();
      if (!m) continue;
      if (!LayerVisible(v, r->GetObject().Layer(), r->WorldBounds())) {
        ++stats.meshesCulled;
        continue;
      }
      GpuMesh* g = MeshFor(m);
      if (!g) continue;
      DrawItem item{r, g, r->DrawImage(), r->GetTransform().LocalToWorld(), 0};
      // The last column of the model matrix is its translation.
      item.distance = glm::distance(Vec3(item.model[3]), v.camPos);
      (r->material.transparent ? transparent : opaque).push_back(std::move(item));
    }
    // Opaque: by picture, then front to back; transparent: back to front.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.image != b.image) return a.image < b.image;
      return a.distance < b.distance;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    const SeeThroughEffect* fx = cam.GetObject().GetComponent<SeeThroughEffect>();
    // From here on a non-null `fx` means the effect is really showing.
    if (fx && !(fx->IsActiveAndEnabled() && fx->Strength() > 0)) fx = nullptr;
    // The effect redraws things from the lists of what this camera drew, so an object on one of
    // its layers must not be dropped for being hidden; being hidden is exactly when it is wanted.
    auto exemptLayer = [fx](int layer) {
      return fx && ((static_cast<unsigned>(fx->seeThroughLayers) >> (layer & 31)) & 1u);
    };
    // With the camera in or right at the box, the near plane may cut away the faces the probe
    // would draw, and the object would seem hidden while it surrounds the viewer. A near plane at
    // 0.1 gives a margin of 0.21.
    auto inside = [&](const Bounds& b) {
      Vec3 margin{cam.nearClip * 2 + 0.01f};
      return glm::all(glm::greaterThanEqual(v.camPos, b.min - margin)) &&
             glm::all(glm::lessThanEqual(v.camPos, b.max + margin));
    };
    // Hidden in the last frame, seen from about here: skipped now, and only its box is tested for
    // the next one.
    std::vector<std::pair<std::uint64_t, Bounds>> probes;

    // Figures: one draw each, culled and tested by one box.
    std::vector<const Figure*> shownFigures;
    bool skinProgram = false;
    for (Figure& f : figures) {
      const int layer = f.skin->GetObject().Layer();
      f.level = SkinnedMesh::LevelAt(glm::distance(f.bounds.Center(), v.camPos));
      if (!LayerVisible(v, layer, f.bounds)) {
        ++stats.meshesCulled;
        continue;
      }
      Occlusion* oc = nullptr;
      if (cam.useOcclusionCulling) {
        oc = &OcclusionOf(cam, f.skin->Id());
        // An old answer is dropped when it cannot be relied on, and the figure is drawn. Its draw
        // then asks afresh, unless a query is still under way.
        if (exemptLayer(layer) || inside(f.bounds) || !StillSpeaksFor(oc->answered, v)) oc->occluded = false;
        if (oc->occluded) {
          ++stats.meshesOccluded;
          probes.emplace_back(IdKey(f.skin->Id()), f.bounds);
          continue;
        }
      }
      if (!skinProgram) {
        UseStandard(skinned, v);
        skinProgram = true;
      }
      // One query object holds one answer, so starting it again while the result is outstanding
      // would throw that result away. The figure is drawn either way.
      const bool ask = oc && !oc->pending;
      // Counts whether any sample of the real mesh passes the depth test. The answer is read in a
      // later render, so the CPU does not wait for the GPU.
      if (ask) glBeginQuery(GL_ANY_SAMPLES_PASSED, oc->query);
      DrawFigure(f);
      if (ask) {
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        oc->pending = true;
        oc->asked = ViewOf(v);
      }
      shownFigures.push_back(&f);
    }
    // The mesh draws below assume the standard program is current.
    if (skinProgram) UseStandard(standard, v);

    if (cam.useOcclusionCulling) {
      // Collects what was really drawn, so that the outline and see-through passes do not spend
      // draws on skipped meshes.
      std::vector<DrawItem> drawn;
      for (DrawItem& d : opaque) {
        Occlusion& oc = OcclusionOf(cam, d.renderer->Id());
        Bounds b = d.renderer->WorldBounds();
        if (exemptLayer(d.renderer->GetObject().Layer()) || inside(b) || !StillSpeaksFor(oc.answered, v))
          oc.occluded = false;
        if (oc.occluded) {
          ++stats.meshesOccluded;
          probes.emplace_back(IdKey(d.renderer->Id()), b);
          continue;
        }
        bool ask = !oc.pending;
        if (ask) glBeginQuery(GL_ANY_SAMPLES_PASSED, oc.query);
        DrawMeshItem(standard, d);
        if (ask) {
          glEndQuery(GL_ANY_SAMPLES_PASSED);
          oc.pending = true;
          oc.asked = ViewOf(v);
        }
        drawn.push_back(std::move(d));
      }
      opaque = std::move(drawn);
    } else {
      for (const DrawItem& d : opaque) DrawMeshItem(standard, d);
    }
    // Only now does the depth buffer hold all opaque things that can hide the boxes.
    ProbeOccluded(v, probes);

    if (look->outline) OutlinePass(v, visibleBatches, opaque, shownFigures);

    if (!transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces still test depth but do not write it, so one does not cut out another
      // behind it or the particles drawn later.
      glDepthMask(GL_FALSE);
      UseStandard(standard, v);
      for (const DrawItem& d : transparent) DrawMeshItem(standard, d);
      glDepthMask(GL_TRUE);
    }

    DrawDynamicGeometry(scene, v);
    if (fx) SeeThrough(*fx, v, visibleBatches, opaque, transparent, shownFigures);
    glDisable(GL_SCISSOR_TEST);
  }

  /// The lit point lights nearest the camera that can reach what it sees, as many as the program takes.
  void PickPointLights(const RenderScene& scene, const View& v) {
    pointPos.clear();
    pointColor.clear();
    pointRange.clear();
    const float night = std::clamp(look->nightLights, 0.0f, 1.0f);
    std::vector<std::pair<float, const PointLight*>> near;
    for (const PointLight* l : scene.pointLights) {
      if (!l->IsActiveAndEnabled() || l->range <= 0 || l->Strength(night) <= 0.001f) continue;
      if (!(v.camera->DrawnLayers() >> (l->GetObject().Layer() & 31) & 1u)) continue;
      const Vec3 p = l->GetTransform().Position();
      // A cube around the light's sphere, so a light behind the camera still counts if its reach
      // enters the view.
      Bounds reach{p - Vec3{l->range}, p + Vec3{l->range}};
      if (!BoxVisible(v.planes, reach)) continue;
      // Sorted by the distance to the edge of the light's reach, not to the light: one 30 m away
      // with range 20 scores 10 and comes before one 12 m away with range 1, which scores 11.
      // Inside a light's reach the value is negative.
      near.emplace_back(glm::distance(p, v.camPos) - l->range, l);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.size() > static_cast<std::size_t>(kMaxPointLights)) near.resize(kMaxPointLights);
    for (const auto& [d, l] : near) {
      pointPos.push_back(l->GetTransform().Position());
      pointColor.push_back(ToVec3(l->color) * l->Strength(night));
      pointRange.push_back(l->range);
    }
  }

  OcclusionView ViewOf(const View& v) const { return {worldFrame, v.camPos, v.camForward}; }

  /// Whether an answer asked from `then` may still leave something out of the picture of `v`.
  bool StillSpeaksFor(const OcclusionView& then, const View& v) const {
    // An answer asked in world frame 41 serves frames 41 and 42, and from 43 on the object is
    // drawn again. A negative age, from a counter that went back, is refused too.
    const long age = worldFrame - then.worldFrame;
    return then.worldFrame >= 0 && age >= 0 && age <= kOcclusionMaxFrames &&
           glm::distance(then.camPos, v.camPos) <= kOcclusionMaxMove &&
           glm::dot(then.camForward, v.camForward) >= kOcclusionMinFacing;
  }

  /// The occlusion state of one renderer or figure as one camera saw it, its last query read if
  /// ready.
  Occlusion& OcclusionOf(const Camera& cam, ObjectId drawn) {
    auto key = std::make_pair(IdKey(cam.Id()), IdKey(drawn));
    Occlusion& oc = occlusion[key];
    if (!oc.query) glGenQueries(1, &oc.query);
    oc.lastUsed = frame;
    // The object was last tested as one of a group, so the answer is in the group's query and not
    // in its own.
    if (oc.pending && oc.inGroup) {
      auto g = probeGroups.find(oc.group);
      if (g == probeGroups.end()) {
        // The group has been collected meanwhile and its answer with it, so the object counts as
        // visible until it is asked about again.
        oc.pending = oc.inGroup = oc.occluded = false;
        return oc;
      }
      PollGroup(g->second);
      if (!g->second.pending) {
        // A later question of the cell is not about this one: show it and ask again.
        oc.occluded = g->second.ready && g->second.issued == oc.groupIssue && g->second.occluded;
        oc.pending = oc.inGroup = false;
        oc.answered = oc.asked;
      }
    } else if (oc.pending) {
      GLuint ready = 0;
      // Asks whether the result is there before fetching it, since fetching a result that is not
      // ready would stall until the GPU has caught up. Until then `occluded` keeps its former
      // value, and StillSpeaksFor limits how long that counts.
      glGetQueryObjectuiv(oc.query, GL_QUERY_RESULT_AVAILABLE, &ready);
      if (ready) {
        GLuint any = 1;
        glGetQueryObjectuiv(oc.query, GL_QUERY_RESULT, &any);
        oc.occluded = any == 0;
        oc.pending = false;
        oc.answered = oc.asked;
      }
    }
    return oc;
  }

  // Puts the generation in the upper 32 bits and the index in the lower: generation 2, index 5
  // gives 0x200000005. A new object in a reused slot thus starts without the old one's answers.
  static std::uint64_t IdKey(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.index; }

  /// Draws the boxes of skipped objects, invisibly, to learn whether they came into view.
  void PollGroup(ProbeGroup& g) {
    g.lastUsed = frame;
    if (!g.pending) return;
    GLuint ready = 0;
    glGetQueryObjectuiv(g.query, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) return;
    GLuint any = 1;
    glGetQueryObjectuiv(g.query, GL_QUERY_RESULT, &any);
    g.occluded = any == 0;
    g.pending = false;
    g.ready = true;
  }

  // Tests the boxes of the things this camera skipped, so that they can come back when they are no
  // longer hidden. It has to run after the opaque draws. Objects with a query still out are passed
  // over, and the rest are grouped by cell to save draws.
  void ProbeOccluded(const View& v, const std::vector<std::pair<std::uint64_t, Bounds>>& probes) {
    if (probes.empty()) return;
    auto box = Mesh::Primitive("box");
    GpuMesh* g = MeshFor(box);
    if (!g) return;
    UseStandard(silhouette, v);
    // With colour and depth writes off, the boxes leave no trace but still count the samples that
    // pass the depth test.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const std::uint64_t camKey = IdKey(v.camera->Id());
    auto drawBox = [&](const Bounds& b, GLuint query) {
      // Stretches the box primitive to the given size. The floor of a millimetre keeps a flat box
      // from giving a zero scale, which SetModel could not invert.
      Mat4 model = math::TRS(b.Center(), math::Identity, glm::max(b.max - b.min, Vec3{1e-3f}));
      SetModel(silhouette, model);
      glBeginQuery(GL_ANY_SAMPLES_PASSED, query);
      Draw(g->gpu.vao, g->gpu.count);
      glEndQuery(GL_ANY_SAMPLES_PASSED);
    };
    // Hidden things near each other (the people and props of one room) share one box, so a
    // building full of them costs a few draws instead of one each.
    std::map<std::uint64_t, std::vector<std::pair<Occlusion*, Bounds>>> cells;
    for (const auto& [drawn, b] : probes) {
      Occlusion& oc = occlusion[std::make_pair(camKey, drawn)];
      if (oc.pending) continue;
      const Vec3 c = b.Center() / kProbeCell;
      auto q = [](float x) {
        // The shift makes cell numbers left of zero positive, and each takes 21 bits of the 64-bit
        // key. At x = -7 m the cell is floor(-1.17) = -2, stored as 99998. Numbers stay distinct
        // from -100000 up to 1997151.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(x)) + 100000) & 0x1fffff;
      };
      cells[q(c.x) << 42 | q(c.y) << 21 | q(c.z)].emplace_back(&oc, b);
    }
    for (auto& [cell, members] : cells) {
      // Alone in its cell, an object uses its own query, and OcclusionOf reads it by the ordinary
      // path.
      if (members.size() == 1) {
        Occlusion& oc = *members[0].first;
        drawBox(members[0].second, oc.query);
        oc.pending = true;
        oc.asked = ViewOf(v);
        continue;
      }
      ProbeGroup& group = probeGroups[std::make_pair(camKey, cell)];
      PollGroup(group);
      if (group.pending) continue;  // still out: its members show again once their answers age
      if (!group.query) glGenQueries(1, &group.query);
      // The shared box is the union of its members' boxes. If any sample of it shows, all members
      // are drawn next time, even those still hidden; each then asks with its own mesh and is
      // sorted out singly.
      Bounds all = members[0].second;
      for (const auto& [oc, b] : members) {
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
      }
      drawBox(all, group.query);
      group.pending = true;
      group.ready = false;
      ++group.issued;
      for (const auto& [oc, b] : members) {
        // Each member notes which question it was part of, as the group may be asked again with
        // other members before this one looks at the answer.
        oc->pending = true;
        oc->inGroup = true;
        oc->group = std::make_pair(camKey, cell);
        oc->groupIssue = group.issued;
        oc->asked = ViewOf(v);
      }
    }
    // With the colour mask left off, nothing drawn after this would appear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(standard.id);
    UseStandard(standard, v);
  }

  // `p` must have been set up by UseStandard for this camera. Unlike a batch, a single mesh gets
  // its transform and colour as uniforms, so it can move and change colour without a new upload.
  void DrawMeshItem(const StdProgram& p, const DrawItem& d) {
    SetModel(p, d.model);
    GLuint tex = Texture(d.image.get(), &d.image);
    SetLook(p, LookOf(*d.renderer, d.image.get()), d.renderer->material.color, tex, d.image != nullptr);
    Draw(d.mesh->gpu.vao, d.mesh->gpu.count);
    ++stats.meshesDrawn;
  }

  // Draws each outlined object once more, swollen by its outline width and in flat colour. Depth
  // still decides, so an outline disappears behind nearer things. It takes only what this camera
  // drew, and transparent meshes are not among the lists it gets.
  void OutlinePass(const View& v, const std::vector<const Batch*>& batches, const std::vector<DrawItem>& opaque,
                   const std::vector<const Figure*>& shownFigures) {
    bool any = !shownFigures.empty();
    // Looks for work first, to spare the program change when nothing has an outline. Figures count
    // as work unseen, since their outlined spans are checked further down.
    for (const Batch* b : batches) any = any || b->look.outline;
    for (const DrawItem& d : opaque) any = any || d.renderer->material.outline;
    if (!any) return;
    UseStandard(silhouette, v);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);  // only the far side of the pushed-out shell shows, around the object
    Mat4 identity(1.0f);
    for (const Batch* b : batches) {
      if (!b->look.outline) continue;
      SetModel(silhouette, identity);
      glUniform1f(silhouette.outlineWidth, b->look.outlineWidth);
      const Color& c = b->look.outlineColor;
      glUniform4f(silhouette.color, c.r, c.g, c.b, c.a);
      Draw(b->gpu.vao, b->gpu.count);
    }
    for (const DrawItem& d : opaque) {
      const Material& m = d.renderer->material;
      if (!m.outline) continue;
      SetModel(silhouette, d.model);
      glUniform1f(silhouette.outlineWidth, m.outlineWidth);  // pushed out in world space: metres
      glUniform4f(silhouette.color, m.outlineColor.r, m.outlineColor.g, m.outlineColor.b, m.outlineColor.a);
      Draw(d.mesh->gpu.vao, d.mesh->gpu.count);
    }
    if (!shownFigures.empty()) {
      UseStandard(skinnedSilhouette, v);
      glUniform1f(skinnedSilhouette.outlineWidth, 1);  // each part pushes out by its own width
      for (const Figure* f : shownFigures) {
        // At the farthest level an outline of millimetres is far below a pixel.
        if (f->level == SkinnedMesh::kLevels - 1) continue;
        const auto& ranges = f->skin->Ranges();
        bool set = false;
        for (const SkinnedMesh::Range& range : ranges) {
          const SkinnedMesh::Span& span = range.level[f->level];
          if (span.outlined == 0) continue;
          if (!set) {
            SetFigure(skinnedSilhouette, *f);
            const Color c = f->skin->OutlineColor();
            glUniform4f(skinnedSilhouette.color, c.r, c.g, c.b, c.a);
            set = true;
          }
          // Draws only the first `outlined` indices of the span, so the parts with outlines must
          // come first in it.
          Draw(f->gpu->gpu.vao, static_cast<GLsizei>(span.outlined), static_cast<GLsizei>(span.first));
        }
      }
    }
    // The front-face culling used for the shells would turn the next meshes inside out.
    glCullFace(GL_BACK);
    glUseProgram(standard.id);
  }

  // Washes the view with a tint, then marks the hidden parts of the chosen layers. Both are scaled
  // by the effect's strength through their alpha, so it fades in and out smoothly. It sees only
  // things that passed this camera's culling.
  void SeeThrough(const SeeThroughEffect& fx, const View& v, const std::vector<const Batch*>& batches,
                  const std::vector<DrawItem>& opaque, const std::vector<DrawItem>& transparent,
                  const std::vector<const Figure*>& shownFigures) {
    float s = fx.Strength();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(flatScreenProgram);
    glUniform4f(flatScreenColor, fx.tint.r, fx.tint.g, fx.tint.b, fx.tint.a * s);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    if (fx.seeThroughLayers == 0) return;
    // The hidden parts of the chosen layers: where something nearer already filled the depth.
    // The stencil lets each pixel take the highlight once, however many surfaces lie behind it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    // A pixel starts at 0, and the first surface that passes both tests colours it and writes 1.
    // From then on the stencil test fails there, so overlapping surfaces do not add up to a
    // stronger highlight.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    UseStandard(silhouette, v);
    glUniform4f(silhouette.color, fx.highlightColor.r, fx.highlightColor.g, fx.highlightColor.b,
                fx.highlightColor.a * s);
    // The mask is made unsigned before the shift, so that the highest layer's bit does not drag
    // the sign along.
    auto wanted = [&](int layer) { return (static_cast<unsigned>(fx.seeThroughLayers) >> (layer & 31)) & 1u; };
    Mat4 identity(1.0f);
    for (const Batch* b : batches) {
      if (!wanted(b->look.layer)) continue;
      SetModel(silhouette, identity);
      Draw(b->gpu.vao, b->gpu.count);
    }
    for (const auto* list : {&opaque, &transparent}) {
      for (const DrawItem& d : *list) {
        if (!wanted(d.renderer->GetObject().Layer())) continue;
        SetModel(silhouette, d.model);
        Draw(d.mesh->gpu.vao, d.mesh->gpu.count);
      }
    }
    bool skinProgram = false;
    for (const Figure* f : shownFigures) {
      if (!wanted(f->skin->GetObject().Layer())) continue;
      if (!skinProgram) {
        UseStandard(skinnedSilhouette, v);
        glUniform4f(skinnedSilhouette.color, fx.highlightColor.r, fx.highlightColor.g, fx.highlightColor.b,
                    fx.highlightColor.a * s);
        skinProgram = true;
      }
      SetFigure(skinnedSilhouette, *f);
      for (const SkinnedMesh::Range& range : f->skin->Ranges()) {
        const SkinnedMesh::Span& span = range.level[f->level];
        Draw(f->gpu->gpu.vao, static_cast<GLsizei>(span.count), static_cast<GLsizei>(span.first));
      }
    }
    // Puts back the depth function and mask the other passes count on.
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
  }

  // ---- Lines, trails, particles, labels: rebuilt every frame into one stream ----------

  std::vector<GpuVertex> dynVerts;
  // Indices count from the start of the one shared vertex list, so all runs can be drawn from a
  // single buffer. The lists keep their memory from camera to camera and are only cleared.
  std::vector<std::uint32_t> dynIndices;
  std::vector<DynDraw> dynDraws;

  // The normal is a filler: this geometry is drawn unlit.
  void PushVertex(const Vec3& p, const Color& c, Vec2 uv) {
    dynVerts.push_back({{p.x, p.y, p.z}, {0, 1, 0}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}});
  }

  // Starts a run of indices, or carries on the last one if texture and blending match. Only the
  // last run is compared, so things keep the order they were added in, which matters for blending.
  void BeginDraw(std::shared_ptr<const Image> image, bool dot, bool additive, const Image* atlas = nullptr) {
    if (!dynDraws.empty()) {
      DynDraw& last = dynDraws.back();
      if (last.image == image && last.dot == dot && last.additive == additive && last.atlas == atlas) return;
    }
    DynDraw d;
    d.image = std::move(image);
    d.dot = dot;
    d.additive = additive;
    d.atlas = atlas;
    d.first = static_cast<GLsizei>(dynIndices.size());
    dynDraws.push_back(std::move(d));
  }

  // Measures from the run's start to the end of the list, so a continued run grows: 60 indices
  // from one line and 30 from the next become one draw of 90. Needs a BeginDraw before it.
  void EndDraw() { dynDraws.back().count = static_cast<GLsizei>(dynIndices.size()) - dynDraws.back().first; }

  // The corners go around the edge, with `uv0` at `a` and `uv1` at `c`. They become the triangles
  // a-b-c and a-c-d, so with 8 vertices already present the indices are 8, 9, 10 and 8, 10, 11.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& ca, const Color& cb,
            const Color& cc, const Color& cd, Vec2 uv0 = {0, 1}, Vec2 uv1 = {1, 0}) {
    auto base = static_cast<std::uint32_t>(dynVerts.size());
    PushVertex(a, ca, {uv0.x, uv0.y});
    PushVertex(b, cb, {uv1.x, uv0.y});
    PushVertex(c, cc, {uv1.x, uv1.y});
    PushVertex(d, cd, {uv0.x, uv1.y});
    // Both windings, so a ribbon shows whichever way it turns.
    dynIndices.insert(dynIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  /// A camera-facing ribbon through `pts`, with a width and colour per point.
  void Ribbon(const View& v, const std::vector<Vec3>& pts, const std::vector<float>& widths,
              const std::vector<Color>& colors) {
    // One point has no direction and gives no ribbon.
    if (pts.size() < 2) return;
    std::vector<Vec3> side(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point runs from its predecessor to its successor, which makes
      // neighbouring pieces meet at a shared edge. At the two ends the point itself stands in for
      // the missing neighbour.
      Vec3 t = pts[std::min(i + 1, pts.size() - 1)] - pts[i == 0 ? 0 : i - 1];
      Vec3 toCam = v.camPos - pts[i];
      Vec3 s = glm::cross(t, toCam);
      // The cross product vanishes where points coincide or the ribbon runs straight at the
      // camera, and normalising it would give NaN.
      if (glm::length(s) < 1e-6f) s = v.camUp;
      side[i] = glm::normalize(s) * (widths[i] * 0.5f);
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Quad(pts[i] - side[i], pts[i] + side[i], pts[i + 1] + side[i + 1], pts[i + 1] - side[i + 1], colors[i], colors[i],
           colors[i + 1], colors[i + 1]);
    }
  }

  // Gathers lines, trails, particles and labels on the CPU and draws them in that order from one
  // upload. It has to be done again for each camera, because ribbons and particles are turned
  // towards the viewer.
  void DrawDynamicGeometry(const RenderScene& scene, const View& v) {
    dynVerts.clear();
    dynIndices.clear();
    dynDraws.clear();
    for (LineRenderer* l : scene.lines) {
      if (!l->IsActiveAndEnabled() || !(v.camera->DrawnLayers() >> (l->GetObject().Layer() & 31) & 1u)) continue;
      std::vector<Vec3> pts = l->WorldPositions();
      if (pts.size() < 2) continue;
      std::vector<float> w(pts.size());
      std::vector<Color> c(pts.size());
      for (std::size_t i = 0; i < pts.size(); ++i) {
        // Runs from 0 at the first point to 1 at the last, so five points give 0, 0.25, 0.5, 0.75
        // and 1. The check for two points above also keeps this from dividing by zero.
        float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        w[i] = math::Lerp(l->startWidth, l->endWidth, t);
        c[i] = LerpColor(l->startColor, l->endColor, t);
      }
      BeginDraw(nullptr, false, false);
      Ribbon(v, pts, w, c);
      EndDraw();
    }
    for (TrailRenderer* tr : scene.trails) {
      if (!tr->IsActiveAndEnabled() || tr->time <= 0 || tr->Points().empty()) continue;
      std::vector<Vec3> pts;
      std::vector<float> w;
      std::vector<Color> c;
      auto add = [&](const Vec3& p, double born) {
        // Age as a share of the trail's lifetime, clamped so that a point past its time keeps the
        // end width and colour.
        float age = std::clamp(static_cast<float>((now - born) / tr->time), 0.0f, 1.0f);
        pts.push_back(p);
        w.push_back(math::Lerp(tr->startWidth, tr->endWidth, age));
        c.push_back(LerpColor(tr->startColor, tr->endColor, age));
      };
      for (const auto& p : tr->Points()) add(p.position, p.born);
      // Adds the object's present position at age 0, so the ribbon reaches the object between two
      // recorded points.
      add(tr->GetTransform().Position(), now);
      BeginDraw(nullptr, false, false);
      Ribbon(v, pts, w, c);
      EndDraw();
    }
    for (ParticleSystem* ps : scene.particles) {
      if (!ps->IsActiveAndEnabled() || ps->ParticleCount() == 0) continue;
      BeginDraw(nullptr, true, ps->additive);
      for (const auto& p : ps->Particles()) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Half the size, because the quad is built outwards from the particle's centre.
        float h = math::Lerp(ps->startSize, ps->endSize, t) * 0.5f;
        Color c = LerpColor(ps->startColor, ps->endColor, t);
        Vec3 r = v.camRight * h, u = v.camUp * h;
        Quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c, c, c, c);
        ++stats.particles;
      }
      EndDraw();
    }
    // Laying out one label may reset the shared atlas under the others: lay out all first,
    // and once more if the atlas changed meanwhile.
    std::vector<TextLabel3D*> labels;
    for (TextLabel3D* label : scene.labels)
      if (label->IsActiveAndEnabled()) labels.push_back(label);
    ui::FontLibrary* fonts = labels.empty() ? nullptr : &ui::FontLibrary::Get();
    if (fonts) {
      unsigned long generation = fonts->AtlasGeneration();
      for (TextLabel3D* label : labels) label->Layout();
      if (fonts->AtlasGeneration() != generation)
        for (TextLabel3D* label : labels) label->Layout();
    }
    for (TextLabel3D* label : labels) {
      const ui::TextLayout& layout = label->Layout();
      if (layout.quads.empty() || !layout.atlas) continue;
      const Transform& t = label->GetTransform();
      Vec3 right = label->faceCamera ? v.camRight : t.Right();
      Vec3 up = label->faceCamera ? v.camUp : t.Up();
      Vec3 c = t.Position();
      const Color& col = label->color;
      BeginDraw(nullptr, false, false, layout.atlas);
      for (const ui::GlyphQuad& q : layout.quads) {
        // Atlas rows run top down, the quads' y up: the top edge takes uvMin.y.
        Quad(c + right * q.min.x + up * q.min.y, c + right * q.max.x + up * q.min.y, c + right * q.max.x + up * q.max.y,
             c + right * q.min.x + up * q.max.y, col, col, col, col, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y});
      }
      EndDraw();
    }
    if (dynDraws.empty()) return;

    glBindVertexArray(dynamic.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic.vbo);
    // New storage on each upload lets the driver keep the old contents for draws still under way,
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVerts.size() * sizeof(GpuVertex)), dynVerts.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamic.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIndices.size() * sizeof(std::uint32_t)),
                 dynIndices.data(), GL_STREAM_DRAW);
    UseStandard(standard, v);
    Mat4 identity(1.0f);
    SetModel(standard, identity);
    // White, because the colours are in the vertices.
    glUniform4f(standard.color, 1, 1, 1, 1);
    glUniform1i(standard.lit, 0);
    glUniform1i(standard.shadows, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const DynDraw& d : dynDraws) {
      if (d.count == 0) continue;
      // Additive draws leave the background at full strength and add to it; the others replace it
      // in proportion to alpha.
      glBlendFunc(GL_SRC_ALPHA, d.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      // The atlas is a bare pointer, so there is no owner to pass and only its version tells of
      // changes.
      GLuint tex = d.dot     ? dotTex
                   : d.atlas ? Texture(d.atlas, nullptr, false)
                   : d.image ? Texture(d.image.get(), &d.image, false)
                             : whiteTex;
      glUniform1i(standard.useTexture, (d.dot || d.image || d.atlas) ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      Draw(dynamic.vao, d.count, d.first);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Draws the interface's command list over the finished picture, in list order and without depth,
  // so later commands cover earlier ones. Positions are in pixels of a screen of `width` x
  // `height`.
  void DrawUi(const ui::DrawList& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty()) return;
    std::vector<UiGpuVertex> verts(list.vertices.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
      const ui::UiVertex& s = list.vertices[i];
      verts[i] = {{s.position.x, s.position.y}, {s.uv.x, s.uv.y}, {s.color.r, s.color.g, s.color.b, s.color.a}};
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that it adds up as coverage: 0.5 drawn over 0 gives 0.5, where
    // the colour factors would give 0.5 * 0.5 = 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(ui.vao);
    glBindBuffer(GL_ARRAY_BUFFER, ui.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiGpuVertex)), verts.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const ui::DrawCommand& c : list.commands) {
      // Skips empty commands and those that would read past the index list. The sum is done in
      // size_t, so that large values do not wrap around in 32 bits.
      if (c.indexCount == 0 || static_cast<std::size_t>(c.firstIndex) + c.indexCount > list.indices.size()) continue;
      if (c.clip.width > 0 && c.clip.height > 0) {
        glEnable(GL_SCISSOR_TEST);
        // Clip rectangles count from the top and GL from the bottom: in a window 1080 high, y =
        // 100 with height 50 starts at row 930.
        glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(height - c.clip.y - c.clip.height),
                  static_cast<GLsizei>(c.clip.width), static_cast<GLsizei>(c.clip.height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // A render target's picture exists only on the GPU, so its framebuffer texture is used
      // instead of an upload of its pixels.
      GLuint tex = !c.texture                ? whiteTex
                   : c.texture->renderTarget ? TargetTexture(c.texture)
                                             : Texture(c.texture, nullptr, false);
      glBindTexture(GL_TEXTURE_2D, tex);
      Draw(ui.vao, static_cast<GLsizei>(c.indexCount), static_cast<GLsizei>(c.firstIndex));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Draws one whole frame into the framebuffer that is bound when it is called. Batches, figures
  // and the shadow map are prepared once and then shared by the cameras: those with a target
  // texture first, then those of the screen, then the interface.
  void RenderWorld(World& world, int width, int height, const ui::DrawList* uiList) {
    ++frame;
    stats = {};
    now = world.GetClock().time;
    look = &RenderSettings::Of(world);
    worldFrame = world.GetClock().frameCount;
    Camera::SetScreenSize(world, width, height);
    // The shadow pass and the previews bind framebuffers of their own, so the caller's is
    // remembered here. Capture relies on this to have the frame land in its texture.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    RenderScene* scene = world.GetSystem<RenderScene>();
    std::vector<Camera*> cams, targetCams;
    if (scene) {
      for (Camera* c : scene->cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        (c->targetTexture.empty() ? cams : targetCams).push_back(c);
      }
    }
    // A stable sort keeps cameras of equal depth in scene order, so that which one covers the
    // other does not change from frame to frame.
    std::stable_sort(targetCams.begin(), targetCams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (scene && (!cams.empty() || !targetCams.empty())) {
      StaticCache& cache = Statics(*scene);
      Camera* main = Camera::Main();
      // The main camera decides where the shadow map lies. One from another world, or one that
      // draws a preview, is passed over for the first camera on the screen, or the first preview
      // if there is none.
      if (!main || &main->GetObject().GetWorld() != &world || !main->targetTexture.empty())
        main = cams.empty() ? targetCams.front() : cams.front();
      // Comes before the shadow pass, which draws from the list of figures made here.
      PrepareFigures(*scene);
      ShadowPass(*scene, cache, main);
      // Previews first, so the interface drawn over the screen shows this frame's pictures.
      for (Camera* c : targetCams) {
        Image& img = RenderTargetImage(c->targetTexture);
        if (!EnsureTarget(img, c->targetWidth, c->targetHeight)) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, targets[&img].fbo);
        RenderCamera(*scene, cache, *c, img.width, img.height);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
      glViewport(0, 0, width, height);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      // Clears the whole picture, so parts no camera covers are black rather than left over from
      // an earlier frame.
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      for (Camera* c : cams) RenderCamera(*scene, cache, *c, width, height);
    } else {
      glViewport(0, 0, width, height);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (uiList) DrawUi(*uiList, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
    // Nothing after this may use pointers into the GPU caches.
    CollectGarbage();
    RenderStats::Of(world) = stats;
  }

  // Keeps one framebuffer for captures and remakes its storage only when the size changes, so a
  // series of equal pictures allocates once. It may leave other bindings behind, and Capture binds
  // what it needs afterwards.
  bool EnsureCapture(int w, int h) {
    if (captureFbo && captureW == w && captureH == h) return true;
    if (!captureFbo) {
      glGenFramebuffers(1, &captureFbo);
      glGenTextures(1, &captureColor);
      glGenRenderbuffers(1, &captureDepth);
    }
    glBindTexture(GL_TEXTURE_2D, captureColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, captureDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, captureFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, captureColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, captureDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    captureW = w;
    captureH = h;
    return ok;
  }
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Needs a current GL context of at least 3.3. epoxy gives the version as ten times the major plus
// the minor, so 3.3 is 33, and 0 when there is no context. If Init fails, leaving the function
// destroys the half-built renderer and its GL objects.
std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = epoxy_gl_version() == 0 ? "no current OpenGL context"
                                    : "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->m_impl->Init(error)) return nullptr;
  return r;
}

// Draws into whatever framebuffer the caller has bound. A window without area, as when minimised,
// is skipped entirely, and the frame count and statistics stay as they were.
void Renderer::Render(World& world, int width, int height, const ui::DrawList* ui) {
  if (width <= 0 || height <= 0) return;
  m_impl->RenderWorld(world, width, height, ui);
}

// Renders a frame off screen and returns its pixels, or an empty image when the size is not
// positive or the driver refuses the framebuffer. It is a full RenderWorld, so it also replaces
// the statistics and ages the caches. The caller's framebuffer is bound again on both ways out.
Image Renderer::Capture(World& world, int width, int height, const ui::DrawList* ui) {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  if (width <= 0 || height <= 0 || !m_impl->EnsureCapture(width, height)) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return Image();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_impl->captureFbo);
  m_impl->RenderWorld(world, width, height, ui);
  // ReadPixels takes from whichever framebuffer is bound for reading, so the captured one is bound
  // again to be certain of it.
  glBindFramebuffer(GL_FRAMEBUFFER, m_impl->captureFbo);
  Image img = ReadPixels(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return img;
}

Image Renderer::ReadPixels(int width, int height) const {
  Image img;
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::vector<std::uint8_t> raw(img.rgba.size());
  // Rows are to arrive without padding, as `raw` has room for exactly width * 4 bytes each.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GLint fbo = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &fbo);
  // The back buffer exists only in the window's own framebuffer; naming it for any other would be
  // a GL error.
  if (fbo == 0) glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL's rows run bottom to top; pictures here run top to bottom.
  for (int y = 0; y < height; ++y) {
    // In a picture 4 rows high, row 0 of the result comes from row 3 of GL's.
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                img.rgba.data() + static_cast<std::size_t>(y) * row);
  }
  // The window's alpha is whatever blending left; a picture on disk should be opaque.
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

// The numbers of the latest render. The reference stays good as long as the renderer, but the next
// frame overwrites what it shows.
const RenderStats& Renderer::Stats() const { return m_impl->stats; }

// Blocks until the GPU has carried out everything sent so far.
void Renderer::Finish() const { glFinish(); }

std::string Renderer::DeviceName() const {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString may return null, for instance without a context, and a std::string must not be
  // built from that.
  return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

// Returns an empty string on success and a message otherwise. The size check comes first because
// the writer trusts the width and height it is given and would read past a buffer that is too
// short.
std::string WritePng(const Image& image, const std::string& file) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    return "the picture is empty";
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return "cannot write " + file;
  return {};
}

}  // namespace eng
