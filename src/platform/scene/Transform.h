#pragma once
// Placement of a scene object: parent, ordered children, local position, rotation and scale.
// World values are derived and cached; changing a local value marks the subtree stale, and
// objects with a physics body are reported to the world so their bodies follow before the
// next query or step.

#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

class Transform final : public Handled {
public:
    explicit Transform(SceneObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *_object; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    Vec3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const {
        if (_stale) Refresh();
        return _worldPosition;
    }
    Quat rotation() const {
        if (_stale) Refresh();
        return _worldRotation;
    }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const {
        if (_stale) Refresh();
        return _worldScale;
    }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees);  // about the local axes
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    // Hierarchy. Reparenting is done through SceneObject::SetParent, which owns the objects.
    Transform* parent() const { return _parent; }
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view name) const;  // a direct child by name, or a path "a/b"
    int siblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

private:
    friend class SceneObject;
    friend class World;
    void MarkStale();
    // Reports the move and marks the children stale, this node's own world values aside.
    void MarkMoved();
    bool KeepsWorldFresh() const;
    // After a local value changed: the world values follow at the next read.
    void LocalChanged();
    void Refresh() const;

    // What a moving object touches every frame (reading its position, setting it, marking it
    // stale and reporting its body) comes first and together, so that a crowd of bullets and
    // enemies costs as few cache lines per object as it can.
    SceneObject* _object;
    Transform* _parent = nullptr;
    // Cached world values; _stale implies every descendant is stale too.
    mutable bool _stale = true;
    // False when every child is known to be stale, so marking this transform stale need not
    // visit them (a spawn point with a long queue of idle bullets under it, say). Set when a
    // child refreshes; children only ever join a parent stale.
    mutable bool _freshChildren = false;
    Vec3 _localPosition;
    mutable Vec3 _worldPosition;
    mutable Quat _worldRotation;
    Quat _localRotation;
    Vec3 _localScale = Vec3::One();
    mutable Vec3 _worldScale = Vec3::One();
    std::vector<Transform*> _children;
};

}  // namespace platform
