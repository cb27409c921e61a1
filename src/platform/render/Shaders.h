/*
 * Holds the GLSL text of the renderer's programs as raw strings, together with the light and
 * shadow limits that C++ code shares with them. Data runs from the depth pair, which fills the
 * shadow atlas, to the lit pair, which compares against it and writes linear colour, then to the
 * post fragment, which reads that scene as a texture and encodes it for display. The sky fragment
 * takes its vUV from the same full-screen triangle as the post one. NW_SKINNED must be defined
 * alike for both halves of the lit program, because vSkinColor passes between them.
 */
#pragma once
// Internal to platform/render: the sources of the renderer's programs. Each is
// written in the common part of GLSL 3.30 core and GLSL ES 3.00; kHeader (the
// version line and the default precisions) is put in front of every one by the
// renderer, and is the only place the two differ.

namespace nw::shaders {

#ifdef __EMSCRIPTEN__
// GLSL ES gives fragment shaders no default precision for float, and gives sampler2DShadow none in
// either stage, so without these lines the lit fragment shader would not compile. Its default for
// int in fragment shaders is only mediump, hence the highp line for it too. The version directive
// has to be the very first thing in the source, so anything added per program, such as a define of
// NW_SKINNED, must go after this string and before the body.
inline constexpr const char* kHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
// Desktop GLSL needs no precision lines. Version 330 is the first whose core language accepts the
// layout(location = n) on vertex inputs that the mesh, quad and depth shaders use, which is why
// attribute numbers can be fixed in the text and need no binding before linking. The closing
// newline matters: several bodies start with code on their first line, and without it that code
// would run into the version directive and break it.
inline constexpr const char* kHeader = "#version 330 core\n";
#endif

// A raw string cannot see this constant, so kLitFragment repeats the 16 as a literal in
// uPointPosRange, uPointColorHalo, uItemPoints, uPointShadow and kMaxPoints. Change them together:
// raising only this one gains nothing, since the shader still stops at min(uPointCount,
// kMaxPoints). Entries of uItemPoints are indices into the same arrays and are clamped to 0..15,
// so a bad index picks a wrong lamp and does not read outside the array.
inline constexpr int kMaxPointLights = 16;
// Repeated as the literal 4 in the lit shader's five uSpot arrays and in kMaxSpots, which have to
// follow any change here. The number weighs on speed as well: each spot light with haze above 0 is
// marched in 8 steps for every lit-mesh pixel, even on unlit materials, because the air is added
// after the surface is shaded. Four hazy spots therefore mean 32 cone and falloff evaluations a
// pixel.
inline constexpr int kMaxSpotLights = 4;
// Shadow atlas: square tiles in a 4 x 4 grid. A spot light takes one tile, a
// point lamp six (one per cube face). See docs/lighting.md for the budget.
inline constexpr int kShadowGrid = 4;
// Comes to 16, the size of uShadowMatrix and uShadowTexel in the lit shader, which are indexed by
// tile and not by light. ShadowTile turns the index back into a cell with its own literal 4 and
// kGrid, so a new grid size must be carried there too. Tile 13, for example, is column 13 - 3 * 4
// = 1 and row 3, covering u from 0.25 to 0.5 and v from 0.75 to 1. Lookups are clamped 1.5 texels
// inside those edges, so that filtering never mixes in depths from a neighbouring tile.
inline constexpr int kShadowTiles = kShadowGrid * kShadowGrid;
// Fewer than kMaxSpotLights, so some spot lights may have to go without a shadow. Those need -1 in
// uSpotShadow: the shader tests for an index of 0 or more, and a leftover 0 would make the light
// use the shadow of whichever light owns tile 0. A shadowed spot costs one tile but four compares
// a pixel, as ShadowTile is called with soft set.
inline constexpr int kShadowSpots = 2;
// Each shadowed lamp needs six tiles in a row, because the shader stores only the first and adds
// the result of CubeFace to it. CubeFace gets the direction from the lamp to the surface and picks
// its longest axis: (0.2, -0.9, 0.1) gives face 3, -y, so a lamp starting at tile 2 is looked up
// in tile 5. On a tie x wins over y and y over z. The tiles must be drawn in that same face order,
// or shadows appear on the wrong sides of the lamp.
inline constexpr int kShadowPoints = 2;
// With the present numbers 2 + 6 * 2 = 14 tiles are taken and two stay spare. A third lamp would
// need 20 and stops the build here, where otherwise tile numbers past 15 would index beyond
// uShadowMatrix and uShadowTexel. Spot lights have more room: four of them beside two lamps fill
// the grid exactly.
static_assert(kShadowSpots + 6 * kShadowPoints <= kShadowTiles);

// Lit meshes: box-projected or mesh-UV textures, ambient + point + spot lights,
// fog, lamp halos and the in-air beam of spot lights.
inline constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec3 uScale;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vBoxPos;
out vec3 vBoxNormal;
out vec2 vUV;
#ifdef NW_SKINNED
// Skinned bodies (SkinnedMesh.h): up to four joints a vertex, and a colour whose
// alpha is how much of it glows. uJointCount 0 draws a plain mesh. A depth-only
// (shadow) program must skin too: the same attributes, uniforms and blend.
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aJoints;
layout(location = 7) in vec4 aWeights;
uniform int uJointCount;
uniform mat4 uJoints[32];
out vec4 vSkinColor;
#endif
void main() {
    vec3 pos = aPos;
    vec3 nrm = aNormal;
#ifdef NW_SKINNED
    vSkinColor = vec4(1.0, 1.0, 1.0, 0.0);
    if (uJointCount > 0) {
        mat4 skin = aWeights.x * uJoints[int(aJoints.x + 0.5)] + aWeights.y * uJoints[int(aJoints.y + 0.5)] +
                    aWeights.z * uJoints[int(aJoints.z + 0.5)] + aWeights.w * uJoints[int(aJoints.w + 0.5)];
        pos = (skin * vec4(aPos, 1.0)).xyz;
        nrm = mat3(skin) * aNormal;
        vSkinColor = aColor;
    }
#endif
    vec4 world = uModel * vec4(pos, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * nrm;
    vBoxPos = aPos * uScale;
    vBoxNormal = aNormal;
    vUV = aUV;
    gl_Position = uViewProj * world;
}
)";

// Surface light is summed first, then faded into the fog, and the glow of the air is added last so
// that fog does not swallow it a second time. Relief bends only N; the unbent Ng still decides
// whether a light is in front of the face and which way the shadow lookup is offset, so a bump
// cannot catch light from behind a wall. Roughness sets both width and height of the highlight:
// 0.5 gives a = 0.25, shininess 30 and a scale of 1.52 times uSpecular, while 1.0 gives shininess
// 2 and 0.4 times.
inline constexpr const char* kLitFragment = R"(in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vBoxPos;
in vec3 vBoxNormal;
in vec2 vUV;
out vec4 fragColor;
#ifdef NW_SKINNED
in vec4 vSkinColor;  // linear colour, alpha the share that glows
#endif

uniform vec4 uColor;        // linear
uniform vec3 uEmission;     // linear
uniform sampler2D uTex;
uniform int uTexMode;       // 0 none, 1 box-projected, 2 mesh UV
uniform float uTexScale;
uniform int uUnlit;
uniform float uSpecular;
// The texture's relief: normal (rgb, x along u, y along v) and roughness (a),
// sampled the way the albedo is. Box-projected relief is in the scaled mesh's
// axes (uNormalMatrix * uScale turns those to the world); mesh-UV relief takes
// its tangents from how the UVs run over the mesh, per pixel.
uniform sampler2D uSurface;
uniform int uSurfaceMode;    // 0 none, 1 the texture's map
uniform float uRelief;
uniform float uRoughness;    // below 0: the map's, or the old fixed highlight without one
uniform mat3 uNormalMatrix;
uniform vec3 uScale;

uniform vec3 uCamPos;
uniform vec3 uAmbient;
// Loops over lights stop at the arrays' sizes whatever the counts say: a bad
// count must never run a software renderer's shader without end.
const int kMaxPoints = 16;
const int kMaxSpots = 4;
uniform int uPointCount;
uniform vec4 uPointPosRange[16];
// The lamps that reach this item (indices into the arrays above): surfaces loop
// over these only, the air between eye and surface over all.
uniform int uItemPointCount;
uniform int uItemPoints[16];
uniform vec4 uPointColorHalo[16];  // rgb already times intensity
uniform int uSpotCount;
uniform vec4 uSpotPosRange[4];
uniform vec4 uSpotDirCos[4];       // direction, cos of the outer half-angle
uniform vec4 uSpotColorInner[4];   // rgb times intensity, cos of the inner half-angle
uniform float uSpotHaze[4];
uniform int uFogMode;              // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;           // start, end, density

// Shadows: one depth atlas; a light's first tile, or -1 for none (a point
// lamp's six faces follow its first tile: +x, -x, +y, -y, +z, -z).
uniform sampler2DShadow uShadowAtlas;
uniform int uShadows;
uniform int uSpotShadow[4];
uniform int uPointShadow[16];
uniform mat4 uShadowMatrix[16];    // world to the tile's light clip space
uniform float uShadowTexel[16];    // world size of a texel one metre from the light

const float kGrid = 4.0;

// 1 lit, 0 in shadow. Spot lights take four bilinear compares (a soft edge
// about two texels wide), lamps one (a one-texel edge), as lamps cover far more
// of the screen and the software renderer pays for every tap.
float ShadowTile(int tile, vec3 pos, vec3 N, float dist, bool soft) {
    // Offsetting along the normal by about a texel removes acne without a depth
    // bias big enough to detach shadows from their casters.
    vec3 p = pos + N * (uShadowTexel[tile] * dist * 1.5);
    vec4 c = uShadowMatrix[tile] * vec4(p, 1.0);
    if (c.w <= 0.0) return 1.0;
    vec3 q = c.xyz / c.w * 0.5 + 0.5;
    if (q.z >= 1.0) return 1.0;
    vec2 cell = vec2(float(tile - (tile / 4) * 4), float(tile / 4));
    float texel = 1.0 / float(textureSize(uShadowAtlas, 0).x);
    vec2 lo = cell / kGrid + vec2(texel * 1.5);
    vec2 hi = (cell + 1.0) / kGrid - vec2(texel * 1.5);
    vec2 uv = cell / kGrid + clamp(q.xy, 0.0, 1.0) / kGrid;
    if (!soft) return texture(uShadowAtlas, vec3(clamp(uv, lo, hi), q.z));
    float s = 0.0;
    s += texture(uShadowAtlas, vec3(clamp(uv + vec2(-0.75, -0.75) * texel, lo, hi), q.z));
    s += texture(uShadowAtlas, vec3(clamp(uv + vec2(0.75, -0.75) * texel, lo, hi), q.z));
    s += texture(uShadowAtlas, vec3(clamp(uv + vec2(-0.75, 0.75) * texel, lo, hi), q.z));
    s += texture(uShadowAtlas, vec3(clamp(uv + vec2(0.75, 0.75) * texel, lo, hi), q.z));
    return s * 0.25;
}

int CubeFace(vec3 v) {
    vec3 a = abs(v);
    if (a.x >= a.y && a.x >= a.z) return v.x > 0.0 ? 0 : 1;
    if (a.y >= a.z) return v.y > 0.0 ? 2 : 3;
    return v.z > 0.0 ? 4 : 5;
}

float Visibility(float d) {
    if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.z * d);
    if (uFogMode == 3) { float k = uFogParams.z * d; return exp(-k * k); }
    return 1.0;
}

// Relative to the range: 1 at the light, a seventh at half the range, smoothly
// zero at the range.
float Falloff(float d, float range) {
    float x = d / range;
    float w = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    return w * w / (1.0 + 25.0 * x * x);
}

float SpotCone(vec3 fromLight, int i) {
    float cd = dot(fromLight, uSpotDirCos[i].xyz);
    float cone = smoothstep(uSpotDirCos[i].w, uSpotColorInner[i].w, cd);
    // A brighter hot spot in the middle, like a real torch reflector.
    return cone * (0.55 + 0.45 * smoothstep(uSpotColorInner[i].w, 1.0, cd));
}

// On surfaces the reflector's hot spot is tighter and a good deal brighter than
// the spill round it (the air keeps the softer profile above, or the beam would
// read as a solid rod).
float SpotOnSurface(vec3 fromLight, int i) {
    float cd = dot(fromLight, uSpotDirCos[i].xyz);
    float cone = smoothstep(uSpotDirCos[i].w, uSpotColorInner[i].w, cd);
    float h = smoothstep(uSpotColorInner[i].w, 1.0, cd);
    return cone * (0.55 + 0.45 * h + 1.0 * h * h * h);
}

// How much each of the box projections (x: zy, y: xz, z: xy) shows at this point.
vec3 BoxWeights() {
    vec3 w = pow(abs(normalize(vBoxNormal)), vec3(4.0));
    return w / max(w.x + w.y + w.z, 1e-4);
}

vec4 SampleAlbedo() {
    if (uTexMode == 1) {
        vec3 w = BoxWeights();
        vec3 p = vBoxPos * uTexScale;
        // A box face has one projection only: skipping the others (a branch the whole face takes alike)
        // saves the software renderer two of three lookups.
        vec3 c = vec3(0.0);
        if (w.x > 0.002) c += texture(uTex, p.zy).rgb * w.x;
        if (w.y > 0.002) c += texture(uTex, p.xz).rgb * w.y;
        if (w.z > 0.002) c += texture(uTex, p.xy).rgb * w.z;
        return vec4(c, 1.0);
    }
    if (uTexMode == 2) return texture(uTex, vUV * uTexScale);
    return vec4(1.0);
}

// The shading normal (Ng turned by the relief) and the roughness, below 0 for none.
vec3 SurfaceNormal(vec3 Ng, out float rough) {
    rough = uRoughness;
    if (uSurfaceMode == 0 || uTexMode == 0) return Ng;
    vec3 pert;
    float mapRough;
    if (uTexMode == 1) {
        vec3 w = BoxWeights();
        vec3 p = vBoxPos * uTexScale;
        vec4 even = vec4(0.5, 0.5, 1.0, 0.0);
        vec4 sx = w.x > 0.002 ? texture(uSurface, p.zy) : even;
        vec4 sy = w.y > 0.002 ? texture(uSurface, p.xz) : even;
        vec4 sz = w.z > 0.002 ? texture(uSurface, p.xy) : even;
        vec2 tx = sx.xy * 2.0 - 1.0;
        vec2 ty = sy.xy * 2.0 - 1.0;
        vec2 tz = sz.xy * 2.0 - 1.0;
        vec3 box = w.x * vec3(0.0, tx.y, tx.x) + w.y * vec3(ty.x, 0.0, ty.y) + w.z * vec3(tz.x, tz.y, 0.0);
        pert = uNormalMatrix * (uScale * box);
        mapRough = sx.a * w.x + sy.a * w.y + sz.a * w.z;
    } else {
        vec2 uv = vUV * uTexScale;
        vec4 s = texture(uSurface, uv);
        vec3 dp1 = dFdx(vWorldPos);
        vec3 dp2 = dFdy(vWorldPos);
        vec2 duv1 = dFdx(uv);
        vec2 duv2 = dFdy(uv);
        vec3 p2 = cross(dp2, Ng);
        vec3 p1 = cross(Ng, dp1);
        vec3 T = p2 * duv1.x + p1 * duv2.x;
        vec3 B = p2 * duv1.y + p1 * duv2.y;
        float scale = inversesqrt(max(max(dot(T, T), dot(B, B)), 1e-20));
        vec2 t = s.xy * 2.0 - 1.0;
        pert = (T * t.x + B * t.y) * scale;
        mapRough = s.a;
    }
    if (rough < 0.0) rough = mapRough;
    return normalize(Ng + pert * uRelief);
}

void main() {
    vec4 albedo = uColor * SampleAlbedo();
#ifdef NW_SKINNED
    albedo.rgb *= vSkinColor.rgb;
#endif
    vec3 toCam = uCamPos - vWorldPos;
    float camDist = length(toCam);
    vec3 V = toCam / max(camDist, 1e-4);
    vec3 color;
    if (uUnlit != 0) {
        // Lit evenly from the eye: faces turned away a little darker, so a held box still shows its edges.
        float facing = abs(dot(normalize(vNormal), V));
        color = albedo.rgb * (0.7 + 0.3 * facing);
    } else {
        vec3 Ng = normalize(vNormal);
        if (!gl_FrontFacing) Ng = -Ng;
        float rough;
        vec3 N = SurfaceNormal(Ng, rough);
        float shininess = mix(8.0, 96.0, uSpecular);
        float specScale = uSpecular;
        if (rough >= 0.0) {
            // Blinn-Phong from the roughness, roughly energy-kept: a polished
            // tile flashes small and bright, rough concrete glows wide and dim.
            float a = max(rough * rough, 0.02);
            shininess = clamp(2.0 / (a * a) - 2.0, 2.0, 256.0);
            specScale = uSpecular * (shininess + 8.0) / 25.0;
        }
        // A touch of sky from above so floors and ceilings differ in the ambient.
        vec3 diffuse = uAmbient * (0.8 + 0.2 * N.y);
        vec3 spec = vec3(0.0);
        for (int k = 0; k < min(uItemPointCount, kMaxPoints); ++k) {
            int i = clamp(uItemPoints[k], 0, kMaxPoints - 1);
            vec3 L = uPointPosRange[i].xyz - vWorldPos;
            float d = length(L);
            if (d >= uPointPosRange[i].w) continue;
            L /= max(d, 1e-4);
            float ndl = max(dot(N, L), 0.0) * step(0.0, dot(Ng, L));
            if (ndl <= 0.0) continue;
            vec3 light = uPointColorHalo[i].rgb * Falloff(d, uPointPosRange[i].w);
            if (uShadows != 0 && uPointShadow[i] >= 0) {
                light *= ShadowTile(uPointShadow[i] + CubeFace(-L), vWorldPos, Ng, d, false);
            }
            diffuse += light * ndl;
            spec += light * ndl * pow(max(dot(N, normalize(L + V)), 0.0), shininess) * specScale;
        }
        for (int i = 0; i < min(uSpotCount, kMaxSpots); ++i) {
            vec3 L = uSpotPosRange[i].xyz - vWorldPos;
            float d = length(L);
            if (d >= uSpotPosRange[i].w) continue;
            L /= max(d, 1e-4);
            float ndl = max(dot(N, L), 0.0) * step(0.0, dot(Ng, L));
            float cone = SpotOnSurface(-L, i);
            if (ndl <= 0.0 || cone <= 0.0) continue;
            vec3 light = uSpotColorInner[i].rgb * Falloff(d, uSpotPosRange[i].w) * cone;
            if (uShadows != 0 && uSpotShadow[i] >= 0) light *= ShadowTile(uSpotShadow[i], vWorldPos, Ng, d, true);
            diffuse += light * ndl;
            spec += light * ndl * pow(max(dot(N, normalize(L + V)), 0.0), shininess) * specScale;
        }
        color = albedo.rgb * diffuse + spec;
    }
    color += uEmission;
#ifdef NW_SKINNED
    color += albedo.rgb * vSkinColor.a;
#endif
    color = mix(uFogColor, color, Visibility(camDist));

    // Light scattered by the air between the eye and this surface.
    vec3 rd = -V;
    vec3 air = vec3(0.0);
    for (int i = 0; i < min(uPointCount, kMaxPoints); ++i) {
        float halo = uPointColorHalo[i].a;
        if (halo <= 0.0) continue;
        vec3 c = uPointPosRange[i].xyz - uCamPos;
        float t0 = dot(c, rd);
        float h = max(length(c - rd * t0), 0.05);
        // Integral of 1 / (h^2 + s^2) along the visible part of the ray.
        float glow = (atan((camDist - t0) / h) - atan(-t0 / h)) / h;
        // A halo round the bulb, not a veil over the room: rays passing more than
        // a metre and a half from the lamp (or half its range) see none of it.
        float reach = 1.0 - smoothstep(0.0, min(1.5, 0.5 * uPointPosRange[i].w), h);
        air += uPointColorHalo[i].rgb * glow * reach * reach * halo * 0.05 * Visibility(max(t0, 0.0));
    }
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    for (int i = 0; i < min(uSpotCount, kMaxSpots); ++i) {
        if (uSpotHaze[i] <= 0.0) continue;
        float len = min(camDist, uSpotPosRange[i].w);
        const int kSteps = 8;
        float stepLen = len / float(kSteps);
        float acc = 0.0;
        for (int s = 0; s < kSteps; ++s) {
            float t = (float(s) + jitter) * stepLen;
            vec3 p = uCamPos + rd * t;
            vec3 fromLight = p - uSpotPosRange[i].xyz;
            float d = max(length(fromLight), 0.05);
            // The air right at the lens stays clear, so the beam reads as a cone, not a veil.
            float clear = smoothstep(0.2, 2.5, d);
            acc += SpotCone(fromLight / d, i) * Falloff(d, uSpotPosRange[i].w) * clear * Visibility(t);
        }
        air += uSpotColorInner[i].rgb * acc * stepLen * uSpotHaze[i] * 0.02;
    }
    fragColor = vec4(color + air, albedo.a);
}
)";

// Sprites, particle sparks, 3D text and the UI: pre-transformed quads.
inline constexpr const char* kQuadVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vPos;
void main() {
    vUV = aUV;
    vColor = aColor;
    vPos = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Visibility is a copy of the lit shader's and must change with it, or sprites would fade at other
// distances than the walls beside them. In linear mode with start 5 and end 25, a quad 15 away
// keeps (25 - 15) / 20 = half its colour; the max guards against start equal to end. Fog leaves
// alpha alone. Quads in screen coordinates need uFogMode 0, since vPos is then no world position.
// The texture is always multiplied in, so plain-coloured quads need a white one bound.
inline constexpr const char* kQuadFragment = R"(in vec2 vUV;
in vec4 vColor;
in vec3 vPos;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCamPos;
uniform int uAdditive;
float Visibility(float d) {
    if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.z * d);
    if (uFogMode == 3) { float k = uFogParams.z * d; return exp(-k * k); }
    return 1.0;
}
void main() {
    vec4 c = vColor * texture(uTex, vUV);
    if (uFogMode != 0) {
        float v = Visibility(length(vPos - uCamPos));
        // Glows fade into the fog instead of turning fog-coloured.
        if (uAdditive != 0) c.rgb *= v; else c.rgb = mix(uFogColor, c.rgb, v);
    }
    fragColor = c;
}
)";

// A full-screen triangle from the vertex id; no vertex buffer needed.
inline constexpr const char* kPostVertex = R"(out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = p;
    // On the far plane: the sky, drawn after the opaque scene, shades only what nothing covers.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The order of steps matters: bloom, exposure, tone curve and vignette work on linear light, while
// grain and dither come after the sRGB encoding, where they are even steps to the eye. The output
// is already encoded, so the target must not encode it again. A scene value of 1 at exposure 1
// becomes 1.3, then 1.294 after the toe and about 0.983 after the shoulder, which approaches 1
// without passing it. Bloom reads higher mip levels, so uScene needs its mipmaps rebuilt after the
// scene is drawn. Grain also depends on uVignette: with that at 0, uGrain has no effect.
inline constexpr const char* kPostFragment = R"(in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec4 uUVRect;      // this eye's part of the scene texture: offset, size
uniform vec2 uEyeSize;     // pixels
uniform int uVignette;
uniform float uInner;
uniform float uExpansion;
uniform float uStrength;
uniform float uGrain;
uniform float uExposure;
uniform float uTime;
uniform float uBloom;      // 0 none; strength of the glow round bright things
uniform float uBloomLod;   // the mip level the glow is read from
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec2 uv = uUVRect.xy + vUV * uUVRect.zw;
    vec3 c = textureLod(uScene, uv, 0.0).rgb;
    if (uBloom > 0.0) {
        // A little bloom: two blurred levels of the scene, squared so only bright things glow.
        vec3 b = textureLod(uScene, uv, uBloomLod).rgb * 0.6 + textureLod(uScene, uv, uBloomLod + 1.5).rgb * 0.4;
        c += b * b * uBloom;
    }
    c *= uExposure;
    // A toe that takes what is barely lit down to black (0.001 becomes 0.0002,
    // 0.2 becomes 0.25), then linear up to 0.8 and a soft shoulder, so bright
    // lamps roll off instead of clipping. Exposure 1 is a gain of 1.3 before it.
    c = max(c * 1.3, vec3(0.0));
    c = c * c / (c + 0.006);
    vec3 over = max(c - 0.8, vec3(0.0));
    c = min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
    if (uVignette != 0) {
        vec2 p = (vUV - 0.5) * 2.0;
        p.x *= uEyeSize.x / max(uEyeSize.y, 1.0);
        float r = length(p);
        c *= 1.0 - uStrength * smoothstep(uInner, uInner + max(uExpansion, 1e-3), r);
    }
    // Exact sRGB encoding: its linear foot keeps near-black near black.
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(max(c, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    c = mix(hi, lo, step(c, vec3(0.0031308)));
    if (uVignette != 0) {
        // Grain in the mid-tones, none in black and white, so it never lifts the dark to grey.
        float n = Hash(gl_FragCoord.xy + fract(uTime) * 113.0) - 0.5;
        c += n * uGrain * 4.0 * c * (1.0 - c);
    }
    // Half a step of dither hides banding in the dark fog gradients.
    c += (Hash(gl_FragCoord.xy * 1.37) - 0.5) / 255.0;
    fragColor = vec4(c, 1.0);
}
)";

// The night sky behind everything: a gradient up from the horizon, a moon with
// its glow, stars, faint clouds and a ragged tree line, so walls meet something.
inline constexpr const char* kSkyFragment = R"(
in vec2 vUV;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uHorizon;    // linear
uniform vec3 uZenith;
uniform vec3 uMoonDir;    // towards the moon
uniform vec3 uMoonColor;
uniform float uStars;
uniform float uClouds;
uniform float uTreeLine;  // height of the silhouette, radians above the horizon
float Hash3(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
float Hash1(float x) { return fract(sin(x * 91.3458) * 47453.5453); }
float Noise1(float x) {
    float i = floor(x);
    float f = fract(x);
    return mix(Hash1(i), Hash1(i + 1.0), f * f * (3.0 - 2.0 * f));
}
void main() {
    vec4 far = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 rd = normalize(far.xyz / far.w - uCamPos);
    float up = rd.y;
    float t = clamp(up, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(t));
    float m = max(dot(rd, normalize(uMoonDir)), 0.0);
    // Disc, a tight glow and a wide one.
    c += uMoonColor * (smoothstep(0.99965, 0.99985, m) * 6.0 + pow(m, 400.0) * 0.6 + pow(m, 12.0) * 0.05);
    if (uStars > 0.0 && up > 0.0) {
        vec3 cell = floor(rd * 260.0);
        float h = Hash3(cell);
        float star = step(0.9975, h) * (0.3 + 0.7 * Hash3(cell + 7.0));
        c += vec3(star * uStars * 0.35 * smoothstep(0.0, 0.25, up));
    }
    if (uClouds > 0.0 && up > 0.0) {
        vec2 q = rd.xz / (up + 0.15) * 1.5;
        float n = Noise1(q.x * 1.3 + Noise1(q.y * 1.7) * 3.0) * Noise1(q.y * 1.1 + 5.0);
        c = mix(c, uHorizon * 1.6 + uMoonColor * 0.05 * m, smoothstep(0.25, 0.7, n) * uClouds * 0.5);
    }
    // The tree line: its height wavers with the bearing, with sharper crowns on top.
    float az = atan(rd.z, rd.x);
    float ridge = uTreeLine * (0.55 + 0.3 * Noise1(az * 9.0) + 0.25 * Noise1(az * 41.0) + 0.2 * Noise1(az * 131.0));
    float elev = asin(clamp(up, -1.0, 1.0));
    if (elev < ridge) c = uHorizon * 0.08;
    fragColor = vec4(c, 1.0);
}
)";

// Shadow maps: depth only.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
#ifdef NW_SKINNED
// Skinned bodies throw the shadow of their pose: the lit shader's block.
layout(location = 6) in vec4 aJoints;
layout(location = 7) in vec4 aWeights;
uniform int uJointCount;
uniform mat4 uJoints[32];
#endif
void main() {
    vec3 pos = aPos;
#ifdef NW_SKINNED
    if (uJointCount > 0) {
        mat4 skin = aWeights.x * uJoints[int(aJoints.x + 0.5)] + aWeights.y * uJoints[int(aJoints.y + 0.5)] +
                    aWeights.z * uJoints[int(aJoints.z + 0.5)] + aWeights.w * uJoints[int(aJoints.w + 0.5)];
        pos = (skin * vec4(aPos, 1.0)).xyz;
    }
#endif
    gl_Position = uMvp * vec4(pos, 1.0);
}
)";

// Depth is written by the fixed pipeline from gl_Position, so there is nothing to compute, but
// OpenGL ES will not link a program without a fragment shader. ShadowTile rebuilds the same depth
// as z / w * 0.5 + 0.5, which only matches if uMvp here is the tile's uShadowMatrix times the
// mesh's model matrix. No texture is read, so a mesh blocks light over its whole shape, whatever
// the alpha of its material.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

}  // namespace nw::shaders
