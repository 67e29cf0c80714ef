#pragma once
// Shortest routes from every polygon of a mesh to one goal polygon: one search from the goal
// outwards, after which any agent heading there reads its polygon corridor by following
// `next` links, with no search of its own. NavCrowd keeps one per goal polygon in use, so a
// horde converging on one target shares a single search.

#include <limits>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavGraph.h"

namespace platform {

class NavFlowField {
public:
    static constexpr float kUnreached = std::numeric_limits<float>::infinity();

    // Sizes the arrays for the graph's polygons; Build then allocates nothing.
    explicit NavFlowField(const NavGraph& graph);

    // Searches outwards from goalIndex; goalPosition is where on that polygon the routes end.
    void Build(int goalIndex, Vec3 goalPosition);

    int goal() const { return _goal; }
    // Next polygon towards the goal, or -1 at the goal itself and where the goal is unreachable.
    int next(int index) const { return _next[index]; }
    bool Reaches(int index) const { return index >= 0 && _cost[index] < kUnreached; }
    // Length of the route through edge midpoints, metres: a little longer than the straightened path.
    float cost(int index) const { return _cost[index]; }

    // Book-keeping of the crowd's cache.
    int users = 0;
    long long lastUsedFrame = 0;

private:
    const NavGraph& _graph;
    int _goal = -1;
    std::vector<float> _cost;
    std::vector<int> _next;
    std::vector<Vec3> _node;  // where the route crosses into each polygon's next one
    std::vector<std::pair<float, int>> _heap;
};

}  // namespace platform
