#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "helpers/LevelWorld.h"
#include "platform/nav/NavGraph.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

struct Reach {
    float reachable = 0;    // square metres of mesh walkable from the start
    float unreachable = 0;  // square metres of islands: prop tops and closed pockets
};

float PolyArea(const dtMeshTile& tile, const dtPoly& poly) {
    float area = 0;
    const float* a = &tile.verts[poly.verts[0] * 3];
    for (int i = 2; i < poly.vertCount; ++i) {
        const float* b = &tile.verts[poly.verts[i - 1] * 3];
        const float* c = &tile.verts[poly.verts[i] * 3];
        area += 0.5f * std::abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]));
    }
    return area;
}

// Walks the mesh's polygon graph from the polygon under `start` and sums the area on either side.
Reach Measure(const dtNavMesh& mesh, Vec3 start) {
    NavGraph graph;
    graph.Build(mesh);
    dtNavMeshQuery query;
    EXPECT_EQ(query.init(&mesh, 64), DT_SUCCESS);
    dtQueryFilter filter;
    const float centre[3] = {start.x, start.y, start.z}, extents[3] = {1, 2, 1};
    dtPolyRef first = 0;
    query.findNearestPoly(centre, extents, &filter, &first, nullptr);
    EXPECT_NE(first, 0u) << "no mesh under the start";
    std::vector<char> seen(static_cast<size_t>(graph.polyCount()), 0);
    std::vector<int> open;
    if (const int i = graph.IndexOf(first); i >= 0) open.push_back(i), seen[static_cast<size_t>(i)] = 1;
    while (!open.empty()) {
        const int i = open.back();
        open.pop_back();
        for (int e = graph.edgeBegin(i); e < graph.edgeEnd(i); ++e)
            if (const int j = graph.edgeTarget(e); j >= 0 && !seen[static_cast<size_t>(j)])
                seen[static_cast<size_t>(j)] = 1, open.push_back(j);
    }
    Reach r;
    for (int i = 0; i < graph.polyCount(); ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(graph.RefOf(i), &tile, &poly);
        (seen[static_cast<size_t>(i)] ? r.reachable : r.unreachable) += PolyArea(*tile, *poly);
    }
    return r;
}

NavMeshPtr BuildFrom(World& world) {
    std::vector<float> verts;
    std::vector<int> tris;
    world.physics().CollectStaticGeometry(verts, tris);
    std::string error;
    NavMeshPtr mesh = NavMeshBuilder::Build(verts, tris, world.navigation().settings, &error);
    EXPECT_TRUE(error.empty()) << error;
    return mesh;
}

void AddBox(std::vector<float>& v, std::vector<int>& t, Vec3 lo, Vec3 hi) {
    const int base = static_cast<int>(v.size() / 3);
    for (int i = 0; i < 8; ++i)
        v.insert(v.end(), {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                              {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (const auto& f : faces) t.insert(t.end(), {base + f[0], base + f[1], base + f[2]});
}

constexpr float kIslandLimit = 0.5f;  // square metres: a polygon's worth of rounding, no place to stand

// The measure itself: a 5 m block on a floor leaves a walkable top no enemy can climb to,
// where a 1 m wall leaves none.
TEST(MapNavMesh, AWideBlockLeavesAnIslandOnItsTopAndAThinWallNone) {
    for (const float width : {5.0f, 1.0f}) {
        std::vector<float> v;
        std::vector<int> t;
        AddBox(v, t, {-10, -1, -10}, {10, 0, 10});
        AddBox(v, t, {5, 0, -width / 2}, {5 + width, 1.5f, width / 2});
        const NavMeshPtr mesh = NavMeshBuilder::Build(v, t, NavBuildSettings{});
        ASSERT_TRUE(mesh);
        const Reach r = Measure(*mesh, {0, 0, 0});
        EXPECT_GT(r.reachable, 300) << width;
        if (width > 2) {
            EXPECT_GT(r.unreachable, 1) << "the block's top";
        } else {
            EXPECT_LT(r.unreachable, kIslandLimit) << "the wall's top";
        }
    }
}

// Every map's mesh is one piece from the hero's start: no obstacle or prop grows a top a hero
// could stand on out of the horde's reach, and no pocket is walled off.
TEST(MapNavMesh, EveryMapsWalkableMeshIsReachableFromTheHerosStart) {
    testhelpers::LevelWorld level;
    level.LoadContent();
    for (int map = 1; map <= 3; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        level.LoadScene(map);
        const NavMeshPtr mesh = BuildFrom(level.world);
        ASSERT_TRUE(mesh);
        const Reach r = Measure(*mesh, level.world.Find("Hero")->transform().position());
        EXPECT_GT(r.reachable, 500);
        EXPECT_LT(r.unreachable, kIslandLimit);
    }
}

}  // namespace
