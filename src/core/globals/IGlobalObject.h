#pragma once
// A plain (non-scene) object with one process-wide instance, kept by GlobalObjectManager.

namespace game {

class IGlobalObject {
public:
    virtual ~IGlobalObject() = default;
    virtual void Active() = 0;
    // Forgets the instance, so that the next Instance makes a fresh one.
    virtual void Release() = 0;
};

}  // namespace game
