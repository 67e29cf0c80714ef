/*
 * Builds, links, copies and tears down trees of scene objects. Each parent-child link is held
 * twice, as an ordered pointer in the transform and as an unordered owning slot in the parent, and
 * code that moves an object updates both. Without a world, changes only touch the tree's own data;
 * with one, registration, activation, roots and destruction go through World. Cloning builds the
 * whole detached copy first and redirects references afterwards.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace platform {

void SceneObject::SetLayer(int layer) {
    if (layer == _layer) return;
    _layer = layer;
    // The physics files colliders by layer; it takes the change in at this object's next sync.
    ReportMoved();
}

// Reached through ReportMoved, which has checked for a body, a world and a clear flag. The flag
// stays set until ClearMovedFlag, so repeated moves in between add no second entry.
void SceneObject::PutOnMovedList() {
    _inMovedList = true;
    _world->_movedBodies.push_back(this);
}

SceneObject::SceneObject(std::string name) : _transform(*this), _name(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, so that no child outlives the transform it points at; in the transform's
    // order, as they were made.
    for (Transform* c : _transform._children) _ownedChildren[c->_object->_ownerSlot].reset();
    // The loop above empties slots without shifting them, which keeps the remaining _ownerSlot
    // indices valid until this point.
    _ownedChildren.clear();
    _components.clear();
}

// _hooks must be filled in before this call, since the trigger flag is derived from it here. The
// object pointer and the list entry are in place before the world registers the component.
void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->_object = this;
    Component& ref = *c;
    if (ref._hooks & Component::kOnTriggerEnter) _handlesTriggerEnter = true;
    _components.push_back(std::move(c));
    if (_world) _world->Register(ref);
}

// On a detached object only the own flag changes. In a world, switching an object under an
// inactive parent is likewise just remembered, and takes effect when the parent's state is next
// passed down.
void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (!_world) return;
    bool parentActive = !parent() || parent()->_activeInHierarchy;
    if (!parentActive) return;  // the hierarchy state does not change
    if (active) _world->ActivateTree(*this);
    else _world->DeactivateTree(*this);
}

// Parents settle before their children, and the walk goes on below an unchanged object too, so a
// descendant with an outdated state is still corrected.
void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && _activeSelf;
    if (active != _activeInHierarchy) {
        _activeInHierarchy = active;
        if (_world)
            for (auto& c : _components) _world->RefreshRunnable(*c);
    }
    for (Transform* c : _transform.children()) c->object().RefreshActiveInHierarchy(_activeInHierarchy);
}

SceneObject* SceneObject::GetChild(int index) const {
    Transform* t = _transform.GetChild(index);
    return t ? &t->object() : nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? &t->object() : nullptr;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    if (_world) return _world->CreateObject(std::move(name), this);
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject& c = *child;
    c._transform._parent = &_transform;
    _transform._children.push_back(&c._transform);
    OwnChild(std::move(child));
    c._transform.MarkStale();
    return c;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent()) return;
    // IsChildOf is true for the object itself, so this also refuses making an object its own
    // parent.
    if (newParent && newParent->_transform.IsChildOf(_transform)) return;  // would make a cycle
    if (newParent && newParent->_world != _world) return;                 // across worlds: refused

    // Read while the old parent is still linked, because these getters may refresh through it.
    Vec3 worldPos = _transform.position();
    Quat worldRot = _transform.rotation();
    Vec3 worldScale = _transform.lossyScale();

    // Take ownership out of the old owner.
    std::unique_ptr<SceneObject> self;
    if (SceneObject* old = parent()) {
        self = old->DisownChild(*this);
        auto& tk = old->_transform._children;
        tk.erase(std::find(tk.begin(), tk.end(), &_transform));
    } else if (_world) {
        self = _world->TakeRoot(*this);
    } else {
        return;  // a detached root is owned by whoever holds it; it cannot be moved from here
    }

    _transform._parent = newParent ? &newParent->_transform : nullptr;
    if (newParent) {
        newParent->_transform._children.push_back(&_transform);
        newParent->OwnChild(std::move(self));
    } else {
        _world->GiveRoot(std::move(self));
    }

    // The local scale comes from the world scale, per axis: world 2 under a parent of scale 4
    // gives local 0.5.
    if (keepWorldPlacement) {
        // The later marks of the subtree stop at once: its children are known stale by then.
        _transform._localScale = newParent ? SafeDivide(worldScale, newParent->_transform.lossyScale()) : worldScale;
        _transform.SetRotation(worldRot);
        _transform.SetPosition(worldPos);
    }
    // MarkStale returns at once on a stale node, so the flag is cleared first. The object must
    // join its parent stale: a parent with _freshChildren false skips its children when marked,
    // and a fresh newcomer would keep outdated world values.
    _transform._stale = false;
    _transform.MarkStale();

    if (_world) {
        bool wasActive = _activeInHierarchy;
        bool nowActive = _activeSelf && (!newParent || newParent->_activeInHierarchy);
        if (wasActive && !nowActive) _world->DeactivateTree(*this);
        else if (!wasActive && nowActive) _world->ActivateTree(*this);
    }
}

// Divides per axis, leaving the numerator as it is when the divisor is within 1e-9 of zero: 6 by 2
// gives 3, 6 by 0 gives 6.
Vec3 SceneObject::SafeDivide(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return std::fabs(y) > 1e-9f ? x / y : x; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Copies depth-first, filling map with old-to-new objects and comps with component pairs for
// Clone's second pass. Components and children awaiting destruction are left out, and the copy
// does not inherit survival of scene loads.
std::unique_ptr<SceneObject> SceneObject::CopyTree(const SceneObject& from, RefMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& comps) {
    auto to = std::make_unique<SceneObject>(from.name());
    to->SetLayer(from.layer());
    to->SetStatic(from.isStatic());
    to->SetActive(from.activeSelf());
    to->SetSurvivesSceneLoads(false);
    to->transform().SetLocalPosition(from.transform().localPosition());
    to->transform().SetLocalRotation(from.transform().localRotation());
    to->transform().SetLocalScale(from.transform().localScale());
    map[&from] = to.get();
    for (auto& c : from.components()) {
        if (c->destroyPending()) continue;
        comps.emplace_back(c.get(), &to->AttachCopy(*c));
    }
    for (Transform* child : from.transform().children()) {
        if (child->object().destroyPending()) continue;
        to->AdoptChild(CopyTree(child->object(), map, comps));
    }
    return to;
}

Component& SceneObject::AttachCopy(const Component& original) {
    auto copy = original._clone(original);
    copy->_hooks = original._hooks;
    copy->_typeKey = original._typeKey;
    copy->_clone = original._clone;
    copy->_info = original._info;
    copy->_updateReadsAt = original._updateReadsAt;
    copy->_updateReadsBytes = original._updateReadsBytes;
    Component& ref = *copy;
    Attach(std::move(copy));
    return ref;
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> tree) {
    if (_world) return _world->Adopt(std::move(tree), this);
    SceneObject& child = *tree;
    AdoptChild(std::move(tree));
    return child;
}

// Expects a tree that no other parent lists or owns. Clearing the flag before marking makes the
// mark reach descendants whose world values were already read.
void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->_transform._parent = &_transform;
    _transform._children.push_back(&child->_transform);
    child->_transform._stale = false;
    child->_transform.MarkStale();
    OwnChild(std::move(child));
}

void SceneObject::OwnChild(std::unique_ptr<SceneObject> child) {
    child->_ownerSlot = _ownedChildren.size();
    _ownedChildren.push_back(std::move(child));
}

// Removing slot 1 of 4 moves the child in slot 3 to slot 1 and updates its index. The caller must
// unlink the transform's ordered list itself.
std::unique_ptr<SceneObject> SceneObject::DisownChild(SceneObject& child) {
    // The last child takes the freed place: ownership needs no order.
    const size_t slot = child._ownerSlot;
    std::unique_ptr<SceneObject> owned = std::move(_ownedChildren[slot]);
    // Skipped when the child is itself last: its slot is already empty, and writing an index
    // through it would dereference null.
    if (slot + 1 != _ownedChildren.size()) {
        _ownedChildren[slot] = std::move(_ownedChildren.back());
        _ownedChildren[slot]->_ownerSlot = slot;
    }
    _ownedChildren.pop_back();
    child._ownerSlot = SceneObject::kNoSlot;
    return owned;
}

std::unique_ptr<SceneObject> SceneObject::Clone() const {
    RefMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    auto copy = CopyTree(*this, map, comps);
    // Runs once the whole tree exists, since a component may refer to an object copied after it.
    // Each component is remapped before its own OnCopied, but later ones in the list are not
    // remapped yet.
    for (auto& [from, to] : comps) {
        if (const ComponentInfo* info = to->info()) info->Remap(to, map);
        to->OnCopied(*from, map);
    }
    return copy;
}

void SceneObject::Destroy() {
    if (_destroyPending) return;
    if (!_world) return;  // detached trees are destroyed by their owner
    _world->QueueDestroy(*this);
}

void SceneObject::SendTriggerEnter(Collider& other) {
    if (!_handlesTriggerEnter) return;
    // Index loop: a handler may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        // Checked anew for each component, so a handler that disables a later component or
        // deactivates the object stops the calls that would follow.
        if ((c._hooks & Component::kOnTriggerEnter) && c._enabled && !c._destroyPending && _activeInHierarchy)
            c.OnTriggerEnter(other);
    }
}

}  // namespace platform
