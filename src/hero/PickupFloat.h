#pragma once
// Makes a pickup's model float and turn over the field so it reads as something to take: the
// object turns about its vertical axis and bobs about its authored height. Put on the model
// child, never on the pickup's root, so the trigger volume stays still.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class PickupFloat final : public platform::Component {
public:
    float degreesPerSecond = 0;  // authored: turn rate about the vertical, scaled time
    float bobHeight = 0;         // authored: metres above and below the authored height
    float bobSeconds = 1;        // authored: one full rise and fall

    // Takes the authored height as the middle of the bob.
    void Start() override;
    void Update() override;

    static void Describe(platform::Describer<PickupFloat>& d);

private:
    platform::Vec3 _baseEuler;  // local Euler degrees at Start; the turn adds to its y
    float _baseHeight = 0;      // local height at Start, metres
    float _turned = 0;          // degrees turned so far, kept below 360
    float _phase = 0;           // seconds into the bob
};

}  // namespace game
