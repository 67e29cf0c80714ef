#pragma once
// The blood bursts of a level: four pools of particle effects placed in the scene beforehand
// (the effects under children 0 to 3 of this object) and replayed where an enemy dies.
// One per level scene; the only caller is Enemy::Death.

#include <vector>

#include "enemies/TypeOfWarrior.h"
#include "platform/math/Math.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"

namespace game {

class Blood final : public platform::Component {
public:
    static platform::Ref<Blood> Singleton;  // the scene's blood pools, set in Awake

    // Pools by child position; kind values 2 and 3 play from _goon and _pregnant respectively.
    std::vector<platform::Ref<platform::ParticleEffect>> _academic;
    std::vector<platform::Ref<platform::ParticleEffect>> _operating;
    std::vector<platform::Ref<platform::ParticleEffect>> _goon;
    std::vector<platform::Ref<platform::ParticleEffect>> _pregnant;

    void Awake() override;
    void Start() override;  // fills the pools from the children

    // Enemy::Death: plays the first idle effect of the kind's pool at pos; nothing when every
    // effect of that pool is playing. Kinds without blood log "DefaultInstantiateBlood".
    void InstantiateBlood(TypeOfWarrior typeOfWarrior, platform::Vec3 pos);

    static void Describe(platform::Describer<Blood>& d);

private:
    std::vector<platform::Ref<platform::ParticleEffect>>* PoolAt(int k);
};

}  // namespace game
