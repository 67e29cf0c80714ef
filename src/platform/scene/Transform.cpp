#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

Transform::Transform(SceneObject& owner) : Handled(owner.handleKey()), _object(&owner) {}

void Transform::MarkStale() {
    // A stale node's descendants are already stale (they were marked with it), so the walk
    // stops there; bodies below were reported when they went stale.
    if (_stale) return;
    _stale = true;
    MarkMoved();
}

void Transform::MarkMoved() {
    _object->ReportMoved();
    if (!_freshChildren) return;
    _freshChildren = false;
    for (Transform* c : _children) c->MarkStale();
}

bool Transform::KeepsWorldFresh() const {
    // A fresh root's world values are its local ones: a new local value is its world value at
    // once, rather than made stale and copied over at the next read (a bullet's every frame).
    return !_parent && !_stale;
}

void Transform::Refresh() const {
    if (!_stale) return;
    if (_parent) {
        _parent->Refresh();
        _worldRotation = (_parent->_worldRotation * _localRotation).Normalized();
        _worldScale = _parent->_worldScale.Scale(_localScale);
        _worldPosition = _parent->_worldPosition + _parent->_worldRotation * _parent->_worldScale.Scale(_localPosition);
        _parent->_freshChildren = true;
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _stale = false;
}

void Transform::LocalChanged() {
    _stale = false;  // force the walk: a clean node must report its subtree
    MarkStale();
}

// On a fresh root only the value set is written: the others are still their local values, and
// a bullet's flight then reads and writes no line of its transform beyond its position.
void Transform::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    if (!KeepsWorldFresh()) return LocalChanged();
    _worldPosition = p;
    MarkMoved();
}

void Transform::SetLocalRotation(Quat q) {
    _localRotation = q.Normalized();
    if (!KeepsWorldFresh()) return LocalChanged();
    _worldRotation = _localRotation;
    MarkMoved();
}

void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    if (!KeepsWorldFresh()) return LocalChanged();
    _worldScale = s;
    MarkMoved();
}

static Vec3 SafeInverseScale(Vec3 s) {
    auto inv = [](float v) { return std::fabs(v) > 1e-9f ? 1.0f / v : 0.0f; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}

void Transform::SetPosition(Vec3 p) {
    if (!_parent) return SetLocalPosition(p);
    SetLocalPosition(_parent->InverseTransformPoint(p));
}

void Transform::SetRotation(Quat q) {
    if (!_parent) return SetLocalRotation(q);
    SetLocalRotation(_parent->rotation().Inverse() * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    // Both local values first, then one mark of the subtree: the local position depends on the
    // parent alone, not on this node's own rotation, so the order of the two does not matter.
    if (_parent) {
        _localRotation = (_parent->rotation().Inverse() * q).Normalized();
        _localPosition = _parent->InverseTransformPoint(p);
    } else {
        _localRotation = q.Normalized();
        _localPosition = p;
        if (KeepsWorldFresh()) {
            _worldRotation = _localRotation;
            _worldPosition = p;
            return MarkMoved();
        }
    }
    LocalChanged();
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(_localRotation * Quat::Euler(eulerDegrees)); }

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 d = worldTarget - position();
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Refresh();
    return _worldPosition + _worldRotation * _worldScale.Scale(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Refresh();
    return SafeInverseScale(_worldScale).Scale(_worldRotation.Inverse() * (world - _worldPosition));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->_children)
            if (c->_object->name() == part && !c->_object->destroyPending()) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::siblingIndex() const {
    if (!_parent) return 0;
    for (size_t i = 0; i < _parent->_children.size(); ++i)
        if (_parent->_children[i] == this) return static_cast<int>(i);
    return 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace platform
