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
#include <vector>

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
        Figure,    // its parts (else body, head and weapon), posed from the animator of the object or its model
        Parts,     // its parts, turned with the object and never posed (a rocket, a prop)
        None,      // not drawn (its effects and bar still are)
    };
    // A part's solid, of diameter or edge 1 before its size.
    enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder, Cone };
    // What a part moves with when the figure is posed: arms and legs swing from their top end,
    // the tail sways, the head nods; the body carries them all.
    enum class Limb : uint8_t { Body, Head, ArmLeft, ArmRight, LegLeft, LegRight, Tail };
    // Where a part takes its colour: the look's body, head or trim colour, or its own.
    enum class Paint : uint8_t { Body, Head, Trim, Own };
    // The ground's pattern, in cells of `patternSize` metres.
    enum class Pattern : uint8_t { Grid, Checker, Tiles, Hexes, Plain };
    enum class Particles : uint8_t {
        Burst,   // flung out from the centre once per play
        Cloud,   // drifting and renewing for as long as it plays
        Bubble,  // one see-through sphere round the object, breathing
        Grow,    // one sphere growing over the play
        Blast,   // a flash, a ring along the ground and falling debris
    };

    // A figure's build, as multiples of the plain figure's.
    struct Figure {
        float width = 1;  // body thickness
        float head = 1;   // head diameter
        float gun = 1;    // weapon length
        bool hat = false;
        static void Describe(Describer<Figure>& d);
    };

    // One solid of a model built from parts, in metres at the object's scale 1: `offset` from
    // the figure's feet (x right, y up, z forward), turned by `rotation` (Euler degrees).
    struct Part {
        Shape shape = Shape::Box;
        Vec3 size{0.3f, 0.3f, 0.3f};
        Vec3 offset;
        Vec3 rotation;
        // The point it swings about with its limb, from the feet (a gun swings at the shoulder
        // of the arm holding it); zero for its own top end (a tail's front end).
        Vec3 joint;
        Paint paint = Paint::Body;
        Color color{1, 1, 1, 1};  // for Paint::Own
        Limb limb = Limb::Body;
        bool glow = false;  // unlit, at its full colour
        static void Describe(Describer<Part>& d);
    };

    // Which of the animator's parameters pose a figure; an empty name never poses it. An event
    // (attack, spawn, hit, and death or spin when they are triggers) plays each time the game
    // writes its parameter, whatever its kind; the renderer only watches, so the game's
    // triggers stay as the game left them. A level (run, and a death or spin that is a boolean
    // or a number) holds its pose while it is true or above 0.
    struct Poses {
        std::string run;         // a level: the walk cycle while it holds
        std::string runState;    // an integer parameter that also means walking ...
        int runStateValue = 0;   // ... while it holds this value
        std::string attack;      // an event: a lunge with the weapon arm
        std::string spawn;       // an event: the pop from nothing
        std::string hit;         // an event: a flinch
        std::string death;       // an event or a level: the fall
        std::string spin;        // an event or a level: the spin on the spot
        float stride = 1.4f;     // metres the figure covers per walk cycle
        // Below this animator speed the figure is slowed (by ice): drawn frosted, in `frost`.
        float frostBelow = 0;
        Color frost{0.7f, 0.9f, 1, 1};
        static void Describe(Describer<Poses>& d);
    };

    // What a moving thing leaves behind it and shows where it appears (a shot): a trail along
    // its flight and a flash at the muzzle.
    struct Wake {
        float trail = 0;  // metres of trail behind it; 0 for none
        float trailWidth = 0.12f;
        Color trailColor{1, 0.8f, 0.4f, 0.6f};
        float flash = 0;  // metres across of the flash where it appears; 0 for none
        float flashSeconds = 0.06f;
        Color flashColor{1, 0.9f, 0.5f, 0.9f};
        static void Describe(Describer<Wake>& d);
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
    std::vector<Part> parts;  // for Figure and Parts
    Poses poses;
    Wake wake;
    Effect effect;
    bool worldBar = false;  // the first Bar of its tree outside any canvas is shown over that bar's object
    bool floor = false;     // the ground: drawn with its pattern, and shadows lie on its top
    Pattern pattern = Pattern::Grid;
    Color patternColor{0, 0, 0, 0.38f};  // the pattern's lines or second cells; alpha is its strength
    float patternSize = 1;               // metres per cell
    bool glow = false;      // drawn unlit, at its full colour

    // The look `o` is drawn with: its own Look, else the plain one.
    static const Look& Of(const SceneObject& o);
    static const Look& Plain();

    // A figure's head: the main colour brought 40% of the way to white, alpha kept.
    Color headColor() const;
    // The build of this figure while `model` (the object whose animator poses it) is shown: a
    // model with its own Look gives its build (the hero's models differ), else this one's.
    const Figure& FigureShownBy(const SceneObject& model) const;
    // Likewise the look whose parts draw it: the model's when it has a Look with parts.
    const Look& PartsShownBy(const SceneObject& model) const;

    static void Describe(Describer<Look>& d);
};

template <>
struct EnumNames<Look::Model> {
    static constexpr std::array<std::string_view, 8> names{"Collider", "Box",    "Sphere", "Capsule",
                                                           "Cylinder", "Figure", "Parts",  "None"};
};

template <>
struct EnumNames<Look::Shape> {
    static constexpr std::array<std::string_view, 5> names{"Box", "Sphere", "Capsule", "Cylinder", "Cone"};
};

template <>
struct EnumNames<Look::Limb> {
    static constexpr std::array<std::string_view, 7> names{"Body",   "Head",    "ArmLeft", "ArmRight",
                                                           "LegLeft", "LegRight", "Tail"};
};

template <>
struct EnumNames<Look::Paint> {
    static constexpr std::array<std::string_view, 4> names{"Body", "Head", "Trim", "Own"};
};

template <>
struct EnumNames<Look::Pattern> {
    static constexpr std::array<std::string_view, 5> names{"Grid", "Checker", "Tiles", "Hexes", "Plain"};
};

template <>
struct EnumNames<Look::Particles> {
    static constexpr std::array<std::string_view, 5> names{"Burst", "Cloud", "Bubble", "Grow", "Blast"};
};

}  // namespace platform
