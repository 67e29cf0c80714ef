#pragma once
// The colours and looks the renderer gives things it knows only by name: an object's kind is
// its name without the numbering of copies ("Enemy3", "Bullet (2)", "Coin(Clone)" are
// "Enemy", "Bullet", "Coin"), so every copy of a template shares its colour and a new kind
// gets a colour of its own without a change here.

#include <string_view>

namespace render {

struct EffectLook {
    enum class Shape { Burst, Cloud, Bubble, Grow };
    Shape shape = Shape::Burst;
    float color[4] = {1, 0.6f, 0.2f, 0.9f};
    int count = 14;       // particles
    float size = 0.35f;   // metres at the start
    float spread = 2.0f;  // metres travelled over one play
    float rise = 0.3f;    // upward share of the motion
};

class Palette {
public:
    // Named kinds keep the colours players learn (hero blue, enemies warm, pickups gold);
    // any other name hashes to a stable colour, shifted by the layer.
    static void Object(std::string_view name, int layer, float out[4]);
    static void Floor(float out[4]);
    static EffectLook Effect(std::string_view kind);
    // The name without trailing digits, spaces, "(Clone)" or "(N)".
    static std::string_view Kind(std::string_view name);
};

}  // namespace render
