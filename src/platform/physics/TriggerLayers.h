#pragma once
// Pairs of layers whose colliders send each other no trigger entries, authored in a scene:
// bullets, for one, have nothing to say to other bullets, and a stream of them fired one
// after another overlaps itself all the way to the target. While enabled it holds its pairs
// apart in the world's physics; disabled or gone, it lets them go (they meet again once no
// other holds them apart). Changes to `apart` take effect at the next enable.

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class TriggerLayers final : public Component {
public:
    struct Pair {
        int32_t a = 0, b = 0;  // layers, 0 to 31; a pair of one layer with itself is allowed
        static void Describe(Describer<Pair>& d);
    };

    std::vector<Pair> apart;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Describer<TriggerLayers>& d);

private:
    std::vector<Pair> _held;
};

}  // namespace platform
