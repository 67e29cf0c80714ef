#include "platform/nav/NavFlowField.h"

#include <algorithm>
#include <functional>

namespace platform {

NavFlowField::NavFlowField(const NavGraph& graph) : _graph(graph) {
    const int n = graph.polyCount();
    _cost.assign(n, kUnreached);
    _next.assign(n, -1);
    _node.assign(n, Vec3{});
    _heap.reserve(graph.edgeCount() + n + 1);
}

void NavFlowField::Build(int goalIndex, Vec3 goalPosition) {
    std::fill(_cost.begin(), _cost.end(), kUnreached);
    std::fill(_next.begin(), _next.end(), -1);
    _goal = goalIndex;
    if (goalIndex < 0 || goalIndex >= _graph.polyCount()) return;

    // Costs run between the points where the route crosses edges, as the mesh's own A* does,
    // so the corridors read from here match the ones a search from each agent would find.
    _cost[goalIndex] = 0;
    _node[goalIndex] = goalPosition;
    _heap.clear();
    auto greater = std::greater<std::pair<float, int>>();
    _heap.emplace_back(0.0f, goalIndex);
    while (!_heap.empty()) {
        std::pop_heap(_heap.begin(), _heap.end(), greater);
        const auto [c, p] = _heap.back();
        _heap.pop_back();
        if (c > _cost[p]) continue;  // a stale entry: p was settled cheaper already
        const Vec3 at = _node[p];
        for (int e = _graph.edgeBegin(p), end = _graph.edgeEnd(p); e < end; ++e) {
            const int q = _graph.edgeTarget(e);
            const Vec3 mid = _graph.edgeMidpoint(e);
            const float nc = c + Distance(at, mid);
            if (nc < _cost[q]) {
                _cost[q] = nc;
                _next[q] = p;
                _node[q] = mid;
                _heap.emplace_back(nc, q);
                std::push_heap(_heap.begin(), _heap.end(), greater);
            }
        }
    }
}

}  // namespace platform
