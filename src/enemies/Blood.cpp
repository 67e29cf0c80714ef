/*
 * Plays blood bursts from pools of effects gathered out of the scene. Awake publishes the
 * instance, Start fills the pools through PoolAt, and InstantiateBlood picks one by the same
 * index, so the order of the child groups must match the kind values.
 */
#include "enemies/Blood.h"

#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace game {

platform::Ref<Blood> Blood::Singleton;

void Blood::Awake() { Singleton = this; }

std::vector<platform::Ref<platform::ParticleEffect>>* Blood::PoolAt(int k) {
    switch (k) {
        case 0: return &_academic;
        case 1: return &_operating;
        case 2: return &_goon;
        case 3: return &_pregnant;
        default: return nullptr;
    }
}

void Blood::Start() {
    for (int k = 0; k < 4; ++k) {
        platform::SceneObject* group = object().GetChild(k);
        if (!group) continue;
        // Dereferenced unchecked because PoolAt has a case for each k from 0 to 3; raising the
        // loop's limit needs a new case there.
        auto& pool = *PoolAt(k);
        for (platform::Transform* child : group->transform().children())
            if (auto* effect = child->object().GetComponent<platform::ParticleEffect>()) pool.push_back(effect);
    }
}

void Blood::InstantiateBlood(TypeOfWarrior typeOfWarrior, platform::Vec3 pos) {
    auto* pool = PoolAt(static_cast<int>(typeOfWarrior));
    if (!pool) {
        platform::log::Info("DefaultInstantiateBlood");
        return;
    }
    for (auto& ref : *pool) {
        platform::ParticleEffect* effect = ref.get();
        // A reference whose effect is gone is passed over just like a busy one.
        if (!effect || effect->isPlaying()) continue;
        effect->transform().SetPosition(pos);
        effect->Play();
        return;
    }
}

void Blood::Describe(platform::Describer<Blood>& d) {
    d.Field("_academic", &Blood::_academic)
        .Field("_operating", &Blood::_operating)
        .Field("_goon", &Blood::_goon)
        .Field("_pregnant", &Blood::_pregnant);
}

}  // namespace game
