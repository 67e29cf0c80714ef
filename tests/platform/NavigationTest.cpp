#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/NavCrowd.h"
#include "platform/NavMeshBuilder.h"

using platform::NavAgentParams;
using platform::NavBuildSettings;
using platform::NavCrowd;
using platform::NavMeshBuilder;
using platform::NavMeshPtr;
using platform::Vec3;

namespace {

// Triangles of an axis-aligned box, as the physics hands over a static box collider.
void AddBox(std::vector<float>& verts, std::vector<int>& tris, Vec3 lo, Vec3 hi) {
    const int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        verts.push_back(i & 1 ? hi.x : lo.x);
        verts.push_back(i & 2 ? hi.y : lo.y);
        verts.push_back(i & 4 ? hi.z : lo.z);
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) tris.push_back(base + k);
    }
}

struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
};

// A 20 x 20 m floor, top at y = 0, with a 4 x 4 m box standing in its middle.
struct BoxRoom {
    static constexpr float kHalf = 10.0f;
    Vec3 boxLo{-2, 0, -2}, boxHi{2, 2, 2};
    Soup soup;
    NavMeshPtr mesh;
    BoxRoom() {
        AddBox(soup.verts, soup.tris, {-kHalf, -1, -kHalf}, {kHalf, 0, kHalf});
        AddBox(soup.verts, soup.tris, boxLo, boxHi);
        std::string error;
        mesh = NavMeshBuilder::Build(soup.verts, soup.tris, NavBuildSettings{}, &error);
        EXPECT_TRUE(mesh) << error;
    }
    bool InsideBox(Vec3 p, float margin) const {
        return p.x > boxLo.x - margin && p.x < boxHi.x + margin && p.z > boxLo.z - margin && p.z < boxHi.z + margin;
    }
};

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

constexpr float kDt = 1.0f / 60.0f;

}  // namespace

TEST(NavMeshBuilder, RefusesMalformedTrianglesWithAMessageNamingTheField) {
    struct Case { std::vector<float> verts; std::vector<int> tris; const char* expected; };
    const std::vector<float> tri{0, 0, 0, 0, 0, 1, 1, 0, 0};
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
    for (const Soup* s : {&empty, static_cast<const Soup*>(&wall)}) {
        std::string error = "untouched";
        EXPECT_FALSE(NavMeshBuilder::Build(s->verts, s->tris, NavBuildSettings{}, &error));
        EXPECT_EQ(error, "");
    }
}

TEST(NavMeshBuilder, TakesGroundWhicheverWayItsTrianglesWind) {
    for (bool flipped : {false, true}) {
        Soup floor;
        floor.verts = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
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

TEST(NavCrowd, WalksAroundABoxToItsDestinationWithoutEnteringIt) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const int id = crowd.Add({0, 0, -6}, params);
    const Vec3 goal{0.3f, 0, 6};
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    ASSERT_TRUE(crowd.hasPath(id));

    // The route bends around the box, so it is longer than the straight line through it.
    const float straight = FlatDistance(crowd.position(id), goal);
    const float initial = crowd.RemainingDistance(id);
    EXPECT_GT(initial, straight + 0.5f);
    EXPECT_LT(initial, straight + 4.0f);

    float previous = initial;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        crowd.Update(kDt);
        const Vec3 p = crowd.position(id);
        // The mesh keeps the agent's centre a radius off the box, less a cell of rounding.
        ASSERT_FALSE(room.InsideBox(p, params.radius - 0.3f)) << "frame " << frame << " at " << p.x << ", " << p.z;
        const float remaining = crowd.RemainingDistance(id);
        ASSERT_LE(remaining, previous + 0.05f) << "frame " << frame;
        previous = remaining;
    }
    EXPECT_LE(crowd.RemainingDistance(id), params.stoppingDistance + 0.15f);
    EXPECT_NEAR(FlatDistance(crowd.position(id), goal), params.stoppingDistance, 0.2f);
    EXPECT_LT(crowd.velocity(id).Length(), 0.05f);
    EXPECT_TRUE(crowd.hasPath(id));  // arrived agents keep their path
}

TEST(NavCrowd, NeitherAStoppedAgentNorAZeroStepMovesAnyone) {
    BoxRoom room;
    struct Case { bool stopped; float dt; };
    for (Case c : {Case{true, kDt}, Case{false, 0.0f}}) {
        NavCrowd crowd;
        crowd.SetMesh(room.mesh.get());
        const int id = crowd.Add({-6, 0, -6}, NavAgentParams{});
        ASSERT_TRUE(crowd.SetDestination(id, {6, 0, 6}));
        crowd.SetStopped(id, c.stopped);
        const Vec3 start = crowd.position(id);
        const float remaining = crowd.RemainingDistance(id);
        for (int frame = 0; frame < 120; ++frame) crowd.Update(c.dt);
        EXPECT_EQ(crowd.position(id), start) << "stopped=" << c.stopped;
        EXPECT_EQ(crowd.velocity(id), Vec3{});
        EXPECT_TRUE(crowd.hasPath(id));
        EXPECT_FLOAT_EQ(crowd.RemainingDistance(id), remaining);
    }
}

TEST(NavCrowd, AStoppedAgentCarriesOnWhenReleased) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const int id = crowd.Add({-6, 0, -6}, NavAgentParams{});
    ASSERT_TRUE(crowd.SetDestination(id, {6, 0, -6}));
    crowd.SetStopped(id, true);
    for (int frame = 0; frame < 30; ++frame) crowd.Update(kDt);
    crowd.SetStopped(id, false);
    for (int frame = 0; frame < 60 * 6; ++frame) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.position(id), {6, 0, -6}), 0.2f);
}

TEST(NavCrowd, AnAgentPlacedElsewhereCarriesOnFromWhereItLies) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const int id = crowd.Add({-6, 0, -6}, NavAgentParams{});
    const Vec3 goal{6, 0, 6};
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    for (int frame = 0; frame < 30; ++frame) crowd.Update(kDt);

    // Thrown across the room, landing in the air above the far corner: it drops onto the mesh.
    ASSERT_TRUE(crowd.Place(id, {7, 1.5f, -7}));
    EXPECT_NEAR(crowd.position(id).y, 0, 0.1);
    EXPECT_NEAR(crowd.position(id).x, 7, 0.1);
    EXPECT_EQ(crowd.velocity(id), Vec3{});
    const float fromThere = crowd.RemainingDistance(id);
    EXPECT_NEAR(fromThere, FlatDistance({7, 0, -7}, goal), 0.3f);

    for (int frame = 0; frame < 60 * 6; ++frame) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.position(id), goal), 0.2f);
}

TEST(NavCrowd, WithoutAMeshThereIsNoPathAndNothingMoves) {
    NavCrowd crowd;
    const int id = crowd.Add({1, 0, 1}, NavAgentParams{});
    EXPECT_FALSE(crowd.SetDestination(id, {5, 0, 5}));
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_FALSE(crowd.onMesh(id));
    EXPECT_EQ(crowd.RemainingDistance(id), std::numeric_limits<float>::infinity());
    for (int frame = 0; frame < 10; ++frame) crowd.Update(kDt);
    EXPECT_EQ(crowd.position(id), (Vec3{1, 0, 1}));
    Vec3 p;
    EXPECT_FALSE(crowd.NearestPoint({1, 0, 1}, p));
    EXPECT_FALSE(crowd.Place(id, {2, 0, 2}));

    // The request is kept: once a mesh arrives the agent snaps to it and heads there.
    BoxRoom room;
    crowd.SetMesh(room.mesh.get());
    EXPECT_TRUE(crowd.onMesh(id));
    EXPECT_TRUE(crowd.hasPath(id));
    crowd.SetMesh(nullptr);
    EXPECT_FALSE(crowd.hasPath(id));
    crowd.Update(kDt);
}

TEST(NavCrowd, ADestinationOffTheMeshOrCutOffFromTheAgentGivesNoPath) {
    // Two floors with a wide gap: nothing connects them.
    Soup soup;
    AddBox(soup.verts, soup.tris, {-10, -1, -5}, {-2, 0, 5});
    AddBox(soup.verts, soup.tris, {2, -1, -5}, {10, 0, 5});
    NavMeshPtr mesh = NavMeshBuilder::Build(soup.verts, soup.tris, NavBuildSettings{});
    ASSERT_TRUE(mesh);
    NavCrowd crowd;
    crowd.SetMesh(mesh.get());
    const int id = crowd.Add({-6, 0, 0}, NavAgentParams{});
    EXPECT_FALSE(crowd.SetDestination(id, {6, 0, 0}));
    EXPECT_FALSE(crowd.SetDestination(id, {-6, 0, 100}));
    EXPECT_FALSE(crowd.hasPath(id));
    for (int frame = 0; frame < 30; ++frame) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.position(id), {-6, 0, 0}), 0.01f);
    EXPECT_TRUE(crowd.SetDestination(id, {-4, 0, 0}));
}

TEST(NavCrowd, ManyAgentsConvergingOnOnePointGatherWithoutStacking) {
    BoxRoom room;
    NavCrowd crowd;
    crowd.SetMesh(room.mesh.get());
    const Vec3 goal{0, 0, 6};
    NavAgentParams params;
    params.radius = 0.4f;
    params.stoppingDistance = 0.5f;
    std::vector<int> ids;
    for (int i = 0; i < 60; ++i) {
        const float angle = i * 0.10471975f;
        ids.push_back(crowd.Add({8.5f * std::cos(angle), 0, 8.5f * std::sin(angle)}, params));
        crowd.SetDestination(ids.back(), goal);
    }
    for (int frame = 0; frame < 60 * 15; ++frame) crowd.Update(kDt);

    float closest = 1e9f, farthest = 0;
    for (size_t a = 0; a < ids.size(); ++a) {
        const Vec3 p = crowd.position(ids[a]);
        farthest = std::max(farthest, FlatDistance(p, goal));
        ASSERT_FALSE(room.InsideBox(p, 0.1f));
        for (size_t b = a + 1; b < ids.size(); ++b) closest = std::min(closest, FlatDistance(p, crowd.position(ids[b])));
    }
    // Bodies barely overlap, yet the heap is as tight as 60 of them can be (about 3 m across).
    EXPECT_GT(closest, 0.6f * 2 * params.radius);
    EXPECT_LT(farthest, 5.5f);
}
