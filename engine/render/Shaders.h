// GLSL sources of the renderer's programs (OpenGL 3.3 core).
#pragma once

namespace eng::shaders {

// Holds the GLSL text for lit geometry, shadow depth, the sky, flat colour and the interface.
// kStandardVs and kSkinnedVs write the same six outputs, which are the inputs of kStandardFs, so
// rigid and skinned meshes can share one lighting source; a change to those outputs has to be made
// in all three. kDepthVs places vertices with the light matrix that the lit shaders use for
// vLightPos, so both must receive the same matrix or shadows shift. kFullscreenVs feeds vNdc to
// kSkyFs, and kUiVs feeds kUiFs. Attribute locations are fixed in the text and must match the
// vertex layouts.
inline constexpr const char* kStandardVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform float uOutlineWidth;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLightPos;
out float vTexMix;
void main() {
  vTexMix = 1.0;
  vec4 wp = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  // The outline is the mesh pushed out along its normals and drawn from behind.
  if (uOutlineWidth > 0.0) wp.xyz += n * uOutlineWidth;
  vWorldPos = wp.xyz;
  vNormal = n;
  vColor = aColor;
  vUv = aUv;
  // Sampling the shadow map a little off the surface, along its normal, keeps a surface from
  // shadowing itself without a large depth bias, which would let light through thin walls.
  vLightPos = uLightViewProj * vec4(wp.xyz + n * uShadowNormalOffset, 1.0);
  gl_Position = uViewProj * wp;
}
)";

// Colour is built in a fixed order: tint, texture, alpha discard, pattern, light, emission, fog,
// so emission shows on dark sides yet still fades into fog. Sunlight averages nine shadow taps,
// treats points past the map's sides or far end as lit, and raises the bias up to threefold as the
// sun turns grazing; with uShadowStrength 0.6 and a third of the taps lit it returns 1 - 0.6 *
// 0.667 = 0.6. A point light at half its range gives 0.25 of its colour face on and 0.35 of that
// from behind. uPointCount must stay within 12.
inline constexpr const char* kStandardFs = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vLightPos;
in float vTexMix;
uniform vec4 uColor;
uniform bool uUseTexture;
uniform sampler2D uTex;
uniform bool uLit;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamPos;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform int uPattern;
uniform vec3 uEmission;
uniform float uNightLights;
uniform bool uEmissionAtNight;
const int kMaxPointLights = 12;
uniform int uPointCount;
uniform vec3 uPointPos[kMaxPointLights];
uniform vec3 uPointColor[kMaxPointLights];
uniform float uPointRange[kMaxPointLights];
out vec4 fragColor;

float Sunlight(vec3 n, float nd) {
  if (!uShadows) return 1.0;
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = uShadowBias * (1.0 + 2.0 * (1.0 - nd));
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
  lit /= 9.0;
  return 1.0 - uShadowStrength * (1.0 - lit);
}

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
float Fbm(vec2 p) { return 0.5 * Noise(p) + 0.3 * Noise(p * 2.1 + 7.0) + 0.2 * Noise(p * 4.3 + 13.0); }
/// 1 inside a cell of `size`, falling to `dark` on joints `width` wide.
float Joints(vec2 p, vec2 size, float width, float dark) {
  vec2 f = fract(p / size) * size;
  vec2 d = min(f, size - f);
  return mix(dark, 1.0, smoothstep(0.0, width, min(d.x, d.y)));
}

/// The pattern's shade at this point: about 1, darker in joints and grain.
vec3 PatternTint(int pattern, vec3 n) {
  vec3 an = abs(n);
  // The surface's own plane: floors and roofs by x and z, walls by their run and the height.
  vec2 uv = an.y > 0.6 ? vWorldPos.xz : (an.x > an.z ? vWorldPos.zy : vWorldPos.xy);
  if (pattern == 1) {  // wood: planks 0.14 m wide with grain along them and a tone each
    float plank = floor(uv.y / 0.14);
    float along = uv.x + Hash(vec2(plank, 3.0)) * 5.0;
    float grain = 0.5 + 0.5 * sin(along * 9.0 + Noise(vec2(along * 1.5, plank)) * 6.0);
    float seams = Joints(vec2(along, uv.y), vec2(1.8, 0.14), 0.012, 0.55);
    return vec3(seams * (0.82 + 0.18 * Hash(vec2(plank, 1.0))) * (0.9 + 0.1 * grain));
  }
  if (pattern == 2) {  // tiles of 0.3 m with light grout
    float t = 0.93 + 0.07 * Hash(floor(uv / 0.3));
    float g = Joints(uv, vec2(0.3), 0.01, 1.25);
    return vec3(t * g);
  }
  if (pattern == 3) {  // brick: 0.25 by 0.075 m, every other course shifted by half
    float row = floor(uv.y / 0.075);
    vec2 b = vec2(uv.x + mod(row, 2.0) * 0.125, uv.y);
    float m = Joints(b, vec2(0.25, 0.075), 0.008, 1.45);
    float tone = 0.82 + 0.25 * Hash(floor(b / vec2(0.25, 0.075)));
    return vec3(m > 1.01 ? m : tone * m);
  }
  if (pattern == 4) {  // grass: patches of lighter and darker blades
    float f = Fbm(uv * 0.35) * 0.6 + Noise(uv * 6.0) * 0.4;
    return vec3(0.72 + 0.5 * f, 0.8 + 0.4 * f, 0.7 + 0.35 * f);
  }
  if (pattern == 5) {  // asphalt: fine speckle and worn patches
    float f = 0.8 + 0.25 * Noise(uv * 25.0) + 0.15 * Fbm(uv * 0.2);
    return vec3(f);
  }
  if (pattern == 6) {  // linoleum: large sheets, faint speckle
    float f = 0.94 + 0.06 * Noise(uv * 14.0);
    return vec3(f * Joints(uv, vec2(1.8), 0.01, 0.8));
  }
  if (pattern == 7) {  // concrete: cloudy, with panel joints
    float f = 0.86 + 0.18 * Fbm(uv * 0.8);
    return vec3(f * Joints(uv, vec2(3.0), 0.015, 0.75));
  }
  if (pattern == 8) {  // water: lanes of ripples
    float f = 0.85 + 0.3 * Noise(uv * vec2(1.5, 4.0)) * Noise(uv * 3.0 + 5.0);
    return vec3(f, f, 1.0);
  }
  if (pattern == 9) {  // roof tiles: rows across the slope
    float r = fract(uv.y / 0.3);
    float t = 0.85 + 0.15 * Hash(vec2(floor(uv.x / 0.35), floor(uv.y / 0.3)));
    return vec3(t * mix(0.7, 1.0, smoothstep(0.0, 0.25, r)));
  }
  if (pattern == 10) {  // plaster: soft unevenness
    return vec3(0.95 + 0.07 * Fbm(uv * 1.2));
  }
  if (pattern == 11) {  // dirt: trodden patches and grit
    float f = 0.8 + 0.25 * Fbm(uv * 0.25) + 0.12 * Noise(uv * 18.0);
    return vec3(f, f * 0.98, f * 0.95);
  }
  return vec3(1.0);
}

void main() {
  vec4 c = uColor * vColor;
  if (uUseTexture) c *= mix(vec4(1.0), texture(uTex, vUv), vTexMix);
  if (c.a <= 0.002) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  if (uPattern > 0) c.rgb *= PatternTint(uPattern, n);
  vec3 rgb = c.rgb;
  if (uLit) {
    float nd = max(dot(n, uToSun), 0.0);
    float sun = nd > 0.0 ? Sunlight(n, nd) : 1.0;
    vec3 light = uAmbient + uSunColor * nd * sun;
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPos[i] - vWorldPos;
      float dist = length(d);
      float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
      light += uPointColor[i] * fall * fall * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-3)), 0.0));
    }
    rgb = c.rgb * light;
  }
  rgb += uEmission * (uEmissionAtNight ? uNightLights : 1.0);
  if (uFog) {
    float d = length(vWorldPos - uCamPos);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, c.a);
}
)";

// A figure's merged parts: each vertex bent by up to four bones (three rows of an affine matrix
// each), coloured by its part; outlines push each part out by its own width.
inline constexpr const char* kSkinnedVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in float aPart;
uniform vec4 uBones[192];
uniform vec4 uPartColor[48];
uniform vec4 uPartFlags[48];
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uOutlineWidth;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vLightPos;
out float vTexMix;
void main() {
  // Most vertices hang on one bone: the others are added only where they carry weight.
  int b0 = int(aBones.x + 0.5) * 3;
  vec4 r0 = uBones[b0], r1 = uBones[b0 + 1], r2 = uBones[b0 + 2];
  if (aWeights.x < 0.999) {
    r0 *= aWeights.x;
    r1 *= aWeights.x;
    r2 *= aWeights.x;
    for (int i = 1; i < 4; ++i) {
      float w = aWeights[i];
      if (w <= 0.0) continue;
      int b = int(aBones[i] + 0.5) * 3;
      r0 += w * uBones[b];
      r1 += w * uBones[b + 1];
      r2 += w * uBones[b + 2];
    }
  }
  vec4 p = vec4(aPos, 1.0);
  vec3 wp = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  vec3 n = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
  int part = int(aPart + 0.5);
  if (uOutlineWidth > 0.0) wp += n * uPartFlags[part].y;
  vWorldPos = wp;
  vNormal = n;
  vColor = aColor * uPartColor[part];
  vUv = aUv;
  vTexMix = uPartFlags[part].x;
  vLightPos = uLightViewProj * vec4(wp, 1.0);
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Reads positions alone and applies uModel, so it suits rigid meshes and not bone-driven ones.
// Vertices go into the map exactly where they are: the offset along the normal belongs to the
// lookup in kStandardVs, and adding it here as well would move caster and receiver together and
// cancel its effect.
inline constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// The empty main is enough because OpenGL writes the fragment's depth by itself when the shader
// sets none. With no discard here, a caster's texture or alpha cuts no holes in its shadow.
inline constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), a triangle whose clipped
// part is exactly the screen, so vNdc runs from -1 to 1 across it. It needs a draw of three
// vertices and no attributes, though a core context still wants a vertex array bound. Depth lands
// on the far plane at 1.0, so over a buffer cleared to 1.0 a strict less-than depth test would
// reject it.
inline constexpr const char* kFullscreenVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle covering the screen, from the vertex number alone.
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the difference between the pixel's unprojected near and far points, so no camera
// position is needed. The length of uSunColor stands for daylight: a black sun gives full night,
// where uMoonLevel scales stars, moon and cloud glow. Adding 0.12 to dir.y keeps the cloud
// coordinates finite at the horizon, where clouds fade out anyway. Raising uCloudCover from 0 to 1
// lowers the cloud threshold from 0.7 to 0.2. Fog is full at dir.y 0 and gone at 0.25 either way.
// uToSun must have unit length; uToMoon is normalised here and must not be zero.
inline constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uToMoon;
uniform float uMoonLevel;
uniform float uCloudCover;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
float Fbm(vec2 p) {
  float s = 0.0, a = 0.5;
  for (int i = 0; i < 5; ++i) {
    s += a * Noise(p);
    p = p * 2.03 + vec2(3.1, 1.7);
    a *= 0.5;
  }
  return s;
}
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(uHorizon, uTop, pow(dir.y, 0.6));
    float day = clamp(length(uSunColor), 0.0, 1.0);
    // Stars, then the moon, then the sun's disc and glow, then clouds over them.
    vec2 cell = floor(vec2(atan(dir.z, dir.x) * 300.0, dir.y * 480.0));
    float star = step(0.9975, Hash(cell)) * uMoonLevel * (1.0 - day) * smoothstep(0.05, 0.3, dir.y);
    c += vec3(star * (0.5 + 0.5 * Hash(cell + 1.0)));
    float m = dot(dir, normalize(uToMoon));
    c += vec3(0.85, 0.88, 0.95) * uMoonLevel * smoothstep(0.9994, 0.9996, m);
    c += vec3(0.12, 0.14, 0.2) * uMoonLevel * pow(max(m, 0.0), 64.0);
    float s = dot(dir, uToSun);
    c += uSunColor * (smoothstep(0.9990, 0.9993, s) * 2.0 + pow(max(s, 0.0), 200.0) * 0.5);
    vec2 uv = dir.xz / (dir.y + 0.12) * 1.6;
    float cloud = smoothstep(0.7 - uCloudCover * 0.5, 0.9 - uCloudCover * 0.4, Fbm(uv + vec2(11.0, 4.0)));
    vec3 cloudColor = mix(vec3(0.05, 0.06, 0.09) + 0.15 * uMoonLevel, vec3(0.97, 0.97, 0.98), day) *
                      (0.8 + 0.2 * Noise(uv * 3.0));
    c = mix(c, cloudColor, cloud * 0.85 * smoothstep(0.0, 0.12, dir.y));
  } else {
    c = mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  }
  // Fog thickens the horizon so that far geometry melts into the sky.
  if (uFog) c = mix(c, uFogColor, 1.0 - clamp(abs(dir.y) * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// Takes no inputs, so it links with any of the vertex shaders above, whose extra outputs are
// simply ignored. Neither light nor fog touches the colour, and its alpha matters only if blending
// is on.
inline constexpr const char* kFlatFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Positions are in the units of uScreen with the origin at the top left and y downwards, hence the
// flipped y. On a screen of 800 by 600, (0,0) becomes (-1,1) and (400,150) becomes (0,0.5). Both
// sides of uScreen must be above zero. Depth is the same for all vertices, so stacking has to come
// from the draw order.
inline constexpr const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture is sampled for every fragment, so a plain coloured shape needs coordinates on a
// white texel to keep its vertex colour. Alphas multiply too: 0.5 in the vertex and 0.5 in the
// texel give 0.25. Colour is not multiplied by alpha, so that is left to the blend function.
inline constexpr const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace eng::shaders
