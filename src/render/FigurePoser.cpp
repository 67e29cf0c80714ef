#include "render/FigurePoser.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Animator.h"
#include "platform/media/Look.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "render/DrawList.h"
#include "render/FigureMeshes.h"

namespace render {

using platform::Animator;
using platform::Look;
using platform::Quat;
using platform::Vec3;

namespace {

// Seconds each event's pose lasts.
constexpr double kAttack = 0.35, kSpawn = 0.45, kHit = 0.22, kFall = 0.45, kSpin = 1.2;
// Degrees: the widest limb swing of a run, the weapon arm's raise, a hit's lean, a spin's rate.
constexpr float kSwing = 38, kRaise = 75, kFlinch = 16, kSpinRate = 900;
// Walk cycles a second of a figure told to run that does not move (held in place).
constexpr float kCyclesInPlace = 1.6f;
// Parts narrower than this on the screen are left out.
constexpr float kLeastPixels = 2.5f;
// The ground speed, metres a second, at which the limbs swing their widest.
constexpr float kFullSwingSpeed = 4;

const Animator::Parameter* Find(const Animator& a, const std::string& name) {
    if (name.empty()) return nullptr;
    for (const Animator::Parameter& p : a.parameters())
        if (p.name == name) return &p;
    return nullptr;
}

// A level parameter (not a trigger) that holds: true, or a number above 0.
bool Holds(const Animator& a, const std::string& name) {
    const Animator::Parameter* p = Find(a, name);
    if (!p) return false;
    switch (p->kind) {
        case Animator::Kind::Integer: return p->intValue > 0;
        case Animator::Kind::Float: return p->floatValue > 0;
        case Animator::Kind::Bool: return p->boolValue;
        case Animator::Kind::Trigger: return false;
    }
    return false;
}

// How many times the game has fired the event: sets of a trigger, writes of anything else.
int Fired(const Animator& a, const std::string& name) {
    const Animator::Parameter* p = Find(a, name);
    if (!p) return 0;
    return p->kind == Animator::Kind::Trigger ? p->triggerCount : p->writes;
}

// Plays the event at `now` when the game fired it since the last look.
void Watch(const Animator& a, const std::string& name, int& seen, double& at, double now) {
    const int fired = Fired(a, name);
    if (fired > seen) at = now;
    seen = fired;
}

// 0 to 1 over an event's pose, or -1 outside it.
float Progress(double at, double now, double seconds) {
    if (at < 0 || now < at || now - at >= seconds) return -1;
    return static_cast<float>((now - at) / seconds);
}

void Mix(const float a[4], const float b[4], float t, float out[4]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    out[3] = a[3];
}

// Where the figure stands and how it is turned this frame, and how its limbs are.
struct Stance {
    Vec3 origin;    // the feet, after lunges and flinches
    Quat turn;      // facing, spin, fall and flinch
    float grow = 1;   // the spawn pop
    float scale = 1;  // metres of the look per metre authored
    float legSwing = 0, armSwing = 0, weaponRaise = 0, tailSway = 0, headNod = 0;
    float lift = 0;   // the run's bob, metres
    bool frosted = false;
};

// One part as the stance places it; with `roundOnly`, only what a figure mesh leaves out: round
// spheres and a capsule's caps, drawn as points while small.
void AddPart(const Look::Part& part, const Stance& s, const LookCache::Entry& look, DrawList& list, bool roundOnly = false) {
    if (roundOnly && part.shape != Look::Shape::Capsule && !FigureMeshes::IsRound(part)) return;
    Quat local = Quat::Euler(part.rotation);
    Vec3 centre = part.offset;
    float swing = 0;
    Vec3 axis = Vec3::Right(), pivot = part.offset + Vec3{0, part.size.y * 0.5f, 0};
    switch (part.limb) {
        case Look::Limb::LegLeft: swing = s.legSwing; break;
        case Look::Limb::LegRight: swing = -s.legSwing; break;
        case Look::Limb::ArmLeft: swing = -s.armSwing; break;
        case Look::Limb::ArmRight: swing = s.armSwing - s.weaponRaise; break;
        case Look::Limb::Tail:
            swing = s.tailSway, axis = Vec3::Up(), pivot = part.offset + Vec3{0, 0, part.size.z * 0.5f};
            break;
        case Look::Limb::Head: swing = s.headNod, pivot = part.offset; break;
        case Look::Limb::Body: break;
    }
    if (part.joint != Vec3{}) pivot = part.joint;
    if (swing != 0) {
        const Quat r = Quat::AngleAxis(swing, axis);
        centre = pivot + r * (centre - pivot);
        local = r * local;
    }
    if (part.limb != Look::Limb::LegLeft && part.limb != Look::Limb::LegRight) centre.y += s.lift / std::max(1e-3f, s.scale);
    const float k = s.scale * s.grow;
    const Vec3 at = s.origin + s.turn * (centre * k);
    // Details too small to see at this distance (an eye, a fuse) cost the rasteriser all the same.
    if (list.PixelsAcross(at, std::max(part.size.x, std::max(part.size.y, part.size.z)) * k) < kLeastPixels) return;
    const Quat rotation = s.turn * local;
    const Vec3 size = part.size * k;

    const float* paint = look.color;
    switch (part.paint) {
        case Look::Paint::Head: paint = look.head; break;
        case Look::Paint::Trim: paint = look.trim; break;
        default: break;
    }
    float color[4];
    if (part.paint == Look::Paint::Own) color[0] = part.color.r, color[1] = part.color.g, color[2] = part.color.b, color[3] = part.color.a;
    else std::copy(paint, paint + 4, color);
    if (s.frosted) Mix(color, look.frost, 0.6f, color);
    const float unlit = part.glow ? 1.0f : look.unlit;

    switch (part.shape) {
        case Look::Shape::Box: list.Add(MeshLibrary::kCube, Mat4::Compose(at, rotation, size), color, unlit); break;
        case Look::Shape::Sphere:
            // A round one may be a point; a stretched one is the meshed sphere.
            if (std::abs(size.x - size.y) < 1e-3f && std::abs(size.x - size.z) < 1e-3f)
                list.AddSphere(at, size.x, color, unlit);
            else
                list.Add(MeshLibrary::kSphere, Mat4::Compose(at, rotation, size), color, unlit);
            break;
        case Look::Shape::Capsule:
            if (roundOnly) {
                const float d = std::min(size.x, size.z), straight = std::max(0.0f, size.y - d);
                const Vec3 axis = rotation * Vec3::Up();
                list.AddSphere(at - axis * (straight * 0.5f), d, color, unlit);
                list.AddSphere(at + axis * (straight * 0.5f), d, color, unlit);
            } else {
                list.AddModel(Look::Model::Capsule, at, rotation, size, color, unlit);
            }
            break;
        case Look::Shape::Cylinder: list.Add(MeshLibrary::kCylinder, Mat4::Compose(at, rotation, size), color, unlit); break;
        case Look::Shape::Cone: list.Add(MeshLibrary::kCone, Mat4::Compose(at, rotation, size), color, unlit); break;
    }
}

// The body, head and weapon of a figure whose look has no parts, sized from its collider.
void AddPlain(const Stance& s, float radius, float height, const LookCache::Entry& look, DrawList& list) {
    const Look::Figure& build = look.pose.build;
    const Quat q = s.turn;
    const Vec3 origin = s.origin + Vec3{0, s.lift, 0};
    const float grow = s.grow;
    const float bodyH = height * 0.62f * grow, headD = std::min(radius * 1.3f, height * 0.3f) * build.head * grow;
    const float w = radius * 2 * build.width * grow;
    float body[4], head[4];
    std::copy(look.color, look.color + 4, body);
    std::copy(look.head, look.head + 4, head);
    if (s.frosted) Mix(body, look.frost, 0.6f, body), Mix(head, look.frost, 0.6f, head);
    list.Add(MeshLibrary::kCylinder, Mat4::Compose(origin + q * Vec3{0, bodyH * 0.5f, 0}, q, {w, bodyH, w}), body, look.unlit);
    list.AddSphere(origin + q * Vec3{0, bodyH + headD * 0.45f, 0}, headD, head, look.unlit);
    const float gun = (radius * 1.6f + 0.2f) * build.gun;
    const Quat aim = q * Quat::AngleAxis(-s.weaponRaise * 0.3f, Vec3::Right());
    list.Add(MeshLibrary::kCube,
             Mat4::Compose(origin + q * Vec3{radius * build.width * 0.8f * grow, bodyH * 0.6f, (radius * 0.3f + gun * 0.5f) * grow},
                           aim, Vec3{0.12f, 0.12f, gun} * grow),
             look.trim, look.unlit);
    if (build.hat)
        list.Add(MeshLibrary::kCone,
                 Mat4::Compose(origin + q * Vec3{0, bodyH + headD * 0.95f, 0}, q, Vec3{headD * 1.1f, headD * 0.7f, headD * 1.1f}),
                 look.trim, look.unlit);
}

}  // namespace

void FigurePoser::Add(platform::SceneObject& o, const platform::Collider* body, LookCache::Entry& look, double now,
                      FigureMeshes& meshes, DrawList& list) {
    auto& t = o.transform();
    Vec3 base = t.position();
    const float scale = std::max(0.01f, t.lossyScale().y);
    float radius = 0.4f * scale, height = 1.8f * scale;
    if (body) {
        Vec3 mn, mx;
        body->worldShape().Bounds(mn, mx);
        base = {(mn.x + mx.x) * 0.5f, mn.y, (mn.z + mx.z) * 0.5f};
        radius = std::max(0.15f, std::min(mx.x - mn.x, mx.z - mn.z) * 0.5f);
        height = std::max(0.3f, mx.y - mn.y);
    }
    LookCache::Pose& pose = look.pose;
    // The figure's own animator, else its active model's (a figure may carry several models and
    // show one); the model shown may bring a build and parts of its own.
    Animator* anim = o.GetComponent<Animator>();
    if (!anim) anim = o.GetComponentInChildren<Animator>();
    const platform::SceneObject& model = anim ? anim->object() : o;
    if (!(pose.model == model.handleKey())) {
        const bool first = pose.model == platform::HandleTable::Key{};
        pose.model = model.handleKey();
        const Look& own = Look::Of(o);
        pose.build = own.FigureShownBy(model);
        pose.parts = own.PartsShownBy(model).parts;
        pose.mesh = pose.parts.empty() ? -1 : meshes.Find(pose.parts, look);
        // A model shown anew starts from what its animator holds now: its past events are over.
        if (anim && !first) {
            const Look::Poses& p = look.poses;
            pose.attackSeen = Fired(*anim, p.attack), pose.spawnSeen = Fired(*anim, p.spawn), pose.hitSeen = Fired(*anim, p.hit);
            pose.deathSeen = Fired(*anim, p.death), pose.spinSeen = Fired(*anim, p.spin);
        }
    }

    Stance s;
    s.scale = scale;
    float spin = 0, lean = 0, lunge = 0, flinch = 0;
    const LookCache::Motion& m = look.motion;
    if (anim) {
        const Look::Poses& poses = look.poses;
        Watch(*anim, poses.attack, pose.attackSeen, pose.attackAt, now);
        Watch(*anim, poses.spawn, pose.spawnSeen, pose.spawnAt, now);
        Watch(*anim, poses.hit, pose.hitSeen, pose.hitAt, now);
        Watch(*anim, poses.spin, pose.spinSeen, pose.spinAt, now);
        Watch(*anim, poses.death, pose.deathSeen, pose.deathAt, now);
        const Animator::Parameter* death = Find(*anim, poses.death);
        const bool deathIsLevel = death && death->kind != Animator::Kind::Trigger;
        if (deathIsLevel && Holds(*anim, poses.death)) {
            if (pose.deathAt < 0) pose.deathAt = now;
        } else if (pose.deathAt >= 0 && (deathIsLevel || now - pose.deathAt > 3)) {
            pose.deathAt = -1;  // up again: a pooled copy back in play
        }

        // The walk: the cycle advances by the way covered, or in place at the animator's pace;
        // no world time, no change.
        const double dt = pose.lastTime >= 0 ? std::max(0.0, now - pose.lastTime) : 0;
        pose.lastTime = now;
        const bool running = pose.deathAt < 0 && (Holds(*anim, poses.run) || (!poses.runState.empty() &&
                                                  anim->GetInteger(poses.runState) == poses.runStateValue));
        if (running) {
            const float cycles = m.speed > 0.3f ? m.speed / (poses.stride * scale) : kCyclesInPlace * anim->speed;
            pose.phase = std::fmod(pose.phase + cycles * static_cast<float>(dt), 1.0f);
        }
        const float wanted = running ? std::clamp(0.35f + m.speed / (kFullSwingSpeed * scale), 0.35f, 1.0f) : 0.0f;
        pose.swing += (wanted - pose.swing) * std::min(1.0f, static_cast<float>(dt) * 8);
        s.frosted = poses.frostBelow > 0 && anim->speed < poses.frostBelow;

        const float wave = std::sin(pose.phase * 2 * platform::kPi);
        s.legSwing = wave * kSwing * pose.swing;
        s.armSwing = wave * kSwing * 0.8f * pose.swing;
        s.lift = std::abs(std::cos(pose.phase * 2 * platform::kPi)) * 0.05f * height * pose.swing;
        s.tailSway = std::sin(static_cast<float>(now) * 5 * anim->speed) * (8 + 14 * pose.swing);
        s.headNod = std::sin(pose.phase * 4 * platform::kPi) * 4 * pose.swing;

        if (const float u = Progress(pose.attackAt, now, kAttack / std::max(0.2f, anim->speed)); u >= 0) {
            const float arc = std::sin(u * platform::kPi);
            s.weaponRaise = kRaise * arc;
            lunge = arc * radius * 0.8f;
        }
        if (const float u = Progress(pose.hitAt, now, kHit); u >= 0) {
            flinch = std::sin(u * platform::kPi);
            s.headNod -= 18 * flinch;
        }
        if (const float u = Progress(pose.spawnAt, now, kSpawn); u >= 0)
            s.grow = u < 0.7f ? u / 0.7f * 1.15f : 1.15f - 0.15f * (u - 0.7f) / 0.3f;
        if (Holds(*anim, poses.spin) || Progress(pose.spinAt, now, kSpin) >= 0)
            spin = static_cast<float>(now - std::max(0.0, pose.spinAt)) * kSpinRate;
        if (pose.deathAt >= 0) {
            const float u = std::min(1.0f, static_cast<float>(now - pose.deathAt) / static_cast<float>(kFall));
            lean = u * u * 88;
            s.legSwing = s.armSwing = 0, s.lift = 0;
        }
    }
    s.turn = t.rotation() * Quat::AngleAxis(spin, Vec3::Up()) * Quat::AngleAxis(lean - kFlinch * flinch, Vec3::Right());
    const Vec3 forward = t.rotation() * Vec3::Forward();
    s.origin = base + forward * (lunge - flinch * radius * 0.3f);

    if (pose.mesh < 0) {
        AddPlain(s, radius, height, look, list);
    } else {
        constexpr float r = platform::kDegToRad;
        const float swing[4] = {s.legSwing * r, -s.armSwing * r, (s.armSwing - s.weaponRaise) * r, s.tailSway * r};
        const float stance[4] = {s.headNod * r, s.lift / scale, s.frosted ? 1.0f : 0.0f, 1};
        list.AddFigure(pose.mesh, Mat4::Compose(s.origin, s.turn, Vec3::One() * (scale * s.grow)), swing, stance);
        // Round parts stay points, which a software rasteriser draws for almost nothing.
        for (const Look::Part& part : pose.parts) AddPart(part, s, look, list, true);
    }
    if (pose.deathAt < 0) list.AddShadow(base, radius * 1.6f);
}

void FigurePoser::AddParts(const platform::SceneObject& o, const LookCache::Entry& look, DrawList& list) {
    const auto& t = o.transform();
    Stance s;
    s.origin = t.position();
    s.turn = t.rotation();
    s.scale = std::max(0.01f, t.lossyScale().y);
    for (const Look::Part& part : look.pose.parts) AddPart(part, s, look, list);
}

}  // namespace render
