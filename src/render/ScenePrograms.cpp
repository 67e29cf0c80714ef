/*
 * Holds the GLSL text of three GL programs, builds them once and writes their uniforms for a
 * frame. The mesh and figure programs share one fragment source and differ in their vertex stage;
 * the point program has its own pair, and WithLight pastes the same lighting into both fragment
 * texts. A uniform write lands in the program bound at that moment, so SetFrost must follow
 * UseFigures and SetPatternColor must follow UseMeshes.
 */
#include "render/ScenePrograms.h"

#include <algorithm>
#include <string>

namespace render {

using platform::Vec3;

namespace {

// The lighting both fragment programs share, put where a program says LIGHT_FUNCTION.
const char* kLightFunction = R"(
// The sun, a sky that lights what faces up more than what faces down, and a weak bounce from
// the sun's far side, so faces turned away from the sun keep their colour.
float Light(vec3 n) {
    float sun = max(dot(n, -uLight), 0.0);
    float bounce = max(dot(n, normalize(vec3(uLight.x, 0.0, uLight.z) + vec3(0.0, 0.001, 0.0))), 0.0);
    return 0.34 + 0.16 * (n.y * 0.5 + 0.5) + 0.62 * sun + 0.22 * bounce;
}
)";

// Only the first mark is replaced, and a body without one comes back unchanged. The pasted
// function reads uLight, so a body must declare that uniform above its mark.
std::string WithLight(const char* body) {
    std::string source(body);
    const std::string mark = "LIGHT_FUNCTION";
    if (size_t at = source.find(mark); at != std::string::npos) source.replace(at, mark.size(), kLightFunction);
    return source;
}

// The model matrix arrives as four columns at locations 2 to 5, and the instance data must be
// bound to these numbers. Scale in the matrix also changes the normal's length, so the fragment
// stage normalizes it again.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vParams;
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = iColor;
    vParams = iParams;
    gl_Position = uViewProj * world;
}
)";

// vParams steers the shading: x picks the floor pattern (1 grid, 2 checker, 3 tiles, 4 hexagons, 0
// for what is no floor), y above 0.5 skips light and fog, z is the cell size and w the rim's
// strength. The pattern shows only where n.y is above 0.9, so a floor box keeps plain sides. Fog
// starts 35 metres from the eye: at 80 metres it is (80 - 35) / 90 = 0.5, and from 89 metres on it
// stays at 0.6.
const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vParams;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec4 uPattern;
uniform float uFloorTop;
out vec4 outColor;
LIGHT_FUNCTION
// How much of the floor's pattern colour lies at `p` (in cells): 1 on a grid's lines, on
// every other checker, on tile grout and hexagon edges; tiles also vary a little one to the next.
float Pattern(vec2 p, float kind) {
    if (kind < 1.5) {
        vec2 c = abs(fract(p + 0.5) - 0.5);
        return 1.0 - smoothstep(0.0, 0.035, min(c.x, c.y));
    }
    if (kind < 2.5) return mod(floor(p.x) + floor(p.y), 2.0);
    if (kind < 3.5) {
        float row = floor(p.y);
        vec2 q = vec2(p.x + 0.5 * mod(row, 2.0), p.y);
        vec2 c = abs(fract(q) - 0.5);
        float grout = smoothstep(0.455, 0.48, max(c.x, c.y));
        float shade = fract(sin(dot(floor(q), vec2(12.9898, 78.233))) * 43758.5453);
        return max(grout, shade * 0.22);
    }
    if (kind < 4.5) {
        vec2 s = vec2(1.0, 1.7320508);
        vec2 a = mod(p, s) - s * 0.5;
        vec2 b = mod(p - s * 0.5, s) - s * 0.5;
        vec2 g = abs(dot(a, a) < dot(b, b) ? a : b);
        return smoothstep(0.43, 0.47, max(dot(g, s * 0.5), g.x));
    }
    return 0.0;
}
void main() {
    vec3 base = vColor.rgb;
    if (vParams.y > 0.5) { outColor = vColor; return; }
    vec3 n = normalize(vNormal);
    vec3 lit;
    if (vParams.x > 0.5) {
        if (n.y > 0.9) base = mix(base, uPattern.rgb, uPattern.a * Pattern(vWorld.xz / max(vParams.z, 0.01), vParams.x));
        lit = base * Light(n);
    } else {
        // What stands on the floor darkens towards its foot, and a figure's cool rim outlines
        // it against the floor from the camera's angle, so shapes read at phone size.
        float occlusion = mix(0.74, 1.0, smoothstep(0.0, 0.45, vWorld.y - uFloorTop));
        float rim = pow(1.0 - clamp(dot(n, normalize(uEye - vWorld)), 0.0, 1.0), 3.0) * vParams.w;
        lit = base * Light(n) * occlusion + vec3(0.55, 0.62, 0.72) * rim * 0.45;
    }
    float fog = clamp((distance(vWorld, uEye) - 35.0) / 90.0, 0.0, 0.6);
    outColor = vec4(mix(lit, uFog, fog), vColor.a);
}
)";

// A figure: one instance of its merged mesh, each vertex turned about its limb's joint by
// that limb's swing (radians) before the figure's own placement; the rest is the mesh program.
const char* kFigureVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iSwing;   // legs, left arm, right arm, tail
layout(location = 7) in vec4 iParams;  // head nod, lift (metres as authored), frost 0 to 1, rim
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aJoint;   // the limb's joint; w: the limb, plus 8 when it glows
uniform mat4 uViewProj;
uniform vec4 uFrost;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vParams;
// Swings stay within a right angle or so, where these few terms are as good as the real thing
// and cost a software rasteriser a fraction of it per vertex.
vec2 CosSin(float a) {
    float a2 = a * a;
    return vec2(1.0 - a2 * (0.5 - a2 * (1.0 / 24.0 - a2 / 720.0)),
                a * (1.0 - a2 * (1.0 / 6.0 - a2 * (1.0 / 120.0 - a2 / 5040.0))));
}
void main() {
    float glow = step(7.5, aJoint.w);
    float limb = aJoint.w - 8.0 * glow;
    // One swing per limb: head 1, arms 2 and 3, legs 4 and 5 (the right opposite), tail 6.
    float angle = iParams.x * step(0.5, limb) * step(limb, 1.5) + iSwing.y * step(1.5, limb) * step(limb, 2.5) +
                  iSwing.z * step(2.5, limb) * step(limb, 3.5) + iSwing.x * step(3.5, limb) * step(limb, 4.5) -
                  iSwing.x * step(4.5, limb) * step(limb, 5.5) + iSwing.w * step(5.5, limb);
    vec2 cs = CosSin(angle);
    float tail = step(5.5, limb);
    vec3 p = aPos - aJoint.xyz;
    vec3 n = aNormal;
    p = mix(vec3(p.x, cs.x * p.y - cs.y * p.z, cs.y * p.y + cs.x * p.z), vec3(cs.x * p.x + cs.y * p.z, p.y, cs.x * p.z - cs.y * p.x), tail);
    n = mix(vec3(n.x, cs.x * n.y - cs.y * n.z, cs.y * n.y + cs.x * n.z), vec3(cs.x * n.x + cs.y * n.z, n.y, cs.x * n.z - cs.y * n.x), tail);
    p += aJoint.xyz;
    p.y += iParams.y * (1.0 - step(3.5, limb) * step(limb, 5.5));
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 world = model * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * n;
    vColor = vec4(mix(aColor.rgb, uFrost.rgb, 0.6 * iParams.z), aColor.a);
    vParams = vec4(0.0, glow, 0.0, iParams.w);
    gl_Position = uViewProj * world;
}
)";

// A sphere as one point: the fragment finds its spot on the sphere from the point's
// coordinate, is lit like the meshes and writes the sphere's own depth, so small spheres
// meet the meshes round them as meshed spheres would.
const char* kPointVertex = R"(
layout(location = 0) in vec4 aSphere;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aUnlit;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uPixels;
out vec4 vColor;
out float vUnlit;
out float vViewZ;
out float vRadius;
out float vDistance;
void main() {
    vec4 clip = uViewProj * vec4(aSphere.xyz, 1.0);
    gl_Position = clip;
    gl_PointSize = max(1.0, 2.0 * aSphere.w * uPixels / clip.w);
    vColor = aColor;
    vUnlit = aUnlit;
    vViewZ = clip.w;
    vRadius = aSphere.w;
    vDistance = distance(aSphere.xyz, uEye);
}
)";

// p runs from -1 to 1 over the point's square, with y flipped because gl_PointCoord counts
// downwards. Dropping d2 above 1 cuts out the disc and keeps the square root real. At view depth
// 10 and radius 0.5 the middle of the sphere lies at 9.5 and its edge at 10. Depth is written
// before the unlit return, since a shader that writes gl_FragDepth must do so on every path that
// keeps its pixel.
const char* kPointFragment = R"(
in vec4 vColor;
in float vUnlit;
in float vViewZ;
in float vRadius;
in float vDistance;
uniform vec3 uLight;
uniform vec3 uFog;
uniform vec2 uDepth;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uBack;
out vec4 outColor;
LIGHT_FUNCTION
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    p.y = -p.y;
    float d2 = dot(p, p);
    if (d2 > 1.0) discard;
    float nz = sqrt(1.0 - d2);
    float z = vViewZ - vRadius * nz;
    gl_FragDepth = clamp(((uDepth.x * z + uDepth.y) / z) * 0.5 + 0.5, 0.0, 1.0);
    if (vUnlit > 0.5) { outColor = vec4(vColor.rgb, vColor.a * (1.0 - 0.5 * d2 * d2)); return; }
    vec3 n = uRight * p.x + uUp * p.y + uBack * nz;
    vec3 lit = vColor.rgb * Light(n);
    float fog = clamp((vDistance - 35.0) / 90.0, 0.0, 0.6);
    outColor = vec4(mix(lit, uFog, fog), vColor.a);
}
)";

// Points wider than this are meshes: a wide point is clipped whole when its centre leaves the
// screen, and its flat outline would show on large spheres near the edges.
constexpr float kPointPixels = 64;

// The sun's direction, from above and behind the usual camera.
const Vec3 kLight = Vec3{0.35f, -1.0f, 0.45f}.Normalized();

}  // namespace

// Needs a current GL context. A name the linked program doesn't use gets location -1, which
// glUniform calls ignore, so a misspelt uniform name fails silently.
ScenePrograms::ScenePrograms() {
    _program = BuildProgram(kVertex, WithLight(kFragment).c_str());
    _uViewProj = glGetUniformLocation(_program, "uViewProj");
    _uLight = glGetUniformLocation(_program, "uLight");
    _uEye = glGetUniformLocation(_program, "uEye");
    _uFog = glGetUniformLocation(_program, "uFog");
    _uPattern = glGetUniformLocation(_program, "uPattern");
    _uFloorTop = glGetUniformLocation(_program, "uFloorTop");
    // No location is kept for uPattern, although the shared fragment source declares it:
    // kFigureVertex writes 0 to vParams.x, so the floor branch isn't taken. Locations belong to
    // one program, hence a second set for the same names.
    _figureProgram = BuildProgram(kFigureVertex, WithLight(kFragment).c_str());
    _fViewProj = glGetUniformLocation(_figureProgram, "uViewProj");
    _fLight = glGetUniformLocation(_figureProgram, "uLight");
    _fEye = glGetUniformLocation(_figureProgram, "uEye");
    _fFog = glGetUniformLocation(_figureProgram, "uFog");
    _fFloorTop = glGetUniformLocation(_figureProgram, "uFloorTop");
    _fFrost = glGetUniformLocation(_figureProgram, "uFrost");
    _pointProgram = BuildProgram(kPointVertex, WithLight(kPointFragment).c_str());
    _pViewProj = glGetUniformLocation(_pointProgram, "uViewProj");
    _pLight = glGetUniformLocation(_pointProgram, "uLight");
    _pEye = glGetUniformLocation(_pointProgram, "uEye");
    _pFog = glGetUniformLocation(_pointProgram, "uFog");
    _pPixels = glGetUniformLocation(_pointProgram, "uPixels");
    _pDepth = glGetUniformLocation(_pointProgram, "uDepth");
    _pRight = glGetUniformLocation(_pointProgram, "uRight");
    _pUp = glGetUniformLocation(_pointProgram, "uUp");
    _pBack = glGetUniformLocation(_pointProgram, "uBack");
    // Starts at 1 so that a failed query still leaves a usable limit.
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    // A driver maximum of 1024 gives 64 here, and one of 32 gives 32.
    _maxPointPixels = std::min(kPointPixels, pointRange[1]);
}

// The GL context must still be current when this runs.
ScenePrograms::~ScenePrograms() {
    glDeleteProgram(_pointProgram);
    glDeleteProgram(_figureProgram);
    glDeleteProgram(_program);
}

// The values stay in the program until written again, so one call serves the frame's mesh draws
// even when another program is bound in between.
void ScenePrograms::UseMeshes(const FrameView& v, float floorTop) const {
    glUseProgram(_program);
    glUniform1f(_uFloorTop, floorTop);
    // Clears the colour left by the last floor of the frame before. With alpha 0 the fragment's
    // mix returns the base colour, so no pattern shows until SetPatternColor is called.
    glUniform4f(_uPattern, 0, 0, 0, 0);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, v.viewProj.m);
    glUniform3f(_uLight, kLight.x, kLight.y, kLight.z);
    glUniform3f(_uEye, v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(_uFog, kFog[0], kFog[1], kFog[2]);
}

// Leaves uFrost alone, since that colour changes from one figure model to the next within a frame.
void ScenePrograms::UseFigures(const FrameView& v, float floorTop) const {
    glUseProgram(_figureProgram);
    glUniformMatrix4fv(_fViewProj, 1, GL_FALSE, v.viewProj.m);
    glUniform3f(_fLight, kLight.x, kLight.y, kLight.z);
    glUniform3f(_fEye, v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(_fFog, kFog[0], kFog[1], kFog[2]);
    glUniform1f(_fFloorTop, floorTop);
}

// The shader reads the first three numbers and mixes them in by 0.6 times the instance's frost, so
// a fully frosted figure keeps 40 percent of its own colour.
void ScenePrograms::SetFrost(const float color[4]) const { glUniform4f(_fFrost, color[0], color[1], color[2], color[3]); }

// The alpha is the pattern's strength: at 0.5 a grid line is halfway between the floor's colour
// and this one.
void ScenePrograms::SetPatternColor(const float color[4]) const {
    glUniform4f(_uPattern, color[0], color[1], color[2], color[3]);
}

void ScenePrograms::UsePoints(const FrameView& v) const {
    glUseProgram(_pointProgram);
    glUniformMatrix4fv(_pViewProj, 1, GL_FALSE, v.viewProj.m);
    glUniform3f(_pLight, kLight.x, kLight.y, kLight.z);
    glUniform3f(_pEye, v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(_pFog, kFog[0], kFog[1], kFog[2]);
    // The vertex stage gets a point's width as 2 * radius * pixels / depth: with 900 here, a
    // sphere of radius 0.1 at depth 9 is 20 pixels wide.
    glUniform1f(_pPixels, v.pixelsPerMetre);
    // The fragment stage turns a view depth z into clip depth as (m[10] * z + m[14]) / z. Both
    // terms must come from the projection used in viewProj, or spheres would sort wrongly against
    // meshes.
    glUniform2f(_pDepth, v.projection.m[10], v.projection.m[14]);
    // The fragment stage builds a sphere's normal from these three axes, which puts it in world
    // space, where the sun's direction is given.
    glUniform3f(_pRight, v.right.x, v.right.y, v.right.z);
    glUniform3f(_pUp, v.up.x, v.up.y, v.up.z);
    glUniform3f(_pBack, v.back.x, v.back.y, v.back.z);
}

}  // namespace render
