#pragma once
// The authored look and timing of the world's feedback (flashes, numbers, bursts, tokens,
// the hurt and the low meter), carried by an object of the scene (the level's camera rig).
// Enabling it installs its values in the world's Feedback and clears what was posted; a
// scene without one keeps the plain values.

#include "platform/media/Feedback.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class FeedbackStyle final : public Component {
public:
    Feedback::FlashStyle flash;
    Feedback::NumberStyle numbers;
    Feedback::BurstStyle burst;
    Feedback::TokenStyle token;
    Feedback::HurtStyle hurt;
    Feedback::LowStyle low;

    Feedback::Style style() const { return {flash, numbers, burst, token, hurt, low}; }

    void OnEnable() override;

    static void Describe(Describer<FeedbackStyle>& d);
};

}  // namespace platform
