#pragma once
// What an object looks like in the window, authored in its template or scene entry: the model
// drawn for it, its colours and build, and the few things the renderer would otherwise have
// to guess (the ground, a bar shown over it, the particles of an effect on it). The renderer
// reads it once per object and keeps what it read; the component itself does nothing at run
// time, so headless runs and tests carry it for free.
//
// An object without a Look is drawn plainly: each of its colliders as its shape, in the plain
// colour.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/EnumNames.h"

namespace platform {

class Look final : public Component {
public:
    enum class Model : uint8_t {
        Collider,  // each enabled collider as its own shape
        Box,       // one primitive where its first enabled collider is (else at the object)
        Sphere,
        Capsule,
        Cylinder,
        Figure,    // body, head and weapon, posed from the animator of the object or its model
        None,      // not drawn (its effects and bar still are)
    };
    enum class Particles : uint8_t {
        Burst,   // flung out from the centre once per play
        Cloud,   // drifting and renewing for as long as it plays
        Bubble,  // one see-through sphere round the object, breathing
        Grow,    // one sphere growing over the play
    };

    // A figure's build, as multiples of the plain figure's.
    struct Figure {
        float width = 1;  // body thickness
        float head = 1;   // head diameter
        float gun = 1;    // weapon length
        bool hat = false;
        static void Describe(Describer<Figure>& d);
    };

    // Which of the animator's parameters pose a figure; an empty name never poses it. A trigger
    // is taken when it is seen; a boolean holds the pose while it is true.
    struct Poses {
        std::string run;         // a boolean: the walk bob while true
        std::string runState;    // an integer parameter that also means walking ...
        int runStateValue = 0;   // ... while it holds this value
        std::string attack;      // a trigger: a lunge
        std::string spawn;       // a trigger: the pop from nothing
        std::string death;       // a trigger or a boolean: the fall
        std::string spin;        // a trigger or a boolean: the spin on the spot
        static void Describe(Describer<Poses>& d);
    };

    // What a playing particle effect on the object shows.
    struct Effect {
        Particles shape = Particles::Burst;
        Color color{1, 0.7f, 0.25f, 0.9f};
        int count = 16;        // particles, for Burst and Cloud
        float size = 0.45f;    // metres across at the start
        float spread = 2.5f;   // metres travelled over one play
        float rise = 0.3f;     // upward share of the motion
        static void Describe(Describer<Effect>& d);
    };

    Model model = Model::Collider;
    Color color{0.7f, 0.7f, 0.72f, 1};      // the body; alpha below 1 draws it see-through
    Color trimColor{0.18f, 0.18f, 0.2f, 1};  // a figure's weapon and hat
    // Metres along the primitive's own axes (Box, Sphere, Capsule, Cylinder); a zero measure
    // takes the collider's.
    Vec3 size;
    Figure figure;
    Poses poses;
    Effect effect;
    bool worldBar = false;  // the first Bar of its tree outside any canvas is shown over that bar's object
    bool floor = false;     // the ground: drawn with a grid, and shadows lie on its top
    bool glow = false;      // drawn unlit, at its full colour

    // The look `o` is drawn with: its own Look, else the plain one.
    static const Look& Of(const SceneObject& o);
    static const Look& Plain();

    // A figure's head: the main colour brought 40% of the way to white, alpha kept.
    Color headColor() const;
    // The build of this figure while `model` (the object whose animator poses it) is shown: a
    // model with its own Look gives its build (the hero's models differ), else this one's.
    const Figure& FigureShownBy(const SceneObject& model) const;

    static void Describe(Describer<Look>& d);
};

template <>
struct EnumNames<Look::Model> {
    static constexpr std::array<std::string_view, 7> names{"Collider", "Box",    "Sphere", "Capsule",
                                                           "Cylinder", "Figure", "None"};
};

template <>
struct EnumNames<Look::Particles> {
    static constexpr std::array<std::string_view, 4> names{"Burst", "Cloud", "Bubble", "Grow"};
};

}  // namespace platform
