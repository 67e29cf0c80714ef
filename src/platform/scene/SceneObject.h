#pragma once
// A scene object: name, layer, own active flag, transform, components. Objects in a world are
// owned by the world (roots) or by their parent (children); a detached object (a template, or
// a tree being built) owns its children and runs no hook until a world adopts it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

class World;

class SceneObject final : public Handled {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer);  // 0 to 31
    // Static objects (floor, walls, obstacles) shape the walkable mesh at scene load.
    bool isStatic() const { return _static; }
    void SetStatic(bool s) { _static = s; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Runs OnEnable/OnDisable of the subtree's components and stops the routines of those
    // that leave the active hierarchy.
    void SetActive(bool active);

    bool survivesSceneLoads() const { return _survives; }
    void SetSurvivesSceneLoads(bool s) { _survives = s; }

    // Null for a detached object (a template or a tree still being built).
    World* world() const { return _world; }
    // Console id: unique in its world, increasing in creation order; 0 while detached.
    uint32_t id() const { return _id; }
    bool destroyPending() const { return _destroyPending; }

    // Adds a component. On an object active in a world its Awake and OnEnable run at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        owned->_hooks = HooksOf<T>();
        owned->_typeKey = ComponentTypeKey<T>();
        NoteUpdateReads(*owned, c);
        owned->_clone = [](const Component& src) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(src));
        };
        Attach(std::move(owned));
        return c;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = c->template As<T>(); t && !c->_destroyPending) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = c->template As<T>(); t && !c->_destroyPending) out.push_back(t);
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && _world) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (auto* t = child->object().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (auto* c = t->object().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Hierarchy. Moving an object under another keeps its world placement when asked.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    SceneObject* parent() const { return _transform.parent() ? &_transform.parent()->object() : nullptr; }
    SceneObject* GetChild(int index) const;
    SceneObject* FindChild(std::string_view pathOrName) const;  // "a/b/c" walks down by names
    // Creates an empty child (active, placed at the parent's origin).
    SceneObject& CreateChild(std::string name);
    // Puts a detached tree under this object, keeping its local placement; on an object in a
    // world the tree enters the world as World::Adopt does.
    SceneObject& AddChild(std::unique_ptr<SceneObject> tree);

    // Deep copy of this tree with every component's field values; detached. References
    // between objects of the tree are redirected to the copies.
    std::unique_ptr<SceneObject> Clone() const;

    // Deferred to the end of the frame; children go with their parent; twice is harmless.
    void Destroy();

    // Sends a trigger entry to every enabled component that listens for one.
    void SendTriggerEnter(Collider& other);

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> c);
    Component& AttachCopy(const Component& original);
    void AdoptChild(std::unique_ptr<SceneObject> child);
    // Ownership of a child in and out of _ownedChildren (the transform's list is the caller's).
    void OwnChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> DisownChild(SceneObject& child);
    void RefreshActiveInHierarchy(bool parentActive);
    // Puts an object with a body on the world's moved list (once) for the physics' next sync.
    // Inline: every stale-marking asks, and most objects have no body or are listed already.
    void ReportMoved() {
        if (_hasBody && _world && !_inMovedList) PutOnMovedList();
    }
    void PutOnMovedList();
    static Vec3 SafeDivide(Vec3 a, Vec3 b);
    static std::unique_ptr<SceneObject> CopyTree(const SceneObject& from, RefMap& map,
                                                 std::vector<std::pair<const Component*, Component*>>& comps);

    int _layer = 0;
    bool _static = false;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // meaningful only in a world
    bool _survives = false;
    bool _destroyPending = false;
    bool _hasBody = false;     // has a physics body that follows the transform
    bool _inMovedList = false;
    // A component that handles OnTriggerEnter has joined (it stays set once that one goes): a
    // trigger entry for an object without one, as most of a horde a stream of shots passes
    // through, reads none of its components.
    bool _handlesTriggerEnter = false;
    uint32_t _id = 0;
    uint32_t _physicsSlot = kNoPhysicsSlot;  // see physicsSlot()
    // This object's index in the list that owns it: its parent's _ownedChildren, or its world's
    // roots. Either list can then let it go in O(1), which a pooled bullet does on every shot
    // and every return.
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t _ownerSlot = kNoSlot;
    World* _world = nullptr;
    // The flags above, the world and the transform's first fields share the object's first
    // cache lines, which every moving object touches each frame; the name comes after them.
    Transform _transform;
    std::string _name;
    std::vector<std::unique_ptr<Component>> _components;
    // The children's ownership, in no order: the transform's list keeps the order, and the
    // destructor frees the children in it.
    std::vector<std::unique_ptr<SceneObject>> _ownedChildren;

public:
    // For physics bodies: report transform changes to the world's moved list.
    void SetHasBody(bool b) { _hasBody = b; }
    bool hasBody() const { return _hasBody; }
    // Called by the physics once it has synced this object's body from WorldEngine::MovedBodies.
    void ClearMovedFlag() { _inMovedList = false; }
    bool onMovedList() const { return _inMovedList; }
    // Where the physics keeps the record of this object's entries, so that the sync of a moved
    // object finds it without a lookup; only the physics sets it.
    static constexpr uint32_t kNoPhysicsSlot = 0xFFFFFFFFu;
    uint32_t physicsSlot() const { return _physicsSlot; }
    void SetPhysicsSlot(uint32_t slot) { _physicsSlot = slot; }
};

}  // namespace platform
