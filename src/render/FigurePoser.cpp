#include "render/FigurePoser.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Animator.h"
#include "platform/media/Look.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "render/DrawList.h"

namespace render {

using platform::Quat;
using platform::Vec3;

void FigurePoser::Add(platform::SceneObject& o, const platform::Collider* body, LookCache::Entry& look, double now,
                      DrawList& list) {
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
    LookCache::Pose& pose = look.pose;
    // The figure's own animator, else its active model's (a figure may carry several models and
    // show one); the model shown may bring a build of its own.
    platform::Animator* anim = o.GetComponent<platform::Animator>();
    if (!anim) anim = o.GetComponentInChildren<platform::Animator>();
    const platform::SceneObject& model = anim ? anim->object() : o;
    if (!(pose.model == model.handleKey())) {
        pose.model = model.handleKey();
        pose.build = platform::Look::Of(o).FigureShownBy(model);
    }
    if (anim) {
        const float tt = static_cast<float>(now) * anim->speed;
        const platform::Look::Poses& poses = look.poses;
        // An empty name poses nothing: the animator has no parameter of that name.
        auto trigger = [anim](const std::string& name) { return !name.empty() && anim->ConsumeTrigger(name); };
        auto held = [anim](const std::string& name) { return !name.empty() && anim->GetBool(name); };
        if (held(poses.run) || (!poses.runState.empty() && anim->GetInteger(poses.runState) == poses.runStateValue))
            lift = std::abs(std::sin(tt * 10)) * 0.12f * height;
        if (trigger(poses.attack)) pose.attackAt = now;
        if (trigger(poses.spawn)) pose.spawnAt = now;
        if (trigger(poses.death) || held(poses.death)) {
            if (pose.deathAt < 0) pose.deathAt = now;
        } else if (pose.deathAt >= 0 && now - pose.deathAt > 3) {
            pose.deathAt = -1;  // a pooled copy back in play
        }
        if (trigger(poses.spin) || held(poses.spin)) spin = tt * 720;
        if (pose.attackAt >= 0 && now - pose.attackAt < 0.3) lunge = std::sin(static_cast<float>(now - pose.attackAt) / 0.3f * platform::kPi) * radius;
        if (pose.spawnAt >= 0 && now - pose.spawnAt < 0.5) grow = static_cast<float>(now - pose.spawnAt) / 0.5f;
        if (pose.deathAt >= 0) lean = std::min(1.0f, static_cast<float>(now - pose.deathAt) / 0.5f) * 85;
    }
    const Quat q = facing * Quat::AngleAxis(spin, Vec3::Up()) * Quat::AngleAxis(lean, Vec3::Right());
    const Vec3 forward = q * Vec3::Forward();
    const Vec3 origin = base + Vec3{0, lift, 0} + forward * lunge;
    const platform::Look::Figure& build = pose.build;
    const float bodyH = height * 0.62f * grow, headD = std::min(radius * 1.3f, height * 0.3f) * build.head * grow;
    const float w = radius * 2 * build.width * grow;
    list.Add(MeshLibrary::kCylinder, Mat4::Compose(origin + q * Vec3{0, bodyH * 0.5f, 0}, q, {w, bodyH, w}), look.color, look.unlit);
    list.AddSphere(origin + q * Vec3{0, bodyH + headD * 0.45f, 0}, headD, look.head, look.unlit);
    const float gun = (radius * 1.6f + 0.2f) * build.gun;
    list.Add(MeshLibrary::kCube,
             Mat4::Compose(origin + q * Vec3{radius * build.width * 0.8f * grow, bodyH * 0.6f, (radius * 0.3f + gun * 0.5f) * grow}, q,
                           Vec3{0.12f, 0.12f, gun} * grow),
             look.trim, look.unlit);
    if (build.hat)
        list.Add(MeshLibrary::kCone,
                 Mat4::Compose(origin + q * Vec3{0, bodyH + headD * 0.95f, 0}, q, Vec3{headD * 1.1f, headD * 0.7f, headD * 1.1f}),
                 look.trim, look.unlit);
    if (pose.deathAt < 0) list.AddShadow(base, radius * 1.6f);
}

}  // namespace render
