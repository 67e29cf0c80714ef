// The flat graph's view of each polygon: where its outline holds a point, and the height a
// level polygon answers without asking the mesh. Both stand in for the mesh on an agent's
// every step, so they must agree with it to the bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavGraph.h"
#include "platform/nav/NavMeshBuilder.h"

namespace {

using platform::NavBuildSettings;
using platform::NavGraph;
using platform::NavMeshBuilder;
using platform::NavMeshPtr;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

TEST(NavGraph, ALevelPolygonsHeightAndOutlineAnswerAsTheMeshDoesAndASlopedOneHasNoHeight) {
    // A 20 x 20 m floor at y = 0.5 with a ramp on it rising 1.5 m over 6 m along x.
    std::vector<float> verts{-10, 0.5f, -10, 10, 0.5f, -10, 10, 0.5f, 10, -10, 0.5f, 10,
                             2,   0.5f, -3,  8,  2.0f, -3,  8,  2.0f, 3,  2,   0.5f, 3};
    std::vector<int> tris{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    std::string error;
    NavMeshPtr mesh = NavMeshBuilder::Build(verts, tris, NavBuildSettings{}, &error);
    ASSERT_TRUE(mesh) << error;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 64)));
    NavGraph graph;
    graph.Build(*mesh);

    int level = 0, sloped = 0, inside = 0;
    for (int i = 0; i < graph.polyCount(); ++i) {
        std::isnan(graph.levelHeight(i)) ? ++sloped : ++level;
        // Points a few centimetres apart over the whole floor, edges and corners included.
        for (float x = -10.25f; x <= 10.25f; x += 0.0625f)
            for (float z = -10.25f; z <= 10.25f; z += 0.0625f) {
                const float p[3] = {x, 1.0f, z};
                float h = 0;
                const bool meshHas = dtStatusSucceed(query->getPolyHeight(graph.RefOf(i), p, &h));
                ASSERT_EQ(graph.Contains(i, p), meshHas) << "polygon " << i << " at " << x << ", " << z;
                if (!meshHas || std::isnan(graph.levelHeight(i))) continue;
                ++inside;
                ASSERT_EQ(std::bit_cast<uint32_t>(graph.levelHeight(i)), std::bit_cast<uint32_t>(h))
                    << "polygon " << i << " at " << x << ", " << z;
            }
    }
    EXPECT_GT(level, 0);
    EXPECT_GT(sloped, 0);
    EXPECT_GT(inside, 0);
}

}  // namespace
