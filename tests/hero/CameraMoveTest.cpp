// The camera rig: following at its scene offset, turret viewpoints, field of view, shakes,
// and LookAt.

#include <gtest/gtest.h>

#include <memory>

#include "data/Content.h"
#include "hero/CameraMove.h"
#include "hero/HeroTypes.h"
#include "hero/Hero.h"
#include "hero/LookAt.h"
#include "platform/media/Camera.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace platform;
using game::CameraMove;
using game::Hero;

namespace {

// Seconds counts in steps of this length, so its test times become whole frames: 0.5 s is 30 of
// them and 1.05 s is 63.
constexpr double kFrame = 1.0 / 60.0;
// With the hero at the origin, the rig's start position is also its expected follow offset, which
// is why tests add kStart to a hero position to get the camera's target.
const Vec3 kStart{12, 17, 0};
const Vec3 kRest{55, -90, 0};

// A hero at the origin, a camera rig at kStart looking down towards −x, and two turret
// viewpoints; started.
struct CameraRig {
    World world;
    Hero* hero = nullptr;
    CameraMove* rig = nullptr;
    Camera* camera = nullptr;

    // The order matters: the rig's player and viewpoints are filled in before the world adopts it,
    // and the one step at the end runs Start, so a test begins with the offset and rest rotation
    // already taken. The viewpoints keep their order in the list, so index 0 is (5, 8, 5) and
    // index 1 is (-5, 6, 5).
    CameraRig() {
        auto h = std::make_unique<SceneObject>("Hero");
        hero = &h->AddComponent<Hero>();
        Transform& player = world.Adopt(std::move(h)).transform();

        auto c = std::make_unique<SceneObject>("CameraRig");
        c->transform().SetPositionAndRotation(kStart, Quat::Euler(kRest));
        camera = &c->AddComponent<Camera>();
        camera->fieldOfView = 50;
        rig = &c->AddComponent<CameraMove>();
        rig->_player = &player;
        for (Vec3 at : {Vec3{5, 8, 5}, Vec3{-5, 6, 5}}) {
            SceneObject& view = world.CreateObject("view");
            view.transform().SetPositionAndRotation(at, Quat::Euler(30, 45, 0));
            rig->_cameras.push_back(&view.transform());
        }
        world.Adopt(std::move(c));
        world.Step(kFrame);  // Start
    }
    void Seconds(double s) {
        // Rounds up, so at least the asked time passes. The small subtraction absorbs division
        // error: without it, a quotient a hair above 30 would become 31 frames.
        for (int i = 0, n = static_cast<int>(std::ceil(s / kFrame - 1e-9)); i < n; ++i) world.Step(kFrame);
    }
    Vec3 position() const { return rig->transform().position(); }
    Vec3 forward() const { return rig->transform().forward(); }
};

// The tolerance holds for each axis on its own, not for the distance between the two points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(CameraMove, TakesItsFollowOffsetAndRestRotationFromTheScene) {
    CameraRig r;
    ExpectNear(r.rig->_starDistance, kStart, 1e-4f, "offset");
    // Compares the directions the angles give, not the angles, because different triples can mean
    // one rotation: a yaw of -90 equals one of 270.
    ExpectNear(Quat::Euler(r.rig->_rotate) * Vec3::Forward(), Quat::Euler(kRest) * Vec3::Forward(), 1e-4f, "rest");
    EXPECT_EQ(r.rig->_camera.get(), r.camera);
    EXPECT_EQ(r.rig->_hero.get(), r.hero);
    EXPECT_EQ(CameraMove::Singleton.get(), r.rig);
}

TEST(CameraMove, ClosesTenTimesTheFrameStepOfTheGapEachFrameWithoutTurning) {
    struct Case { double dt; float fraction; };
    // The fraction is ten times the frame step, capped at 1. A step of 0.05 closes half the gap,
    // taking the rig from (12, 17, 0) to (13.5, 17, -1) on its way to (15, 17, -2). A step of 0.2
    // would give 2, and the cap keeps the rig from overshooting.
    for (Case c : {Case{1.0 / 60.0, 1.0f / 6.0f}, Case{0.05, 0.5f}, Case{0.1, 1.0f}, Case{0.2, 1.0f}}) {
        CameraRig r;
        r.hero->transform().SetPosition({3, 0, -2});
        r.world.Step(c.dt);
        const Vec3 target = Vec3{3, 0, -2} + kStart;
        ExpectNear(r.position(), kStart + (target - kStart) * c.fraction, 1e-3f, "dt " + std::to_string(c.dt));
        ExpectNear(r.forward(), Quat::Euler(kRest) * Vec3::Forward(), 1e-5f, "not turned");
    }
}

TEST(CameraMove, DoesNotFollowWhilePausedOrWithoutAPlayer) {
    CameraRig paused;
    // Frames still run at scale 0, so this checks that the rig stays put through 30 steps and not
    // that stepping stops.
    paused.world.time().scale = 0;
    paused.hero->transform().SetPosition({3, 0, 0});
    paused.Seconds(0.5);
    ExpectNear(paused.position(), kStart, 1e-5f, "paused");

    CameraRig alone;
    alone.hero->object().Destroy();
    alone.Seconds(0.5);
    ExpectNear(alone.position(), kStart, 1e-5f, "player gone");
}

TEST(CameraMove, ARideParksAtTheViewpointAndOnlyAViewpointOffResumesFollowing) {
    CameraRig r;
    r.rig->TurretActive(true, 1);
    r.Seconds(1.05);
    EXPECT_TRUE(r.rig->_isTurret);
    ExpectNear(r.position(), {-5, 6, 5}, 1e-3f, "at viewpoint 1");
    ExpectNear(r.forward(), Quat::Euler(30, 45, 0) * Vec3::Forward(), 1e-3f, "turned like it");
    EXPECT_NEAR(r.camera->fieldOfView, 65, 1e-3f);

    r.hero->transform().SetPosition({4, 0, 4});
    // Without a viewpoint, switching off changes only the field of view, to 45 and not back to the
    // 50 the camera began with. Parking ends below, when a real index is passed with false.
    r.rig->TurretActive(false, CameraMove::kNoViewpoint);
    r.Seconds(0.55);
    EXPECT_NEAR(r.camera->fieldOfView, 45, 1e-3f);
    EXPECT_TRUE(r.rig->_isTurret) << "the view narrows but the camera stays parked";
    ExpectNear(r.position(), {-5, 6, 5}, 1e-3f, "still parked");

    r.rig->TurretActive(false, 1);
    EXPECT_FALSE(r.rig->_isTurret);
    // Each frame leaves five sixths of the gap, so after 120 frames practically nothing of the
    // roughly 24 units is left.
    r.Seconds(2);
    ExpectNear(r.position(), Vec3{4, 0, 4} + kStart, 1e-2f, "following again");
    ExpectNear(r.forward(), Quat::Euler(30, 45, 0) * Vec3::Forward(), 1e-3f, "the rest rotation waits for Rotate");
    r.rig->Rotate();
    ExpectNear(r.forward(), Quat::Euler(kRest) * Vec3::Forward(), 1e-4f, "Rotate");
}

TEST(CameraMove, WideningWithoutAViewpointKeepsFollowing) {
    CameraRig r;
    r.rig->TurretActive(true, CameraMove::kNoViewpoint);
    r.hero->transform().SetPosition({2, 0, 0});
    r.Seconds(1.05);
    EXPECT_FALSE(r.rig->_isTurret);
    EXPECT_NEAR(r.camera->fieldOfView, 65, 1e-3f);
    ExpectNear(r.position(), Vec3{2, 0, 0} + kStart, 1e-2f, "followed");
}

TEST(CameraMove, AViewpointTheSceneLacksParksTheCameraWhereItIs) {
    CameraRig r;
    // The rig has two viewpoints, so 2 is the first index past the end, 7 lies well past it and -1
    // lies below the start.
    for (int missing : {2, 7, -1}) {
        r.rig->TurretActive(true, missing);
        r.Seconds(0.5);
        EXPECT_TRUE(r.rig->_isTurret);
        ExpectNear(r.position(), kStart, 1e-4f, "viewpoint " + std::to_string(missing));
    }
}

TEST(CameraMove, AShakeEndsInTheRestRotationOnlyWhileTheHeroIsShown) {
    for (bool shown : {true, false}) {
        CameraRig r;
        r.rig->TurretActive(true, 0);
        r.Seconds(0.5);  // turned to viewpoint 0, away from the rest rotation
        // Hidden before the shake starts, the hero keeps the shake's end from restoring the rest
        // rotation, so the camera should still face as viewpoint 0 does.
        if (!shown) r.hero->object().SetActive(false);
        r.rig->ExplosionShake(0.2f, 10, 10);
        if (shown) {
            r.Seconds(0.1);
            // The second shake starts 0.1 s into the first, so they end about 0.2 s and 0.3 s
            // after the first began. The 0.4 s that follow cover both ends.
            r.rig->ExplosionShake(0.2f, 10, 10);  // both run; each end puts the rest back
        }
        r.Seconds(0.4);
        const Vec3 expected = shown ? Quat::Euler(kRest) * Vec3::Forward() : Quat::Euler(30, 45, 0) * Vec3::Forward();
        ExpectNear(r.forward(), expected, 1e-3f, shown ? "hero shown" : "hero hidden");
    }
}

TEST(CameraMove, TheConsoleOperationsRefuseNumbersBeyondTheirTypesInsteadOfConvertingThem) {
    CameraRig r;
    data::Content content;
    game::RegisterHeroTypes(content);
    const auto& registry = platform::Registry::Instance();
    const platform::StaticOperationInfo* shake = registry.FindOperation("CameraMove.ExplosionShake");
    const platform::StaticOperationInfo* turret = registry.FindOperation("CameraMove.TurretActive");
    ASSERT_NE(shake, nullptr);
    ASSERT_NE(turret, nullptr);
    struct Case {
        const platform::StaticOperationInfo* op;
        const char* argument;
        bool ok;
    };
    // The refused numbers lie outside the range of float or of a 32-bit int. The turret index
    // 4294967297 is 2^32 + 1: cut to 32 bits it would turn into 1, a viewpoint that exists, and
    // the mistake would go unnoticed.
    for (Case c : {Case{shake, "[0.2, 10, 10]", true}, Case{shake, "[1e300, 10, 10]", false},
                   Case{shake, "[0.2, -1e39, 10]", false}, Case{shake, "[0.2, 10, 3000000000]", false},
                   Case{shake, "[0.2, 10, 18446744073709551615]", false}, Case{turret, "[false, 4294967297]", false},
                   Case{turret, "[false, 1]", true}}) {
        if (c.ok)
            EXPECT_NO_THROW(c.op->call(c.argument)) << c.argument;
        else
            EXPECT_THROW(c.op->call(c.argument), platform::FieldError) << c.argument;
    }
}

TEST(LookAt, TurnsItsForwardAxisToTheCameraRig) {
    CameraRig r;
    SceneObject& label = r.world.CreateObject("label");
    label.transform().SetPosition({1, 2, 3});
    label.AddComponent<game::LookAt>();
    r.Seconds(2 * kFrame);
    // The expected value is the unit vector from the label to the rig, along (11, 15, -3), since
    // forward has length 1.
    ExpectNear(label.transform().forward(), (r.position() - Vec3{1, 2, 3}).Normalized(), 1e-4f, "facing the camera");
}

}  // namespace
