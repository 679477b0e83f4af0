// GLSL sources of the renderer's programs (OpenGL 3.3 core).
#pragma once

namespace eng::shaders {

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
  vLightPos = uLightViewProj * wp;
  gl_Position = uViewProj * wp;
}
)";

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
out vec4 fragColor;

float Sunlight(vec3 n, float nd) {
  if (!uShadows) return 1.0;
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = max(0.003 * (1.0 - nd), 0.0008);
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
  lit /= 9.0;
  return 1.0 - uShadowStrength * (1.0 - lit);
}

void main() {
  vec4 c = uColor * vColor;
  if (uUseTexture) c *= mix(vec4(1.0), texture(uTex, vUv), vTexMix);
  if (c.a <= 0.002) discard;
  vec3 rgb = c.rgb;
  if (uLit) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float nd = max(dot(n, uToSun), 0.0);
    float sun = nd > 0.0 ? Sunlight(n, nd) : 1.0;
    rgb = c.rgb * (uAmbient + uSunColor * nd * sun);
  }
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

inline constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kFullscreenVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle covering the screen, from the vertex number alone.
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform bool uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(uHorizon, uTop, pow(dir.y, 0.6));
  } else {
    c = mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  }
  // Fog thickens the horizon so that far geometry melts into the sky.
  if (uFog) c = mix(c, uFogColor, 1.0 - clamp(abs(dir.y) * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kFlatFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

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

inline constexpr const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace eng::shaders
