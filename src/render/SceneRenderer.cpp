#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/NavAgent.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "render/Palette.h"

namespace render {

using platform::Quat;
using platform::Vec3;

namespace {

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
void main() {
    vec3 base = vColor.rgb;
    if (vParams.y > 0.5) { outColor = vColor; return; }
    vec3 n = normalize(vNormal);
    if (vParams.x > 0.5 && n.y > 0.9) {
        vec2 cell = abs(fract(vWorld.xz + 0.5) - 0.5);
        float line = 1.0 - smoothstep(0.0, 0.035, min(cell.x, cell.y));
        base = mix(base, base * 0.62, line);
    }
    float diffuse = max(dot(n, -uLight), 0.0);
    vec3 lit = base * (0.38 + 0.72 * diffuse);
    float fog = clamp((distance(vWorld, uEye) - 35.0) / 90.0, 0.0, 0.6);
    outColor = vec4(mix(lit, uFog, fog), vColor.a);
}
)";

constexpr float kFog[3] = {0.11f, 0.12f, 0.16f};

void Push(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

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

// Sphere of radius 0.5, low-poly.
void SphereMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const int rings = 8, segments = 12;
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
            idx.insert(idx.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
}

// Cylinder (radius 0.5, height 1, centred) or cone (apex up) with flat caps.
void RoundMesh(std::vector<float>& v, std::vector<uint16_t>& idx, bool cone) {
    const int segments = 12;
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
            idx.insert(idx.end(), {centre, uint16_t(centre + 1 + s), uint16_t(centre + 2 + s)});
    }
}

// Flat disc of radius 0.5 facing up.
void DiscMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const int segments = 16;
    Push(v, {0, 0, 0}, {0, 1, 0});
    for (int s = 0; s <= segments; ++s) {
        const float t = 2 * platform::kPi * s / segments;
        Push(v, {0.5f * std::cos(t), 0, 0.5f * std::sin(t)}, {0, 1, 0});
    }
    for (int s = 0; s < segments; ++s) idx.insert(idx.end(), {0, uint16_t(2 + s), uint16_t(1 + s)});
}

bool IsCharacter(platform::SceneObject& o) {
    return o.GetComponent<platform::Animator>() || o.GetComponent<platform::CharacterController>() ||
           o.GetComponent<platform::NavAgent>();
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
    _program = BuildProgram(kVertex, kFragment);
    _uViewProj = glGetUniformLocation(_program, "uViewProj");
    _uLight = glGetUniformLocation(_program, "uLight");
    _uEye = glGetUniformLocation(_program, "uEye");
    _uFog = glGetUniformLocation(_program, "uFog");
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
}

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : _meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.instanceBuffer);
        glDeleteVertexArrays(1, &m.vao);
    }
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
    glGenBuffers(1, &m.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(a * 4 * sizeof(float)));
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

void SceneRenderer::AddCollider(const platform::Collider& c, const float color[4], bool floor) {
    const platform::PhysicsShape s = c.worldShape();
    using K = platform::PhysicsShape::Kind;
    switch (s.kind) {
        case K::Box:
            Add(kCube, Mat4::Compose(s.centre, s.rotation, s.halfExtents * 2.0f), color, floor ? 1.0f : 0.0f);
            break;
        case K::Sphere:
            Add(kSphere, Mat4::Compose(s.centre, Quat{}, Vec3::One() * (s.radius * 2)), color);
            break;
        case K::Capsule: {
            const Quat q = Quat::LookRotation(s.axis.Cross(Vec3::Right()).SqrLength() > 1e-4f ? s.axis.Cross(Vec3::Right()) : Vec3::Forward(), s.axis);
            const float d = s.radius * 2;
            Add(kCylinder, Mat4::Compose(s.centre, q, {d, s.halfSegment * 2, d}), color);
            Add(kSphere, Mat4::Compose(s.segmentA(), Quat{}, Vec3::One() * d), color);
            Add(kSphere, Mat4::Compose(s.segmentB(), Quat{}, Vec3::One() * d), color);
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
    if (auto* anim = o.GetComponent<platform::Animator>()) {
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
    const float bodyH = height * 0.62f * grow, headD = std::min(radius * 1.3f, height * 0.3f) * grow;
    const float w = radius * 2 * grow;
    Add(kCylinder, Mat4::Compose(origin + q * Vec3{0, bodyH * 0.5f, 0}, q, {w, bodyH, w}), color);
    float headColor[4] = {std::min(1.0f, color[0] * 0.6f + 0.4f), std::min(1.0f, color[1] * 0.6f + 0.4f),
                          std::min(1.0f, color[2] * 0.6f + 0.4f), color[3]};
    Add(kSphere, Mat4::Compose(origin + q * Vec3{0, bodyH + headD * 0.45f, 0}, q, Vec3::One() * headD), headColor);
    const float dark[4] = {0.18f, 0.18f, 0.2f, color[3]};
    Add(kCube, Mat4::Compose(origin + q * Vec3{radius * 0.8f * grow, bodyH * 0.6f, radius * 1.1f * grow}, q,
                             Vec3{0.12f, 0.12f, radius * 1.6f + 0.2f} * grow),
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
            Add(kSphere, Mat4::Compose(c, Quat{}, Vec3::One() * size), look.color, 0, 0, true);
            continue;
        }
        for (int i = 0; i < look.count; ++i) {
            const uint32_t seed = o->id() * 131u + static_cast<uint32_t>(i) * 7919u + static_cast<uint32_t>(fx->playCount());
            const Vec3 dir = Vec3{Hash01(seed) - 0.5f, Hash01(seed + 1) * look.rise, Hash01(seed + 2) - 0.5f}.Normalized();
            const float phase = look.shape == EffectLook::Shape::Cloud ? std::fmod(t + Hash01(seed + 3), 1.0f) : t;
            const Vec3 p = c + dir * (look.spread * phase * scale) + Vec3{0, look.rise * phase * scale, 0};
            const float size = look.size * scale * (1.0f - 0.7f * phase);
            float color[4] = {look.color[0], look.color[1], look.color[2], look.color[3] * (1.0f - 0.6f * phase)};
            Add(kSphere, Mat4::Compose(p, Quat{}, Vec3::One() * size), color, 0, 1, true);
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

void SceneRenderer::Flush(MeshId id, std::vector<Instance>& list) {
    if (list.empty()) return;
    Mesh& m = _meshes[id];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    if (list.size() > m.capacity) {
        m.capacity = std::max(list.size(), m.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data());
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
    ++_drawCalls;
    _instances += static_cast<int>(list.size());
}

void SceneRenderer::Draw(platform::World& world, int width, int height) {
    _drawCalls = 0;
    _instances = 0;
    glViewport(0, 0, width, height);
    glClearColor(kFog[0], kFog[1], kFog[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::Camera* camera = platform::Camera::Main(world);
    if (!camera || width <= 0 || height <= 0) return;

    const auto& ct = camera->object().transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    _viewProj = Mat4::Perspective(std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, std::max(0.01f, camera->nearClip),
                                  std::max(camera->nearClip + 0.1f, camera->farClip)) *
                Mat4::View(ct.position(), ct.rotation());

    for (auto& l : _opaque) l.clear();
    for (auto& l : _transparent) l.clear();
    _shadows.clear();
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
        for (auto* c : _colliders) {
            if (!c->enabled()) continue;
            const platform::Bounds b = c->bounds();
            const bool floor = c->shape == platform::ColliderShape::Box && std::abs(b.max.y - _floorTop) < 0.05f &&
                               b.size().y < 0.25f * std::min(b.size().x, b.size().z);
            float use[4] = {color[0], color[1], color[2], color[3]};
            if (floor) Palette::Floor(use);
            // Trigger zones are see-through; small triggers (bullets, pickups) stay solid, since
            // a thousand blended spheres cost a software renderer most of its frame.
            const bool zone = c->isTrigger && b.size().x * b.size().y * b.size().z > 1.0f;
            if (zone) use[3] = 0.35f;
            AddCollider(*c, use, floor);
            if (!floor && !c->isTrigger && !o->isStatic() && b.min.y < _floorTop + 3)
                AddShadow(b.center(), std::max(0.2f, std::max(b.size().x, b.size().z) * 0.6f));
        }
    }
    AddEffects(world);
    // Characters gone for a while are forgotten, so the pose table stays the size of the cast.
    if (_poses.size() > 4096)
        std::erase_if(_poses, [&](const auto& kv) { return now - kv.second.seenAt > 5; });

    const Vec3 light = Vec3{0.35f, -1.0f, 0.45f}.Normalized();
    const Vec3 eye = ct.position();
    glUseProgram(_program);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, _viewProj.m);
    glUniform3f(_uLight, light.x, light.y, light.z);
    glUniform3f(_uEye, eye.x, eye.y, eye.z);
    glUniform3f(_uFog, kFog[0], kFog[1], kFog[2]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (int i = 0; i < kMeshCount; ++i) Flush(static_cast<MeshId>(i), _opaque[i]);

    // See-through things after the solid ones, shadows first so that effects cover them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Flush(kDisc, _shadows);
    for (int i = 0; i < kMeshCount; ++i) Flush(static_cast<MeshId>(i), _transparent[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace render
