// Navigation: the mesh builder and the agent engine on their own, then agents walking scene
// objects through a real world whose mesh is built from its static colliders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using platform::Collider;
using platform::ColliderShape;
using platform::NavAgent;
using platform::NavAgentHandle;
using platform::NavAgentParams;
using platform::NavBuildSettings;
using platform::NavCrowd;
using platform::NavMeshBuilder;
using platform::NavMeshPtr;
using platform::NavStatus;
using platform::SceneObject;
using platform::Vec3;
using platform::World;

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// NavStatus. It prints the outcome and the low 16 bits in hex, then sets the stream back to
// decimal so that numbers printed later are not in hex.
void PrintTo(const NavStatus& s, std::ostream* os) {
    *os << (s.succeeded() ? "success" : "failure") << " 0x" << std::hex << (s.bits() & 0xffff) << std::dec;
}
}  // namespace platform

namespace {

// Triangles of an axis-aligned box, as the physics hands over a static box collider.
void AddBox(std::vector<float>& verts, std::vector<int>& tris, Vec3 lo, Vec3 hi) {
    // Index of the first vertex this call adds. Indices are offset by it so that several boxes can
    // share one list: after one box of 24 floats, the next starts at 8.
    const int base = static_cast<int>(verts.size() / 3);
    // The bits of i choose the corner: bit 0 picks x, bit 1 y, bit 2 z. Corner 5 is binary 101, so
    // it has the high x, the low y and the high z.
    for (int i = 0; i < 8; ++i) {
        verts.push_back(i & 1 ? hi.x : lo.x);
        verts.push_back(i & 2 ? hi.y : lo.y);
        verts.push_back(i & 4 ? hi.z : lo.z);
    }
    // Each row walks round the edge of one face, neighbouring corners differing in a single bit.
    // That makes f[0] to f[2] a diagonal, which the split into two triangles below relies on.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        // The first face, 0 1 3 2, gives triangles 0 1 3 and 0 3 2. A box adds 12 triangles, or 36
        // indices.
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) tris.push_back(base + k);
    }
}

// Three floats to a vertex and three vertex indices to a triangle, the layout
// NavMeshBuilder::Build is given.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
};

// A 20 x 20 m floor, top at y = 0, with a 4 x 4 m box standing in its middle.
struct BoxRoom {
    static constexpr float kHalf = 10.0f;
    Vec3 boxLo{-2, 0, -2}, boxHi{2, 2, 2};
    Soup soup;
    // Crowds are handed the raw pointer from this, so a test declares its room before its crowd
    // and the mesh is destroyed after the crowd.
    NavMeshPtr mesh;
    BoxRoom() {
        AddBox(soup.verts, soup.tris, {-kHalf, -1, -kHalf}, {kHalf, 0, kHalf});
        AddBox(soup.verts, soup.tris, boxLo, boxHi);
        std::string error;
        mesh = NavMeshBuilder::Build(soup.verts, soup.tris, NavBuildSettings{}, &error);
        // An ASSERT macro returns from the function and does not compile in a constructor, so a
        // failed build is recorded here and the test runs on with a null mesh.
        EXPECT_TRUE(mesh) << error;
    }
    // Looks at x and z alone. The margin widens the box on each side: with 0.2, x counts as inside
    // between -2.2 and 2.2, the ends excluded.
    bool InsideBox(Vec3 p, float margin) const {
        return p.x > boxLo.x - margin && p.x < boxHi.x + margin && p.z > boxLo.z - margin && p.z < boxHi.z + margin;
    }
};

// Leaves height out, so a small difference between the mesh's height and the goal's y does not
// count as distance.
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

constexpr float kDt = 1.0f / 60.0f;
// The remaining distance reported when there is no path, and also a limit that any real path is
// within.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A world whose scene is a 20 x 20 m static floor (top at y = 0), with a static 4 x 4 x 2 m
// block in its middle unless asked otherwise, and its mesh built as after a scene load.
struct Arena {
    World world;
    explicit Arena(bool floor = true, bool block = true) {
        if (floor) StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
        if (block) StaticBox("Block", {0, 1, 0}, {4, 2, 4});
        // Comes after the boxes because the mesh is made from the static objects already in the
        // world. A box added later needs another call, as the test without static geometry makes.
        world.navigation().BuildFromScene();
    }
    // The box is centred on the given point, so the floor at y = -0.5 with height 1 has its top at
    // 0, and the block at y = 1 with height 2 spans 0 to 2. The static flag, place and collider
    // are set before the world adopts the object.
    void StaticBox(std::string name, Vec3 centre, Vec3 size) {
        auto o = std::make_unique<SceneObject>(std::move(name));
        o->SetStatic(true);
        o->transform().SetPosition(centre);
        auto& c = o->AddComponent<Collider>();
        c.SetShape(ColliderShape::Box);
        c.SetSize(size);
        world.Adopt(std::move(o));
    }
    // The object is put in place before the component is added, so the agent starts out there and
    // not at the origin.
    NavAgent& Agent(Vec3 at, float stoppingDistance = 0.0f) {
        SceneObject& o = world.CreateObject("Agent");
        o.transform().SetPosition(at);
        auto& a = o.AddComponent<NavAgent>();
        a.stoppingDistance = stoppingDistance;
        return a;
    }
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest step count. A product that falls just
        // under a whole number would otherwise lose a step; 0.2 seconds gives 12 steps.
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) world.Step(kDt);
    }
};

// Relies on the Arena block being centred on the origin and 4 m wide, so half its width is 2 on
// both axes.
bool InsideBlock(Vec3 p, float margin) { return std::fabs(p.x) < 2 + margin && std::fabs(p.z) < 2 + margin; }

Vec3 At(const NavAgent& a) { return a.transform().position(); }

}  // namespace

TEST(NavMeshBuilder, RefusesMalformedTrianglesWithAMessageNamingTheField) {
    struct Case { std::vector<float> verts; std::vector<int> tris; const char* expected; };
    // A valid triangle, so the rows that use it fail for their indices alone.
    const std::vector<float> tri{0, 0, 0, 0, 0, 1, 1, 0, 0};
    // In order: four floats are not whole vertices; two indices are not a whole triangle; 3 is one
    // past the last of three vertices; an index is negative; and float 4, the second vertex's y,
    // is not a number.
    const Case cases[] = {
        {{0, 0, 0, 1}, {}, "verts"},
        {tri, {0, 1}, "tris holds 2"},
        {tri, {0, 1, 3}, "tris[2] = 3"},
        {tri, {0, -1, 2}, "tris[1] = -1"},
        {{0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 1, 0, 0}, {0, 1, 2}, "verts[4]"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMeshBuilder::Build(c.verts, c.tris, NavBuildSettings{}, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(NavMeshBuilder, GivesNoMeshAndNoErrorWhenNothingIsWalkable) {
    Soup wall;  // a vertical slab: too steep to stand on, and too thin to stand on top of
    AddBox(wall.verts, wall.tris, {0, 0, 0}, {0.05f, 3, 5});
    const Soup empty;
    // The cast gives both pointers the same type, without which the braced list has no single
    // element type to deduce.
    for (const Soup* s : {&empty, static_cast<const Soup*>(&wall)}) {
        // Starts non-empty to show that Build clears the string. A null mesh alone does not mean
        // failure: the caller tells "nothing walkable" from "bad input" by whether the error is
        // empty.
        std::string error = "untouched";
        EXPECT_FALSE(NavMeshBuilder::Build(s->verts, s->tris, NavBuildSettings{}, &error));
        EXPECT_EQ(error, "");
    }
}

TEST(NavMeshBuilder, TakesGroundWhicheverWayItsTrianglesWind) {
    for (bool flipped : {false, true}) {
        Soup floor;
        floor.verts = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
        // Swapping the last two indices of each triangle reverses its winding and leaves the
        // ground it covers the same.
        floor.tris = flipped ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
        NavMeshPtr mesh = NavMeshBuilder::Build(floor.verts, floor.tris, NavBuildSettings{});
        ASSERT_TRUE(mesh) << "flipped=" << flipped;
        NavCrowd crowd;
        crowd.SetMesh(mesh.get());
        Vec3 p;
        EXPECT_TRUE(crowd.NearestPoint({1, 0.5f, 1}, p));
        EXPECT_NEAR(p.y, 0, 0.1);
    }
}

TEST(NavCrowd, ADestinationOffTheMeshFailsAndOneCutOffFromTheAgentIsPartialAndNeitherMovesIt) {
    // Two floors with a wide gap: nothing connects them.
    Soup soup;
    AddBox(soup.verts, soup.tris, {-10, -1, -5}, {-2, 0, 5});
    AddBox(soup.verts, soup.tris, {2, -1, -5}, {10, 0, 5});
    NavMeshPtr mesh = NavMeshBuilder::Build(soup.verts, soup.tris, NavBuildSettings{});
    ASSERT_TRUE(mesh);
    struct Case { const char* what; Vec3 destination; NavStatus expected; };
    // A partial answer has a succeeded status and yet, like the failed one, gives no path and an
    // infinite distance. Callers therefore have to ask for a complete path or hasPath, not just
    // for success.
    const Case cases[] = {
        {"across the gap", {6, 0, 0}, NavStatus::Succeeded(NavStatus::Partial)},
        {"far from any ground", {-6, 0, 100}, NavStatus::Failed(NavStatus::DestinationOffMesh)},
    };
    for (const Case& c : cases) {
        NavCrowd crowd;
        crowd.SetMesh(mesh.get());
        const NavAgentHandle id = crowd.Add({-6, 0, 0}, NavAgentParams{});
        EXPECT_EQ(crowd.SetDestination(id, c.destination), c.expected) << c.what;
        EXPECT_EQ(crowd.PathStatus(id), c.expected) << c.what;
        EXPECT_FALSE(crowd.hasPath(id)) << c.what;
        EXPECT_EQ(crowd.RemainingDistance(id), kInf) << c.what;
        // Half a second of updates, to show that standing still with an unreachable destination
        // neither moves the agent nor changes the status it reports.
        for (int frame = 0; frame < 30; ++frame) crowd.Update(kDt);
        EXPECT_LT(FlatDistance(crowd.position(id), {-6, 0, 0}), 0.01f) << c.what;
        EXPECT_EQ(crowd.PathStatus(id), c.expected) << c.what << ", after standing";
        // A reachable point on the agent's own floor replaces the bad destination directly, with
        // no ResetPath in between.
        EXPECT_EQ(crowd.SetDestination(id, {-4, 0, 0}), NavStatus::Succeeded()) << c.what;
        EXPECT_TRUE(crowd.hasPath(id)) << c.what;
    }
}

TEST(NavCrowd, AnAnswerFailsWithNoMeshOrAnAgentOffItOrNoDestination) {
    Soup soup;
    AddBox(soup.verts, soup.tris, {-5, -1, -5}, {5, 0, 5});
    NavMeshPtr mesh = NavMeshBuilder::Build(soup.verts, soup.tris, NavBuildSettings{});
    ASSERT_TRUE(mesh);
    NavCrowd crowd;
    const NavAgentHandle id = crowd.Add({0, 0, 0}, NavAgentParams{});
    // There is no mesh either at this point, so a missing destination is reported ahead of a
    // missing mesh.
    EXPECT_EQ(crowd.PathStatus(id), NavStatus::Failed(NavStatus::NoDestination));
    // The call fails but the destination is remembered, which is what lets SetMesh below produce a
    // path without a second request.
    EXPECT_EQ(crowd.SetDestination(id, {3, 0, 3}), NavStatus::Failed(NavStatus::NoMesh));
    EXPECT_EQ(crowd.Place(id, {1, 0, 1}), NavStatus::Failed(NavStatus::NoMesh));

    crowd.SetMesh(mesh.get());
    EXPECT_EQ(crowd.PathStatus(id), NavStatus::Succeeded()) << "the kept request is taken up";
    // A failed Place takes the agent off the mesh. NavAgent::Warp differs here: when it fails, the
    // agent stays where it was.
    EXPECT_EQ(crowd.Place(id, {0, 0, 60}), NavStatus::Failed(NavStatus::AgentOffMesh));
    EXPECT_FALSE(crowd.onMesh(id));
    EXPECT_EQ(crowd.SetDestination(id, {3, 0, 3}), NavStatus::Failed(NavStatus::AgentOffMesh));
    EXPECT_EQ(crowd.Place(id, {1, 0, 1}), NavStatus::Succeeded());
    // Being back on the mesh is enough for the destination to be planned for again, although the
    // last SetDestination had failed.
    EXPECT_EQ(crowd.PathStatus(id), NavStatus::Succeeded());
    EXPECT_EQ(crowd.ResetPath(id), NavStatus::Succeeded());
    EXPECT_EQ(crowd.PathStatus(id), NavStatus::Failed(NavStatus::NoDestination));
}

TEST(NavCrowd, AReachCheckAnswersAsTheRemainingDistanceDoesAroundABlock) {
    BoxRoom room;
    // The start is 0.2 m to one side of the block's centre line, so the two ways round it differ
    // in length and the shorter one is on the +x side.
    const Vec3 from{0.2f, 0, -6}, to{0, 0, 6};
    const float straight = platform::Distance(from, to);
    float remaining;
    {
        NavCrowd crowd;
        crowd.SetMesh(room.mesh.get());
        const NavAgentHandle id = crowd.Add(from, NavAgentParams{});
        ASSERT_EQ(crowd.SetDestination(id, to), NavStatus::Succeeded());
        remaining = crowd.RemainingDistance(id);
        // The half metre also keeps the table below in order: the limit of straight + 0.1 is then
        // certain to fall short of the corridor.
        ASSERT_GT(remaining, straight + 0.5f) << "the corridor goes round the block";
    }
    // Each asked first in a fresh crowd, before anything has straightened the corridor.
    struct Case { const char* what; float metres; bool expected; };
    const Case cases[] = {
        {"short of the straight line", straight - 0.1f, false},
        {"past the straight line, short of the corridor", straight + 0.1f, false},
        {"just short of the corridor", remaining - 0.01f, false},
        {"just past the corridor", remaining + 0.01f, true},
        {"no limit", kInf, true},
    };
    for (const Case& c : cases) {
        NavCrowd crowd;
        crowd.SetMesh(room.mesh.get());
        const NavAgentHandle id = crowd.Add(from, NavAgentParams{});
        // Even a huge limit gives false without a path, so a false answer means either too far or
        // no path at all.
        EXPECT_FALSE(crowd.RemainingDistanceAtMost(id, 1e9f)) << c.what << ": no destination, no path";
        ASSERT_EQ(crowd.SetDestination(id, to), NavStatus::Succeeded());
        EXPECT_EQ(crowd.RemainingDistanceAtMost(id, c.metres), c.expected) << c.what;
        EXPECT_EQ(crowd.RemainingDistance(id) <= c.metres, c.expected) << c.what;
    }
}

TEST(NavCrowd, AStaleHandleIsRefusedAndNeverReachesTheAgentThatTookItsSlot) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const NavAgentHandle old = crowd.Add({-6, 0, -6}, NavAgentParams{});
    ASSERT_EQ(crowd.Remove(old), NavStatus::Succeeded());
    const NavAgentHandle taker = crowd.Add({6, 0, -6}, NavAgentParams{});
    // Same slot but a different handle, so an index by itself does not identify an agent. A holder
    // of the old handle must not reach the new agent through it.
    ASSERT_EQ(taker.index(), old.index()) << "the slot is reused";
    ASSERT_NE(taker, old);
    ASSERT_EQ(crowd.SetDestination(taker, {6, 0, 6}), NavStatus::Succeeded());

    const NavStatus refused = NavStatus::Failed(NavStatus::InvalidHandle);
    // A default-constructed handle is refused in the same way as one whose agent was removed.
    for (NavAgentHandle stale : {old, NavAgentHandle{}}) {
        EXPECT_FALSE(crowd.contains(stale));
        NavAgentParams slow;
        // If this reached the taker, it would crawl at 0.1 m/s and fail the speed check after the
        // loop.
        slow.speed = 0.1f;
        EXPECT_EQ(crowd.SetParams(stale, slow), refused);
        EXPECT_EQ(crowd.SetDestination(stale, {-6, 0, 6}), refused);
        EXPECT_EQ(crowd.Place(stale, {-6, 0, 6}), refused);
        EXPECT_EQ(crowd.SetStopped(stale, true), refused);
        EXPECT_EQ(crowd.ResetPath(stale), refused);
        EXPECT_EQ(crowd.Remove(stale), refused);
        EXPECT_EQ(crowd.PathStatus(stale), refused);
        // Reads through a refused handle give zero vectors, false or an infinite distance, and not
        // the values of the agent now in the slot.
        EXPECT_EQ(crowd.position(stale), Vec3{});
        EXPECT_EQ(crowd.velocity(stale), Vec3{});
        EXPECT_EQ(crowd.destination(stale), Vec3{});
        EXPECT_FALSE(crowd.onMesh(stale));
        EXPECT_FALSE(crowd.hasDestination(stale));
        EXPECT_FALSE(crowd.hasPath(stale));
        EXPECT_FALSE(crowd.resting(stale));
        EXPECT_EQ(crowd.RemainingDistance(stale), kInf);
        EXPECT_FALSE(crowd.RemainingDistanceAtMost(stale, 1e9f));
    }

    // The taker kept its place, destination, speed and motion, and walks to its goal.
    EXPECT_TRUE(crowd.contains(taker));
    EXPECT_LT(FlatDistance(crowd.position(taker), {6, 0, -6}), 0.01f);
    EXPECT_NEAR(crowd.destination(taker).z, 6, 0.01);
    for (int frame = 0; frame < 60; ++frame) crowd.Update(kDt);
    EXPECT_GT(crowd.velocity(taker).Length(), 3.0f) << "neither stopped nor slowed";
    // With the second already run this makes five, enough for the 12 m walk from z = -6 to z = 6
    // at more than 3 m/s.
    for (int frame = 0; frame < 60 * 4; ++frame) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.position(taker), {6, 0, 6}), 0.15f);
}

TEST(NavCrowd, ManyAgentsConvergingOnOnePointGatherWithoutStacking) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const Vec3 goal{0, 0, 6};
    NavAgentParams params;
    params.radius = 0.4f;
    params.stoppingDistance = 0.5f;
    std::vector<NavAgentHandle> ids;
    for (int i = 0; i < 60; ++i) {
        // A sixtieth of a full turn. On a circle of 8.5 m that puts neighbours about 0.89 m apart,
        // more than the 0.8 m of two radii, so no two start out overlapping.
        const float angle = i * 0.10471975f;
        ids.push_back(crowd.Add({8.5f * std::cos(angle), 0, 8.5f * std::sin(angle)}, params));
        crowd.SetDestination(ids.back(), goal);
    }
    for (int frame = 0; frame < 60 * 15; ++frame) crowd.Update(kDt);

    // The smallest gap is taken over each pair once. The limit below is 0.6 of two radii, 0.48 m,
    // so some squeezing is allowed but not stacking.
    float closest = 1e9f, farthest = 0;
    for (size_t a = 0; a < ids.size(); ++a) {
        const Vec3 p = crowd.position(ids[a]);
        farthest = std::max(farthest, FlatDistance(p, goal));
        ASSERT_FALSE(room.InsideBox(p, 0.1f));
        for (size_t b = a + 1; b < ids.size(); ++b) closest = std::min(closest, FlatDistance(p, crowd.position(ids[b])));
    }
    // Bodies barely overlap, yet the heap is tight: packed, 60 of them fill a disc of about 3.5 m radius.
    EXPECT_GT(closest, 0.6f * 2 * params.radius);
    EXPECT_LT(farthest, 5.5f);
}

// Twelve agents stand within reach of one, none touching it; it keeps apart from its nearest
// eight alone, so the four farthest change nothing of its step, whenever they were added.
TEST(NavCrowd, AnAgentInAPackKeepsApartFromItsNearestEightAlone) {
    BoxRoom room;
    const Vec3 centre{6, 0, 6};
    auto around = [&](float distance, float angle) {
        return centre + Vec3{distance * std::cos(angle), 0, distance * std::sin(angle)};
    };
    // Builds a new crowd, runs one step and returns the middle agent's velocity, so the two calls
    // differ in nothing but the four extra agents.
    auto stepOfCentre = [&](bool withFarthest) {
        NavCrowd crowd;
        crowd.SetMesh(room.mesh.get());
        // These go in before the middle agent and the nearer eight. Choosing neighbours by order
        // of adding, and not by distance, would pick them and change the result.
        if (withFarthest)
            for (int k = 0; k < 4; ++k) crowd.Add(around(1.5f, 0.1f + 1.5707964f * k), {});
        const NavAgentHandle middle = crowd.Add(centre, {});
        // Distances run from 1.1 to 1.38 m, all nearer than the 1.5 m of the other four.
        for (int k = 0; k < 8; ++k) crowd.Add(around(1.1f + 0.04f * k, 0.3f + 0.9f * k), {});
        crowd.Update(kDt);
        return crowd.velocity(middle);
    };
    const Vec3 alone = stepOfCentre(false), packed = stepOfCentre(true);
    // Guards the comparison: two zero velocities would agree and prove nothing.
    EXPECT_GT(alone.Length(), 0.01f);
    EXPECT_FLOAT_EQ(packed.x, alone.x);
    EXPECT_FLOAT_EQ(packed.z, alone.z);
}

// Five small agents overlap a large one, not each other, and none can speed up: the step is
// the push alone. Each overlap is made up half by each side, and all of it by the large one
// against the stopped one, so every agent's move follows from its own overlaps.
TEST(NavCrowd, OverlapsArePushedApartHalfEachAndWhollyAgainstAStoppedAgent) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const Vec3 centre{6, 0, 6};
    NavAgentParams still;
    // Without acceleration no agent gains speed of its own, so a change of position comes from the
    // overlap push.
    still.acceleration = 0;
    still.radius = 0.5f;
    const NavAgentHandle middle = crowd.Add(centre, still);
    still.radius = 0.3f;
    std::vector<NavAgentHandle> ring;
    for (int k = 0; k < 5; ++k) {
        // The radii add up to 0.8 m and the distances run from 0.55 to 0.67, so the overlaps go
        // from 0.25 down to 0.13. A fifth of a turn keeps ring neighbours about 0.65 m or more
        // apart, beyond the 0.6 m at which they would touch.
        const float distance = 0.55f + 0.03f * k, angle = 0.2f + 1.2566371f * k;
        ring.push_back(crowd.Add(centre + Vec3{distance * std::cos(angle), 0, distance * std::sin(angle)}, still));
    }
    crowd.SetStopped(ring[2], true);
    std::vector<Vec3> before;
    // Read back from the crowd, so the expected moves are worked out from where it really put the
    // agents.
    for (NavAgentHandle h : ring) before.push_back(crowd.position(h));
    const Vec3 from = crowd.position(middle);
    crowd.Update(kDt);

    Vec3 expected = from;
    // Pushes are summed from the positions before the step, so the order of the ring does not
    // matter. For k = 0 the overlap is 0.25 and each side moves 0.125. For the stopped k = 2 it is
    // 0.19, and the middle agent moves all of it.
    for (size_t k = 0; k < ring.size(); ++k) {
        const Vec3 away{before[k].x - from.x, 0, before[k].z - from.z};
        const float overlap = 0.8f - away.Length();
        ASSERT_GT(overlap, 0.1f);
        const bool stopped = k == 2;
        expected -= away.Normalized() * (overlap * (stopped ? 1.0f : 0.5f));
        const Vec3 to = stopped ? before[k] : before[k] + away.Normalized() * (0.5f * overlap);
        EXPECT_NEAR(crowd.position(ring[k]).x, to.x, 1e-4f) << k;
        EXPECT_NEAR(crowd.position(ring[k]).z, to.z, 1e-4f) << k;
    }
    EXPECT_NEAR(crowd.position(middle).x, expected.x, 1e-4f);
    EXPECT_NEAR(crowd.position(middle).z, expected.z, 1e-4f);
}

TEST(NavCrowd, ReachesItsDestinationAsSurelyInLongFramesAsInShortOnes) {
    BoxRoom room;
    for (float dt : {1.0f / 120.0f, 1.0f / 3.0f}) {
        NavCrowd crowd;
        crowd.SetMesh(room.mesh.get());
        const NavAgentHandle id = crowd.Add({0, 0, -6}, NavAgentParams{});
        // Asks for a complete path, because a partial one also counts as succeeded.
        ASSERT_TRUE(crowd.SetDestination(id, {0, 0, 6}).complete());
        // Both runs cover the same 8 seconds, in about 960 steps or about 24. At 3.5 m/s a long
        // step covers over a metre, enough to cut into the box's corner or overshoot the goal if
        // the step were taken in one straight move.
        for (float t = 0; t < 8; t += dt) {
            crowd.Update(dt);
            ASSERT_FALSE(room.InsideBox(crowd.position(id), 0.2f)) << "dt=" << dt << " t=" << t;
        }
        EXPECT_LT(FlatDistance(crowd.position(id), {0, 0, 6}), 0.15f) << "dt=" << dt;
        EXPECT_LT(crowd.velocity(id).Length(), 0.05f) << "dt=" << dt;
    }
}

TEST(NavCrowd, AnAgentChasingAMovingTargetKeepsUpWithItAroundTheBox) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const NavAgentHandle id = crowd.Add({0, 0, -7}, NavAgentParams{});
    // The target circles the box at 2 m/s; the agent runs at 3.5 m/s, so it closes in and
    // follows, crossing from polygon to polygon as the target does.
    float worst = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        // Speed over radius gives the angular rate: 2 / 6 is a third of a radian a second, or
        // about 4 radians in the 12 seconds.
        const float angle = frame * kDt * (2.0f / 6.0f);
        const Vec3 target{6 * std::sin(angle), 0, 6 * std::cos(angle)};
        crowd.SetDestination(id, target);
        crowd.Update(kDt);
        ASSERT_FALSE(room.InsideBox(crowd.position(id), 0.2f)) << "frame " << frame;
        // Distances count only after 8 seconds, since the agent starts on the far side of the box
        // and needs time to catch up.
        if (frame > 60 * 8) worst = std::max(worst, FlatDistance(crowd.position(id), target));
    }
    EXPECT_LT(worst, 0.6f);
}

// --- Through a world -------------------------------------------------------------------------

TEST(NavAgent, WalksItsObjectAroundABlockToItsDestinationAndFacesItsWay) {
    Arena arena;
    ASSERT_TRUE(arena.world.navigation().hasMesh());
    NavAgent& agent = arena.Agent({0.2f, 0, -6}, 0.5f);
    agent.transform().SetEulerAngles({0, 180, 0});  // facing away from the goal
    const Vec3 goal{0, 0, 6};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.destination().z, 6, 0.01);

    // Along the corridor round the block, longer than the straight line through it.
    const float straight = FlatDistance(At(agent), goal);
    const float initial = agent.remainingDistance();
    EXPECT_GT(initial, straight + 0.5f);
    EXPECT_LT(initial, straight + 4.0f);

    float previous = initial;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        arena.world.Step(kDt);
        const Vec3 p = At(agent);
        // The mesh keeps the agent's centre a radius off the block, less a cell of rounding.
        ASSERT_FALSE(InsideBlock(p, agent.radius - 0.3f)) << "frame " << frame << " at " << p.x << ", " << p.z;
        ASSERT_NEAR(p.y, 0, 0.05) << "frame " << frame;
        const float remaining = agent.remainingDistance();
        // The distance left may rise by 5 cm from one frame to the next but no more, which rules
        // out turning back or switching to a longer way round.
        ASSERT_LE(remaining, previous + 0.05f) << "frame " << frame;
        previous = remaining;
    }
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance + 0.15f);
    // The agent halts its stopping distance short of the goal, here 0.5 m, and not on it.
    EXPECT_NEAR(FlatDistance(At(agent), goal), agent.stoppingDistance, 0.2f);
    EXPECT_LT(agent.velocity().Length(), 0.05f);
    EXPECT_TRUE(agent.hasPath());  // an arrived agent keeps its path
    EXPECT_GT(agent.transform().forward().z, 0.7f);  // turned round to face its way
}

// An agent starting off turns towards its motion by at most angularSpeed a second, either way:
// the whole way when the motion is nearly ahead, the limit when it is well to a side, behind
// included.
TEST(NavAgent, TurnsTowardsItsMotionByAtMostItsAngularSpeed) {
    struct Case {
        float bearing;  // of the destination, degrees from the agent's forward towards +x
        float turn;     // of the first step, degrees
    };
    // 120 degrees a second over a sixtieth of a second is 2 degrees a step. The agent's own
    // angularSpeed is left at its default, so the two have to match.
    const float limit = 120.0f * kDt;
    // The bearing of limit + 0.004 is just past what one step may turn. The excess is twice the
    // tolerance below, so turning the whole way would fail.
    for (const Case c : {Case{0.5f, 0.5f}, Case{-1.5f, -1.5f}, Case{limit + 0.004f, limit}, Case{60, limit},
                         Case{-60, -limit}, Case{135, limit}, Case{-135, -limit}}) {
        // No block, so the way to the destination is a straight line and the motion has the same
        // bearing as the goal.
        Arena arena(true, false);
        NavAgent& agent = arena.Agent({0, 0, 0});
        agent.acceleration = 100;
        const float b = c.bearing * platform::kDegToRad;
        // Sine goes to x and cosine to z because forward is +z and bearings grow towards +x. The
        // atan2(f.x, f.z) below undoes the same mapping.
        agent.SetDestination({6 * std::sin(b), 0, 6 * std::cos(b)});
        arena.world.Step(kDt);
        const Vec3 f = agent.transform().forward();
        EXPECT_NEAR(std::atan2(f.x, f.z) * platform::kRadToDeg, c.turn, 2e-3f) << c.bearing;
    }
}

TEST(NavAgent, NeitherAStoppedAgentNorAPausedWorldMovesIt) {
    struct Case { const char* what; bool stopped; float timeScale; };
    for (Case c : {Case{"stopped", true, 1.0f}, Case{"paused", false, 0.0f}}) {
        Arena arena;
        NavAgent& agent = arena.Agent({-6, 0, -6});
        ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
        agent.isStopped = c.stopped;
        arena.world.time().scale = c.timeScale;
        const Vec3 start = At(agent);
        const float remaining = agent.remainingDistance();
        arena.Run(2);
        // Exact equality is meant: a held agent may not drift even by rounding.
        EXPECT_EQ(At(agent), start) << c.what;
        EXPECT_EQ(agent.velocity(), Vec3{}) << c.what;
        EXPECT_TRUE(agent.hasPath()) << c.what;
        EXPECT_FLOAT_EQ(agent.remainingDistance(), remaining) << c.what;

        // Released, it goes on along the path it kept.
        agent.isStopped = false;
        arena.world.time().scale = 1;
        // The way round the block is a little over 18 m, which takes just over 5 seconds at 3.5
        // m/s.
        arena.Run(7);
        EXPECT_LT(FlatDistance(At(agent), {6, 0, 6}), 0.2f) << c.what;
    }
}

TEST(NavAgent, AThrownAgentCarriesOnFromWhereItLands) {
    // Moved while walking (physics or game code set its transform), or moved while disabled
    // and enabled again on landing.
    for (bool disabledWhileThrown : {false, true}) {
        Arena arena;
        NavAgent& agent = arena.Agent({-6, 0, -6});
        const Vec3 goal{6, 0, 6};
        ASSERT_TRUE(agent.SetDestination(goal));
        arena.Run(0.5f);
        const Vec3 before = At(agent);

        if (disabledWhileThrown) agent.SetEnabled(false);
        agent.transform().SetPosition({7, 1.5f, -7});  // landed in the far corner, still in the air
        if (disabledWhileThrown) {
            arena.Run(0.5f);
            EXPECT_EQ(At(agent), (Vec3{7, 1.5f, -7})) << "a disabled agent leaves its object alone";
            EXPECT_FALSE(agent.hasPath());
            EXPECT_EQ(agent.remainingDistance(), kInf);
            agent.SetEnabled(true);
        }
        // One step is enough for the agent to take up the object's new place and bring it down
        // from 1.5 m to the floor.
        arena.world.Step(kDt);
        const Vec3 landed = At(agent);
        EXPECT_NEAR(landed.y, 0, 0.05) << "disabled=" << disabledWhileThrown;
        EXPECT_LT(FlatDistance(landed, {7, 0, -7}), 0.1f) << "disabled=" << disabledWhileThrown;
        EXPECT_GT(FlatDistance(landed, before), 5.0f);
        // The block is not between the landing point and the goal, so the path is nearly the
        // straight line. A path still planned from the old place would be far longer.
        EXPECT_NEAR(agent.remainingDistance(), FlatDistance(landed, goal), 0.3f);

        arena.Run(6);
        EXPECT_LT(FlatDistance(At(agent), goal), 0.2f) << "disabled=" << disabledWhileThrown;
    }
}

TEST(NavAgent, WarpMovesItAndItsObjectOntoTheMeshOrNowhere) {
    Arena arena;
    NavAgent& agent = arena.Agent({-6, 0, -6});
    const Vec3 goal{6, 0, -6};
    ASSERT_TRUE(agent.SetDestination(goal));
    arena.Run(0.5f);
    // The height given is 3, yet the agent ends on the floor: Warp moves to the mesh near the
    // point, not to the point itself.
    EXPECT_TRUE(agent.Warp({-7, 3, 7}));
    EXPECT_LT(FlatDistance(At(agent), {-7, 0, 7}), 0.05f);
    EXPECT_NEAR(At(agent).y, 0, 0.05);
    EXPECT_EQ(agent.velocity(), Vec3{});

    const Vec3 before = At(agent);
    EXPECT_FALSE(agent.Warp({0, 0, 60})) << "far from any ground";
    // Compared exactly, so a refused warp must leave the object untouched.
    EXPECT_EQ(At(agent), before);
    EXPECT_TRUE(agent.isOnNavMesh());

    // The block's top is ground too, but an island: standing there, the goal is out of reach.
    EXPECT_TRUE(agent.pathStatus().complete());
    EXPECT_TRUE(agent.Warp({0, 3, 0}));
    EXPECT_NEAR(At(agent).y, 2, 0.05);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(agent.pathStatus().partial());
    EXPECT_FALSE(agent.SetDestination(goal)) << "a partial path is no path to the game";
    EXPECT_TRUE(agent.pathStatus().partial());
    arena.Run(0.5f);
    EXPECT_LT(FlatDistance(At(agent), {0, 0, 0}), 0.01f);

    // Back on the floor, the goal refused on the island is still remembered and now gives a
    // complete path with no new request.
    EXPECT_TRUE(agent.Warp({-7, 0, 7}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_TRUE(agent.pathStatus().complete());
    arena.Run(8);
    EXPECT_LT(FlatDistance(At(agent), goal), 0.2f);
}

TEST(NavAgent, AReachCheckFollowsAWarpANewDestinationOrAMoveAtOnce) {
    const Vec3 start{-6, 0, -6}, goal{6, 0, -6};
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*change)(Arena&, NavAgent&);
    };
    const Case cases[] = {
        {"warped beside its destination", [](Arena&, NavAgent& a) { a.Warp({5.5f, 0, -6}); }},
        {"given a destination beside it", [](Arena&, NavAgent& a) { a.SetDestination(At(a) + Vec3{0.5f, 0, 0}); }},
        {"moved beside its destination by game code",
         [](Arena& arena, NavAgent& a) {
             a.transform().SetPosition({5.5f, 0, -6});
             // A transform set by game code is noticed during a step, so this case needs one.
             // Warping, setting a destination and enabling again take effect without it.
             arena.world.Step(kDt);
         }},
        {"enabled again beside its destination",
         [](Arena&, NavAgent& a) {
             a.SetEnabled(false);
             a.transform().SetPosition({5.5f, 0, -6});
             a.SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        Arena arena;
        NavAgent& agent = arena.Agent(start);
        ASSERT_TRUE(agent.SetDestination(goal));
        arena.Run(0.2f);
        // Asks once before the change, so an answer kept from here would show up as wrong in the
        // same question afterwards.
        ASSERT_FALSE(agent.remainingDistanceAtMost(1.0f)) << c.what;
        c.change(arena, agent);
        EXPECT_TRUE(agent.remainingDistanceAtMost(1.0f)) << c.what;
        EXPECT_LE(agent.remainingDistance(), 1.0f) << c.what;
    }
}

TEST(NavAgent, ASceneWithoutStaticGeometryHasNoMeshAndItsAgentsNoPath) {
    Arena arena(/*floor=*/false, /*block=*/false);
    EXPECT_FALSE(arena.world.navigation().hasMesh());
    NavAgent& agent = arena.Agent({1, 0, 1});
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.remainingDistance(), kInf);
    EXPECT_FALSE(agent.Warp({2, 0, 2}));
    Vec3 onMesh;
    EXPECT_FALSE(arena.world.navigation().NearestPoint({1, 0, 1}, onMesh));
    arena.Run(1);
    EXPECT_EQ(At(agent), (Vec3{1, 0, 1}));
    EXPECT_EQ(agent.velocity(), Vec3{});

    // The request was kept: once ground exists the agent snaps onto it and heads there.
    arena.StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // Neither a step nor a new SetDestination comes between this and the checks below, so the
    // rebuild itself must place the waiting agent and plan its path.
    arena.world.navigation().BuildFromScene();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    arena.Run(3);
    EXPECT_LT(FlatDistance(At(agent), {5, 0, 5}), 0.2f);

    arena.world.navigation().ClearMesh();
    EXPECT_FALSE(agent.hasPath());
    // Nothing is checked afterwards: the point is that a world whose agent has a destination but
    // no mesh can still be stepped.
    arena.Run(0.5f);
}

TEST(NavAgent, ACopyOfAWalkingAgentWalksOnItsOwn) {
    Arena arena;
    NavAgent& first = arena.Agent({-6, 0, -6});
    ASSERT_TRUE(first.SetDestination({-6, 0, 6}));
    arena.Run(0.2f);
    SceneObject& copyObject = arena.world.Instantiate(first.object(), {6, 0, -6}, platform::Quat::Identity());
    NavAgent& copy = *copyObject.GetComponent<NavAgent>();
    EXPECT_FALSE(copy.hasDestination()) << "where the original was heading is not a field";
    ASSERT_TRUE(copy.SetDestination({6, 0, 6}));
    arena.Run(6);
    EXPECT_LT(FlatDistance(At(first), {-6, 0, 6}), 0.2f);
    EXPECT_LT(FlatDistance(At(copy), {6, 0, 6}), 0.2f);
    // Removing the original must leave the copy usable, so the copy is reset and asked about once
    // the world has run on. The reference to the first agent is not used after this.
    first.object().Destroy();
    arena.Run(0.1f);
    copy.ResetPath();
    EXPECT_FALSE(copy.hasPath());
    EXPECT_EQ(copy.remainingDistance(), kInf);
}

TEST(NavAgent, AHordeConvergingOnItsTargetGathersRoundItWithoutStacking) {
    Arena arena;
    std::vector<NavAgent*> horde;
    for (int i = 0; i < 40; ++i) {
        // A fortieth of a full turn, which spaces the agents about 1.3 m apart on the 8.5 m
        // circle.
        const float angle = i * 0.15707963f;
        horde.push_back(&arena.Agent({8.5f * std::cos(angle), 0, 8.5f * std::sin(angle)}, 1.0f));
    }
    // The target walks from one side of the block to the other, then waits; the horde is
    // told where it is every frame, as game code does.
    for (int frame = 0; frame < 60 * 14; ++frame) {
        // Moves along x at 2 m/s from -5 and is held at 5 after 5 seconds, leaving 9 for the horde
        // to gather. At z = 5 it stays clear of the block.
        const Vec3 target{std::min(-5.0f + frame * kDt * 2.0f, 5.0f), 0, 5};
        for (NavAgent* a : horde) a->SetDestination(target);
        arena.world.Step(kDt);
    }
    float closest = 1e9f, farthest = 0;
    for (size_t i = 0; i < horde.size(); ++i) {
        farthest = std::max(farthest, FlatDistance(At(*horde[i]), {5, 0, 5}));
        ASSERT_FALSE(InsideBlock(At(*horde[i]), 0.1f));
        for (size_t j = i + 1; j < horde.size(); ++j) closest = std::min(closest, FlatDistance(At(*horde[i]), At(*horde[j])));
    }
    EXPECT_GT(closest, 0.6f * 2 * 0.5f);
    EXPECT_LT(farthest, 5.5f);
}

TEST(NavAgent, ContentSetsItsFieldsAndDestinationAndTheLiveStateReadsBack) {
    Arena arena;
    struct None final : platform::ValueContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    const platform::RecordInfo& info = platform::RecordInfoOf<NavAgent>();
    // Built outside a world, so the fields are read while the agent has no navigation to ask for a
    // path.
    auto built = std::make_unique<SceneObject>("Walker");
    built->transform().SetPosition({-6, 0, -6});
    NavAgent& agent = built->AddComponent<NavAgent>();
    info.ReadObject(&agent, platform::Json::parse(R"({"speed": 2, "stoppingDistance": 0.25, "destination": [6, 0, -6]})"),
                    none);
    EXPECT_FLOAT_EQ(agent.speed, 2);
    arena.world.Adopt(std::move(built));
    EXPECT_TRUE(agent.hasPath()) << "the destination given before the agent was in a world is kept";

    arena.Run(1);
    // Element 0 is x. The goal lies straight along +x, so after a second the whole speed of 2
    // shows in that component.
    EXPECT_NEAR(info.FindField("velocity")->get(&agent)[0].get<float>(), 2, 0.05);
    arena.Run(6);
    EXPECT_NEAR(info.FindField("remainingDistance")->get(&agent).get<float>(), 0.25f, 0.15f);
    EXPECT_EQ(info.FindField("hasPath")->get(&agent), true);
    try {
        // Setting has to throw. If it returns, the next line records the failure.
        info.FindField("hasPath")->set(&agent, true, none);
        ADD_FAILURE() << "hasPath took a value";
    } catch (const platform::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("hasPath is read-only"), std::string::npos) << e.what();
    }
}

TEST(NavAgent, ANewScenesAgentsLandOnItsOwnMeshNotOnTheLastOnes) {
    World world;
    // Scene 1 is a floor round the origin; scene 2 a floor starting 2 m past its edge, with an
    // agent a few metres from the old floor's edge: near enough to have landed on it.
    world.SetSceneBuilder([](World&, int scene) -> World::SceneAdopter {
        // The scene number is captured by value, because this function runs after the builder that
        // made it has returned.
        return [scene](World& w) {
            auto floor = std::make_unique<SceneObject>("Floor");
            floor->SetStatic(true);
            // The first floor spans x from -10 to 10 and the second from 12 to 32, so the second
            // walker at 15 stands 5 m from the old edge and 3 m inside the new one.
            floor->transform().SetPosition(scene == 1 ? Vec3{0, -0.5f, 0} : Vec3{22, -0.5f, 0});
            auto& c = floor->AddComponent<Collider>();
            c.SetShape(ColliderShape::Box);
            c.SetSize({20, 1, 20});
            w.Adopt(std::move(floor));
            SceneObject& o = w.CreateObject("Walker");
            o.transform().SetPosition(scene == 1 ? Vec3{0, 0, 0} : Vec3{15, 0, 3});
            o.AddComponent<NavAgent>();
        };
    });
    world.LoadSceneNow(1);
    // Steps the first scene so that its mesh has been in use before the switch.
    world.Step(kDt);
    world.LoadSceneNow(2);
    NavAgent* agent = world.FindComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(At(*agent), (Vec3{15, 0, 3}));
    world.Step(kDt);
    EXPECT_LT(FlatDistance(At(*agent), {15, 0, 3}), 0.01f);
    // This point is on the second floor alone, so a complete path to it shows that the agent
    // stands on the new mesh.
    EXPECT_TRUE(agent->SetDestination({25, 0, 3}));
}
