/*
 * Fills a Look from JSON through the component registry and checks the values, the defaults of
 * fields left out, and the error text for bad input. Load turns a thrown FieldError into its
 * message, so success and failure both come back as one string to compare. The later tests set
 * fields in code and check how a colour, a figure's build and its parts are worked out, including
 * which Look answers when a child object has one of its own. The registry is shared by the whole
 * process, while the scene objects belong to a single test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/media/Look.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

using platform::Color;
using platform::Json;
using platform::Look;
using platform::SceneObject;

namespace {

// Finds no object for any name, which is enough here because the JSON these tests load refers to
// no other scene object.
struct NoNames final : platform::ValueContext {
    SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

// Reads `fields` into `look` as content would; the error's text, or "" when it loaded.
std::string Load(Look& look, const Json& fields) {
    auto& registry = platform::Registry::Instance();
    // Load runs many times in one process, so the registry has to take the same type under the
    // same name again. It comes first because the lookup below is dereferenced without a null
    // check.
    registry.AddComponent<Look>("Look");
    NoNames none;
    try {
        registry.FindComponent("Look")->ReadObject(&look, fields, none);
    } catch (const platform::FieldError& e) {
        return e.what();
    }
    return "";
}

TEST(Look, EveryFieldLoadsFromContentAndWhatIsLeftOutKeepsItsDefault) {
    SceneObject o("Thing");
    Look& look = o.AddComponent<Look>();
    const Json fields = Json::parse(R"({
        "model": "Figure", "color": [0.2, 0.55, 1], "trimColor": "#102030", "size": [1, 2, 0],
        "figure": {"width": 0.9, "head": 1.1, "gun": 1.3, "hat": true},
        "poses": {"runState": "Gait", "runStateValue": 2, "attack": "Strike", "spin": "Whirl"},
        "effect": {"shape": "Cloud", "color": [0.35, 0.9, 0.2, 0.45], "count": 18, "size": 1, "spread": 2.5},
        "worldBar": true, "floor": true, "glow": true})");
    // Stops the test on a load error, since the checks below would then say nothing about the
    // loaded values.
    ASSERT_EQ(Load(look, fields), "");
    EXPECT_EQ(look.model, Look::Model::Figure);
    EXPECT_EQ(look.color, (Color{0.2f, 0.55f, 1, 1}));
    // Each hex pair is one channel over 255: 10, 20 and 30 are 16, 32 and 48. With no fourth pair,
    // alpha is 1.
    EXPECT_EQ(look.trimColor, (Color{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}));
    EXPECT_EQ(look.size, (platform::Vec3{1, 2, 0}));
    EXPECT_EQ(look.figure.width, 0.9f);
    EXPECT_EQ(look.figure.head, 1.1f);
    EXPECT_EQ(look.figure.gun, 1.3f);
    EXPECT_TRUE(look.figure.hat);
    EXPECT_EQ(look.poses.runState, "Gait");
    EXPECT_EQ(look.poses.runStateValue, 2);
    EXPECT_EQ(look.poses.attack, "Strike");
    EXPECT_EQ(look.poses.spin, "Whirl");
    EXPECT_EQ(look.poses.run, "") << "a pose left out poses nothing";
    EXPECT_EQ(look.effect.shape, Look::Particles::Cloud);
    EXPECT_EQ(look.effect.color, (Color{0.35f, 0.9f, 0.2f, 0.45f}));
    EXPECT_EQ(look.effect.count, 18);
    EXPECT_EQ(look.effect.size, 1.0f);
    EXPECT_EQ(look.effect.spread, 2.5f);
    EXPECT_EQ(look.effect.rise, Look::Effect{}.rise) << "a field left out keeps its default";
    EXPECT_TRUE(look.worldBar);
    EXPECT_TRUE(look.floor);
    EXPECT_TRUE(look.glow);

    // A template copy carries the look it was authored with.
    const std::unique_ptr<SceneObject> copy = o.Clone();
    const Look* copied = copy->GetComponent<Look>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->figure.gun, 1.3f);
    EXPECT_EQ(copied->effect.shape, Look::Particles::Cloud);
}

TEST(Look, ABadValueIsOneLineNamingTheField) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // Each row has one fault, and the message starts with the path to it: dots for nested fields,
    // zero-based indices for lists, so parts[1].size[1] is the second part's middle measure. Zero
    // is refused where the rule is "above 0", as for figure.width, but not where it is "at least
    // 0".
    const Case cases[] = {
        {R"({"model": "Cube"})", R"(model: "Cube" is not a member)"},
        {R"({"model": 7})", "model: value 7 is not a member"},
        {R"({"color": "red"})", R"(color: expected a colour "#RRGGBB" or "#RRGGBBAA", got "red")"},
        {R"({"size": [1, -0.5, 1]})", "size: expected measures of at least 0, got [1.0,-0.5,1.0]"},
        {R"({"figure": {"width": 0}})", "figure.width: expected a number above 0, got 0.0"},
        {R"({"figure": {"hat": "yes"}})", "figure.hat: expected true or false, got a string"},
        {R"({"effect": {"count": -3}})", "effect.count: expected a number of at least 0, got -3"},
        {R"({"effect": {"spread": -1}})", "effect.spread: expected a number of at least 0, got -1.0"},
        {R"({"effect": {"shape": "Sparkle"}})", R"(effect.shape: "Sparkle" is not a member)"},
        {R"({"colour": [1, 1, 1]})", "colour: no such field"},
        {R"({"parts": [{"shape": "Box"}, {"size": [0.2, -1, 0.2]}]})", "parts[1].size[1]: -1 is out of range (at least 0)"},
        {R"({"parts": [{"limb": "Wing"}]})", R"(parts[0].limb: "Wing" is not a member)"},
        {R"({"pattern": "Stripes"})", R"(pattern: "Stripes" is not a member)"},
        {R"({"patternSize": 0})", "patternSize: 0 is out of range (above 0)"},
        {R"({"wake": {"flashSeconds": 0}})", "wake.flashSeconds: 0 is out of range (above 0)"},
    };
    for (const Case& c : cases) {
        // A fresh Look for each row keeps one row's fields out of the next.
        Look look;
        const std::string error = Load(look, Json::parse(c.fields));
        EXPECT_EQ(error, c.error) << c.fields;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.fields;
    }
}

TEST(Look, AnObjectWithoutALookIsDrawnPlainlyFromItsColliders) {
    SceneObject bare("Bare"), dressed("Dressed");
    Look& own = dressed.AddComponent<Look>();
    own.model = Look::Model::Sphere;
    // Addresses are compared, so Of has to hand back the object's own component and not a copy.
    EXPECT_EQ(&Look::Of(dressed), &own);
    const Look& plain = Look::Of(bare);
    EXPECT_EQ(&plain, &Look::Plain());
    EXPECT_EQ(plain.model, Look::Model::Collider);
    EXPECT_FALSE(plain.worldBar);
    EXPECT_FALSE(plain.floor);
    EXPECT_FALSE(plain.glow);
}

TEST(Look, AFiguresHeadIsItsColourTakenTowardWhiteAndKeepsItsAlpha) {
    struct Case {
        Color body, head;
    };
    // Each colour channel moves 0.4 of the way to 1: 0.25 gains 0.4 * 0.75 and becomes 0.55, while
    // 1 stays 1. Alpha is carried over, as the 0.5 row shows.
    const Case cases[] = {
        {{0, 0, 0, 1}, {0.4f, 0.4f, 0.4f, 1}},
        {{1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}},
        {{0.5f, 0.25f, 1, 1}, {0.7f, 0.55f, 1, 1}},
    };
    for (const Case& c : cases) {
        Look look;
        look.color = c.body;
        const Color head = look.headColor();
        EXPECT_NEAR(head.r, c.head.r, 1e-6f);
        EXPECT_NEAR(head.g, c.head.g, 1e-6f);
        EXPECT_NEAR(head.b, c.head.b, 1e-6f);
        EXPECT_EQ(head.a, c.head.a);
    }
}

TEST(Look, AModelWithALookOfItsOwnGivesTheFigureItsBuild) {
    SceneObject hero("Hero");
    Look& look = hero.AddComponent<Look>();
    look.model = Look::Model::Figure;
    look.figure.width = 1.2f;
    SceneObject& plainModel = hero.CreateChild("Plain");
    SceneObject& ownModel = hero.CreateChild("Own");
    ownModel.AddComponent<Look>().figure.width = 0.8f;
    // The child has no Look, so the build comes from the Look that was asked.
    EXPECT_EQ(look.FigureShownBy(plainModel).width, 1.2f);
    EXPECT_EQ(look.FigureShownBy(ownModel).width, 0.8f);
    EXPECT_EQ(look.FigureShownBy(hero).width, 1.2f) << "a figure animated by itself is its own model";
}

TEST(Look, PartsLoadWithTheirLimbsAndPaintsAndTheModelShownGivesItsOwn) {
    SceneObject hero("Hero");
    Look& look = hero.AddComponent<Look>();
    ASSERT_EQ(Load(look, Json::parse(R"({"model": "Figure", "parts": [
        {"shape": "Capsule", "size": [0.2, 0.8, 0.2], "offset": [0.1, 0.4, 0], "limb": "LegLeft"},
        {"shape": "Box", "size": [0.1, 0.1, 0.9], "offset": [0.3, 1.3, 0.5], "rotation": [10, 0, 0],
         "joint": [0.3, 1.4, 0], "limb": "ArmRight", "paint": "Own", "color": [0.1, 0.1, 0.1], "glow": true}]})")),
              "");
    ASSERT_EQ(look.parts.size(), 2u);
    EXPECT_EQ(look.parts[0].shape, Look::Shape::Capsule);
    EXPECT_EQ(look.parts[0].limb, Look::Limb::LegLeft);
    EXPECT_EQ(look.parts[0].paint, Look::Paint::Body) << "a part takes the body colour unless told";
    EXPECT_EQ(look.parts[1].joint, (platform::Vec3{0.3f, 1.4f, 0}));
    EXPECT_EQ(look.parts[1].paint, Look::Paint::Own);
    EXPECT_TRUE(look.parts[1].glow);

    SceneObject& plain = hero.CreateChild("Plain");
    SceneObject& own = hero.CreateChild("Own");
    // Five differs from the hero's two parts, so the count alone tells which Look answered.
    own.AddComponent<Look>().parts.resize(5);
    SceneObject& buildOnly = hero.CreateChild("BuildOnly");
    // This Look has a build but an empty parts list. An empty list counts as nothing given, so
    // PartsShownBy falls back on the hero's parts even though the child has a Look.
    buildOnly.AddComponent<Look>().figure.width = 0.8f;
    EXPECT_EQ(look.PartsShownBy(plain).parts.size(), 2u);
    EXPECT_EQ(look.PartsShownBy(own).parts.size(), 5u);
    EXPECT_EQ(look.PartsShownBy(buildOnly).parts.size(), 2u) << "a model's look without parts keeps the figure's";
}

}  // namespace
