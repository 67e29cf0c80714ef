#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/media/Animator.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Canvas.h"
#include "platform/media/Camera.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/nav/NavAgent.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "render/Palette.h"

namespace render {

using platform::Quat;
using platform::Vec3;

namespace {

// The lighting both fragment programs share, put where a program says LIGHT_FUNCTION.
const char* kLightFunction = R"(
// The sun, a sky that lights what faces up more than what faces down, and a weak bounce from
// the sun's far side, so walls turned away from the sun keep their colour.
float Light(vec3 n) {
    float sun = max(dot(n, -uLight), 0.0);
    float bounce = max(dot(n, normalize(vec3(uLight.x, 0.0, uLight.z) + vec3(0.0, 0.001, 0.0))), 0.0);
    return 0.34 + 0.16 * (n.y * 0.5 + 0.5) + 0.62 * sun + 0.22 * bounce;
}
)";

std::string WithLight(const char* body) {
    std::string source(body);
    const std::string mark = "LIGHT_FUNCTION";
    if (size_t at = source.find(mark); at != std::string::npos) source.replace(at, mark.size(), kLightFunction);
    return source;
}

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

const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vParams;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
out vec4 outColor;
LIGHT_FUNCTION
void main() {
    vec3 base = vColor.rgb;
    if (vParams.y > 0.5) { outColor = vColor; return; }
    vec3 n = normalize(vNormal);
    if (vParams.x > 0.5 && n.y > 0.9) {
        vec2 cell = abs(fract(vWorld.xz + 0.5) - 0.5);
        float line = 1.0 - smoothstep(0.0, 0.035, min(cell.x, cell.y));
        base = mix(base, base * 0.62, line);
    }
    vec3 lit = base * Light(n);
    float fog = clamp((distance(vWorld, uEye) - 35.0) / 90.0, 0.0, 0.6);
    outColor = vec4(mix(lit, uFog, fog), vColor.a);
}
)";

// A sphere as one point: the fragment finds its spot on the sphere from the point's
// coordinate, is lit like the meshes and writes the sphere's own depth, so heads and bullets
// meet bodies and walls as meshed spheres would.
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

constexpr float kFog[3] = {0.11f, 0.12f, 0.16f};
// Points wider than this are meshes: a wide point is clipped whole when its centre leaves the
// screen, and its flat outline would show on large spheres near the edges.
constexpr float kPointPixels = 64;
// Bars outside a canvas: metres wide at scale 1, and height per width.
constexpr float kBarMetres = 1.2f, kBarAspect = 0.14f;
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

void Push(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Every mesh winds its triangles counter-clockwise round the outward normal (by the cross
// product), which the game's left-handed projection turns clockwise on the screen.

// Unit cube centred on the origin.
void CubeMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 b = n.Cross(a);
        const auto base = static_cast<uint16_t>(v.size() / 6);
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : s) Push(v, (n + a * c[0] + b * c[1]) * 0.5f, n);
        idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
}

// Sphere of radius 0.5, low-poly: only large spheres (bubbles, bombs, close-ups) use it.
void SphereMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const int rings = 6, segments = 10;
    for (int r = 0; r <= rings; ++r) {
        const float phi = platform::kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * platform::kPi * s / segments;
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Push(v, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            idx.insert(idx.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
        }
}

// Cylinder (radius 0.5, height 1, centred) or cone (apex up) with flat caps.
void RoundMesh(std::vector<float>& v, std::vector<uint16_t>& idx, bool cone) {
    const int segments = 10;
    const float topRadius = cone ? 0.0f : 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float t = 2 * platform::kPi * s / segments;
        const Vec3 n = Vec3{std::cos(t), cone ? 0.5f : 0.0f, std::sin(t)}.Normalized();
        Push(v, {0.5f * std::cos(t), -0.5f, 0.5f * std::sin(t)}, n);
        Push(v, {topRadius * std::cos(t), 0.5f, topRadius * std::sin(t)}, n);
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = uint16_t(2 * s);
        idx.insert(idx.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3)});
    }
    for (int cap = 0; cap < 2; ++cap) {
        if (cone && cap == 1) break;
        const float y = cap ? 0.5f : -0.5f;
        const Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<uint16_t>(v.size() / 6);
        Push(v, {0, y, 0}, n);
        for (int s = 0; s <= segments; ++s) {
            const float t = 2 * platform::kPi * s / segments;
            Push(v, {0.5f * std::cos(t), y, 0.5f * std::sin(t)}, n);
        }
        for (int s = 0; s < segments; ++s)
            if (cap) idx.insert(idx.end(), {centre, uint16_t(centre + 2 + s), uint16_t(centre + 1 + s)});
            else idx.insert(idx.end(), {centre, uint16_t(centre + 1 + s), uint16_t(centre + 2 + s)});
    }
}

// Flat disc of radius 0.5 facing up.
void DiscMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const int segments = 12;
    Push(v, {0, 0, 0}, {0, 1, 0});
    for (int s = 0; s <= segments; ++s) {
        const float t = 2 * platform::kPi * s / segments;
        Push(v, {0.5f * std::cos(t), 0, 0.5f * std::sin(t)}, {0, 1, 0});
    }
    for (int s = 0; s < segments; ++s) idx.insert(idx.end(), {0, uint16_t(2 + s), uint16_t(1 + s)});
}

bool IsMover(const platform::SceneObject& o) {
    return o.GetComponent<platform::CharacterController>() || o.GetComponent<platform::NavAgent>();
}

// Something that moves by itself, or an animated object that is not the model of one (a model
// child poses its mover's figure instead of standing as a second figure inside it).
bool IsCharacter(platform::SceneObject& o) {
    if (IsMover(o)) return true;
    if (!o.GetComponent<platform::Animator>()) return false;
    for (const platform::SceneObject* p = o.parent(); p; p = p->parent())
        if (IsMover(*p)) return false;
    return true;
}

uint32_t NameHash(std::string_view name, uint32_t h = 2166136261u) {
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

SceneRenderer::SceneRenderer() {
    _program = BuildProgram(kVertex, WithLight(kFragment).c_str());
    _uViewProj = glGetUniformLocation(_program, "uViewProj");
    _uLight = glGetUniformLocation(_program, "uLight");
    _uEye = glGetUniformLocation(_program, "uEye");
    _uFog = glGetUniformLocation(_program, "uFog");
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
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    _maxPointPixels = std::min(kPointPixels, pointRange[1]);
    std::vector<float> v;
    std::vector<uint16_t> idx;
    CubeMesh(v, idx);
    BuildMesh(kCube, v, idx);
    v.clear(), idx.clear();
    SphereMesh(v, idx);
    BuildMesh(kSphere, v, idx);
    v.clear(), idx.clear();
    RoundMesh(v, idx, false);
    BuildMesh(kCylinder, v, idx);
    v.clear(), idx.clear();
    RoundMesh(v, idx, true);
    BuildMesh(kCone, v, idx);
    v.clear(), idx.clear();
    DiscMesh(v, idx);
    BuildMesh(kDisc, v, idx);
    glGenBuffers(kRing, _ring);
    glGenVertexArrays(1, &_pointVao);
    glBindVertexArray(_pointVao);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : _meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(kRing, _ring);
    glDeleteVertexArrays(1, &_pointVao);
    glDeleteProgram(_pointProgram);
    glDeleteProgram(_program);
}

void SceneRenderer::BuildMesh(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices) {
    Mesh& m = _meshes[id];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(indices.size());
    // The instance attributes point into the frame's buffer at each draw.
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribDivisor(2 + a, 1);
    }
    glBindVertexArray(0);
}

void SceneRenderer::Add(MeshId mesh, const Mat4& model, const float color[4], float grid, float unlit, bool transparent) {
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    std::memcpy(in.color, color, sizeof in.color);
    in.params[0] = grid, in.params[1] = unlit, in.params[2] = 0, in.params[3] = 0;
    (transparent || color[3] < 0.99f ? _transparent : _opaque)[mesh].push_back(in);
}

void SceneRenderer::AddSphere(Vec3 centre, float diameter, const float color[4], float unlit, bool transparent) {
    const float* m = _viewProj.m;
    const float w = m[3] * centre.x + m[7] * centre.y + m[11] * centre.z + m[15];  // depth in front of the camera
    if (w > _nearClip + diameter && diameter * _pixelsPerMetre / w <= _maxPointPixels) {
        Point p{{centre.x, centre.y, centre.z, diameter * 0.5f}, {color[0], color[1], color[2], color[3]}, unlit};
        (transparent || color[3] < 0.99f ? _transparentPoints : _opaquePoints).push_back(p);
        return;
    }
    Add(kSphere, Mat4::Compose(centre, Quat{}, Vec3::One() * diameter), color, 0, unlit, transparent);
}

void SceneRenderer::AddBar(platform::SceneObject& o, const platform::Bar& bar, Vec3 right, int width, int height) {
    const Vec3 at = o.transform().position();
    const float half = kBarMetres * 0.5f * std::max(0.1f, o.transform().lossyScale().x);
    const auto screen = [&](Vec3 p, platform::Vec2& out) {
        const float* m = _viewProj.m;
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (w <= _nearClip) return false;
        out = {((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w + 1) * 0.5f * static_cast<float>(width),
               ((m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w + 1) * 0.5f * static_cast<float>(height)};
        return true;
    };
    platform::Vec2 a, b;
    if (!screen(at - right * half, a) || !screen(at + right * half, b)) return;
    const float w = std::abs(b.x - a.x), h = std::max(3.0f, w * kBarAspect);
    const platform::Vec2 c = (a + b) * 0.5f;
    _bars.push_back({&bar, {{c.x - w * 0.5f, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y + h * 0.5f}}});
}

void SceneRenderer::AddCollider(const platform::Collider& c, const float color[4], bool floor) {
    const platform::PhysicsShape s = c.worldShape();
    using K = platform::PhysicsShape::Kind;
    switch (s.kind) {
        case K::Box:
            Add(kCube, Mat4::Compose(s.centre, s.rotation, s.halfExtents * 2.0f), color, floor ? 1.0f : 0.0f);
            break;
        case K::Sphere:
            AddSphere(s.centre, s.radius * 2, color);
            break;
        case K::Capsule: {
            const Quat q = Quat::LookRotation(s.axis.Cross(Vec3::Right()).SqrLength() > 1e-4f ? s.axis.Cross(Vec3::Right()) : Vec3::Forward(), s.axis);
            const float d = s.radius * 2;
            Add(kCylinder, Mat4::Compose(s.centre, q, {d, s.halfSegment * 2, d}), color);
            AddSphere(s.segmentA(), d, color);
            AddSphere(s.segmentB(), d, color);
            break;
        }
    }
}

void SceneRenderer::AddCharacter(platform::SceneObject& o, const platform::Collider* body, const float color[4], double now) {
    auto& t = o.transform();
    Vec3 base = t.position();
    float radius = 0.4f, height = 1.8f;
    if (body) {
        Vec3 mn, mx;
        body->worldShape().Bounds(mn, mx);
        base = {(mn.x + mx.x) * 0.5f, mn.y, (mn.z + mx.z) * 0.5f};
        radius = std::max(0.15f, std::min(mx.x - mn.x, mx.z - mn.z) * 0.5f);
        height = std::max(0.3f, mx.y - mn.y);
    }
    Quat facing = t.rotation();
    float lift = 0, lean = 0, grow = 1, spin = 0, lunge = 0;
    Pose& pose = _poses[o.id()];
    pose.seenAt = static_cast<float>(now);
    // The figure's own animator, else its active model's (the hero's three models, an enemy's
    // "Model"); the model's name joins the kind's in choosing the figure's proportions.
    platform::Animator* anim = o.GetComponent<platform::Animator>();
    if (!anim) anim = o.GetComponentInChildren<platform::Animator>();
    const uint32_t modelId = anim ? anim->object().id() : 0;
    if (pose.styleOf != modelId + 1) {
        pose.styleOf = modelId + 1;
        pose.style = NameHash(anim && &anim->object() != &o ? anim->object().name() : "", NameHash(Palette::Kind(o.name())));
    }
    if (anim) {
        const float tt = static_cast<float>(now) * anim->speed;
        if (anim->GetBool("Run") || anim->GetInteger("Animation") == 2)
            lift = std::abs(std::sin(tt * 10)) * 0.12f * height;
        if (anim->ConsumeTrigger("Attack")) pose.attackAt = now;
        if (anim->ConsumeTrigger("Spawn")) pose.spawnAt = now;
        if (anim->ConsumeTrigger("Death") || anim->GetBool("Death")) {
            if (pose.deathAt < 0) pose.deathAt = now;
        } else if (pose.deathAt >= 0 && now - pose.deathAt > 3) {
            pose.deathAt = -1;  // a pooled copy back in play
        }
        if (anim->ConsumeTrigger("Ultimate") || anim->GetBool("Ultimate")) spin = tt * 720;
        if (pose.attackAt >= 0 && now - pose.attackAt < 0.3) lunge = std::sin(static_cast<float>(now - pose.attackAt) / 0.3f * platform::kPi) * radius;
        if (pose.spawnAt >= 0 && now - pose.spawnAt < 0.5) grow = static_cast<float>(now - pose.spawnAt) / 0.5f;
        if (pose.deathAt >= 0) lean = std::min(1.0f, static_cast<float>(now - pose.deathAt) / 0.5f) * 85;
    }
    const Quat q = facing * Quat::AngleAxis(spin, Vec3::Up()) * Quat::AngleAxis(lean, Vec3::Right());
    const Vec3 forward = q * Vec3::Forward();
    const Vec3 origin = base + Vec3{0, lift, 0} + forward * lunge;
    // Each kind its silhouette: stouter or slimmer, a bigger or smaller head, a longer gun, a hat.
    const float widthK = 0.75f + 0.45f * Hash01(pose.style), headK = 0.8f + 0.45f * Hash01(pose.style + 1);
    const float gunK = 0.6f + 0.9f * Hash01(pose.style + 2);
    const bool hat = Hash01(pose.style + 3) > 0.55f;
    const float bodyH = height * 0.62f * grow, headD = std::min(radius * 1.3f, height * 0.3f) * headK * grow;
    const float w = radius * 2 * widthK * grow;
    Add(kCylinder, Mat4::Compose(origin + q * Vec3{0, bodyH * 0.5f, 0}, q, {w, bodyH, w}), color);
    float headColor[4] = {std::min(1.0f, color[0] * 0.6f + 0.4f), std::min(1.0f, color[1] * 0.6f + 0.4f),
                          std::min(1.0f, color[2] * 0.6f + 0.4f), color[3]};
    AddSphere(origin + q * Vec3{0, bodyH + headD * 0.45f, 0}, headD, headColor);
    const float dark[4] = {0.18f, 0.18f, 0.2f, color[3]};
    const float gun = (radius * 1.6f + 0.2f) * gunK;
    Add(kCube, Mat4::Compose(origin + q * Vec3{radius * widthK * 0.8f * grow, bodyH * 0.6f, (radius * 0.3f + gun * 0.5f) * grow}, q,
                             Vec3{0.12f, 0.12f, gun} * grow),
        dark);
    if (hat)
        Add(kCone, Mat4::Compose(origin + q * Vec3{0, bodyH + headD * 0.95f, 0}, q, Vec3{headD * 1.1f, headD * 0.7f, headD * 1.1f}),
            dark);
    if (pose.deathAt < 0) AddShadow(base, radius * 1.6f);
}

void SceneRenderer::AddEffects(platform::World& world) {
    const float now = static_cast<float>(world.time().time);
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* fx = o->GetComponent<platform::ParticleEffect>();
        if (!fx || !fx->enabled() || !fx->isPlaying()) continue;
        const EffectLook look = Palette::Effect(fx->kind);
        const float t = fx->duration > 0 ? std::clamp(fx->elapsed() / fx->duration, 0.0f, 1.0f) : 0.0f;
        const Vec3 c = o->transform().position();
        const float scale = std::max(0.2f, o->transform().lossyScale().x);
        if (look.shape == EffectLook::Shape::Bubble || look.shape == EffectLook::Shape::Grow) {
            const float size = (look.shape == EffectLook::Shape::Grow ? 0.3f + 1.7f * t : 2.2f + 0.1f * std::sin(now * 6)) * scale;
            AddSphere(c, size, look.color, 0, true);
            continue;
        }
        for (int i = 0; i < look.count; ++i) {
            const uint32_t seed = o->id() * 131u + static_cast<uint32_t>(i) * 7919u + static_cast<uint32_t>(fx->playCount());
            const Vec3 dir = Vec3{Hash01(seed) - 0.5f, Hash01(seed + 1) * look.rise, Hash01(seed + 2) - 0.5f}.Normalized();
            const float phase = look.shape == EffectLook::Shape::Cloud ? std::fmod(t + Hash01(seed + 3), 1.0f) : t;
            const Vec3 p = c + dir * (look.spread * phase * scale) + Vec3{0, look.rise * phase * scale, 0};
            const float size = look.size * scale * (1.0f - 0.7f * phase);
            float color[4] = {look.color[0], look.color[1], look.color[2], look.color[3] * (1.0f - 0.6f * phase)};
            AddSphere(p, size, color, 1, true);
        }
    }
}

void SceneRenderer::AddShadow(Vec3 at, float radius) {
    Instance in;
    const Mat4 m = Mat4::Compose({at.x, _floorTop + 0.02f, at.z}, Quat{}, {radius * 2, 1, radius * 2});
    std::memcpy(in.model, m.m, sizeof in.model);
    const float c[4] = {0, 0, 0, 0.35f};
    std::memcpy(in.color, c, sizeof c);
    in.params[0] = 0, in.params[1] = 1, in.params[2] = 0, in.params[3] = 0;
    _shadows.push_back(in);
}

SceneRenderer::Range SceneRenderer::Stage(const std::vector<Instance>& list) {
    const Range r{_staging.size(), list.size()};
    _staging.insert(_staging.end(), list.begin(), list.end());
    return r;
}

SceneRenderer::Range SceneRenderer::StagePoints(const std::vector<Point>& list) {
    const Range r{_stagingPoints.size(), list.size()};
    _stagingPoints.insert(_stagingPoints.end(), list.begin(), list.end());
    return r;
}

// One upload a frame, before any draw reads the buffer: an upload into a buffer that a queued
// draw still reads makes a software driver finish the frame so far first.
void SceneRenderer::Upload() {
    _slot = (_slot + 1) % kRing;
    const size_t instanceBytes = _staging.size() * sizeof(Instance), pointBytes = _stagingPoints.size() * sizeof(Point);
    const size_t bytes = instanceBytes + pointBytes;
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    if (bytes > _ringBytes[_slot]) {
        _ringBytes[_slot] = std::max(bytes, _ringBytes[_slot] * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_ringBytes[_slot]), nullptr, GL_STREAM_DRAW);
    }
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), _staging.data());
    if (pointBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceBytes), static_cast<GLsizeiptr>(pointBytes), _stagingPoints.data());
}

void SceneRenderer::DrawMesh(MeshId id, Range range) {
    if (range.count == 0) return;
    const Mesh& m = _meshes[id];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    const size_t base = range.first * sizeof(Instance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(range.count));
    ++_drawCalls;
    _instances += static_cast<int>(range.count);
}

void SceneRenderer::DrawPoints(Range range) {
    if (range.count == 0) return;
    glBindVertexArray(_pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    const size_t base = _staging.size() * sizeof(Instance) + range.first * sizeof(Point);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(base));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(base + 4 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(base + 8 * sizeof(float)));
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(range.count));
    ++_drawCalls;
    _instances += static_cast<int>(range.count);
}

void SceneRenderer::Draw(platform::World& world, int width, int height) {
    _drawCalls = 0;
    _instances = 0;
    _bars.clear();
    glViewport(0, 0, width, height);
    glClearColor(kFog[0], kFog[1], kFog[2], 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::Camera* camera = platform::Camera::Main(world);
    if (!camera || width <= 0 || height <= 0) return;

    const auto& ct = camera->object().transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
    _nearClip = std::max(0.01f, camera->nearClip);
    const Mat4 projection = Mat4::Perspective(fov, aspect, _nearClip, std::max(camera->nearClip + 0.1f, camera->farClip));
    _viewProj = projection * Mat4::View(ct.position(), ct.rotation());
    _pixelsPerMetre = projection.m[5] * 0.5f * static_cast<float>(height);
    const Vec3 right = ct.rotation() * Vec3::Right(), up = ct.rotation() * Vec3::Up(), back = ct.rotation() * -Vec3::Forward();

    for (auto& l : _opaque) l.clear();
    for (auto& l : _transparent) l.clear();
    _shadows.clear();
    _floors.clear();
    _opaquePoints.clear();
    _transparentPoints.clear();
    const double now = world.time().time;

    // The floor first: the top of the widest upward-facing box, where shadows lie.
    float widest = 0;
    _floorTop = 0;
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* c = o->GetComponent<platform::Collider>();
        if (!c || !c->enabled() || c->shape != platform::ColliderShape::Box || c->isTrigger) continue;
        const platform::Bounds b = c->bounds();
        const float area = b.size().x * b.size().z;
        if (area > widest && b.size().y < 0.25f * std::min(b.size().x, b.size().z)) widest = area, _floorTop = b.max.y;
    }

    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* bar = o->GetComponent<platform::Bar>(); bar && bar->enabled() && !o->GetComponentInParent<platform::Canvas>())
            AddBar(*o, *bar, right, width, height);
        _colliders.clear();
        o->GetComponents<platform::Collider>(_colliders);
        const bool character = IsCharacter(*o);
        if (_colliders.empty() && !character) continue;
        float color[4];
        Palette::Object(o->name(), o->layer(), color);
        if (character) {
            platform::Collider* body = nullptr;
            for (auto* c : _colliders)
                if (c->enabled() && !c->isTrigger) body = body ? body : c;
            AddCharacter(*o, body, color, now);
            for (auto* c : _colliders)
                if (c->enabled() && c != body && !c->isTrigger) AddCollider(*c, color, false);
            continue;
        }
        // A character's contact volume (the hero's pickup trigger) is part of the character,
        // not a zone of the level.
        const bool onCharacter = o->parent() && IsCharacter(*o->parent());
        for (auto* c : _colliders) {
            if (!c->enabled() || (onCharacter && c->isTrigger)) continue;
            const platform::Bounds b = c->bounds();
            const bool floor = c->shape == platform::ColliderShape::Box && std::abs(b.max.y - _floorTop) < 0.05f &&
                               b.size().y < 0.25f * std::min(b.size().x, b.size().z);
            float use[4] = {color[0], color[1], color[2], color[3]};
            if (floor) {
                Palette::Floor(use);
                Instance in;
                const platform::PhysicsShape shape = c->worldShape();
                const Mat4 m = Mat4::Compose(shape.centre, shape.rotation, shape.halfExtents * 2.0f);
                std::memcpy(in.model, m.m, sizeof in.model);
                std::memcpy(in.color, use, sizeof in.color);
                in.params[0] = 1, in.params[1] = 0, in.params[2] = 0, in.params[3] = 0;
                _floors.push_back(in);
                continue;
            }
            // Trigger zones are see-through; small triggers (bullets, pickups) stay solid, since
            // a thousand blended spheres cost a software renderer most of its frame.
            const bool zone = c->isTrigger && b.size().x * b.size().y * b.size().z > 1.0f;
            if (zone) use[3] = 0.35f;
            AddCollider(*c, use, false);
            if (!c->isTrigger && !o->isStatic() && b.min.y < _floorTop + 3)
                AddShadow(b.center(), std::max(0.2f, std::max(b.size().x, b.size().z) * 0.6f));
        }
    }
    AddEffects(world);
    // Characters gone for a while are forgotten, so the pose table stays the size of the cast.
    if (_poses.size() > 4096)
        std::erase_if(_poses, [&](const auto& kv) { return now - kv.second.seenAt > 5; });

    // Solid things nearest the eye's interest first (points, then bodies), floors last, so the
    // depth test spares the floor's pixels under them.
    _staging.clear();
    _stagingPoints.clear();
    const Range solidPoints = StagePoints(_opaquePoints), seeThroughPoints = StagePoints(_transparentPoints);
    Range solid[kMeshCount], seeThrough[kMeshCount];
    for (int i = 0; i < kMeshCount; ++i) solid[i] = Stage(_opaque[i]);
    const Range floors = Stage(_floors), shadows = Stage(_shadows);
    for (int i = 0; i < kMeshCount; ++i) seeThrough[i] = Stage(_transparent[i]);
    Upload();

    const Vec3 light = Vec3{0.35f, -1.0f, 0.45f}.Normalized();
    const Vec3 eye = ct.position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (GlDialect::desktop) glEnable(GL_PROGRAM_POINT_SIZE);

    glUseProgram(_pointProgram);
    glUniformMatrix4fv(_pViewProj, 1, GL_FALSE, _viewProj.m);
    glUniform3f(_pLight, light.x, light.y, light.z);
    glUniform3f(_pEye, eye.x, eye.y, eye.z);
    glUniform3f(_pFog, kFog[0], kFog[1], kFog[2]);
    glUniform1f(_pPixels, _pixelsPerMetre);
    glUniform2f(_pDepth, projection.m[10], projection.m[14]);
    glUniform3f(_pRight, right.x, right.y, right.z);
    glUniform3f(_pUp, up.x, up.y, up.z);
    glUniform3f(_pBack, back.x, back.y, back.z);
    DrawPoints(solidPoints);

    glUseProgram(_program);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, _viewProj.m);
    glUniform3f(_uLight, light.x, light.y, light.z);
    glUniform3f(_uEye, eye.x, eye.y, eye.z);
    glUniform3f(_uFog, kFog[0], kFog[1], kFog[2]);
    for (int i = 0; i < kMeshCount; ++i) DrawMesh(static_cast<MeshId>(i), solid[i]);
    DrawMesh(kCube, floors);

    // See-through things after the solid ones, shadows first so that effects cover them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMesh(kDisc, shadows);
    for (int i = 0; i < kMeshCount; ++i) DrawMesh(static_cast<MeshId>(i), seeThrough[i]);
    glUseProgram(_pointProgram);
    DrawPoints(seeThroughPoints);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace render
