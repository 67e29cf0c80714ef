#pragma once
// The polygons of a navigation mesh as a flat graph: dense indices, neighbour lists and the
// midpoint of each shared edge. Built once per mesh by NavCrowd so that searches over the
// whole mesh walk plain arrays instead of the mesh's link lists.

#include <vector>

#include <DetourNavMesh.h>

#include "platform/math/Math.h"

namespace platform {

class NavGraph {
public:
    // Reads every ground polygon of the mesh; the mesh must outlive the graph's use of it.
    void Build(const dtNavMesh& mesh);
    void Clear();

    int polyCount() const { return static_cast<int>(_refs.size()); }
    // Dense index of a polygon of the mesh, or -1 for a null or foreign reference.
    int IndexOf(dtPolyRef ref) const {
        if (!_mesh || !ref) return -1;
        unsigned int salt, tile, poly;
        _mesh->decodePolyId(ref, salt, tile, poly);
        if (tile >= _tileBase.size() || poly >= _tilePolys[tile] || _tileBase[tile] < 0) return -1;
        return _tileBase[tile] + static_cast<int>(poly);
    }
    dtPolyRef RefOf(int index) const { return _refs[index]; }

    // Edges of polygon i are [edgeBegin(i), edgeEnd(i)).
    int edgeBegin(int i) const { return _edgeStart[i]; }
    int edgeEnd(int i) const { return _edgeStart[i + 1]; }
    int edgeTarget(int e) const { return _edgeTo[e]; }
    Vec3 edgeMidpoint(int e) const { return _edgeMid[e]; }
    int edgeCount() const { return static_cast<int>(_edgeTo.size()); }

private:
    const dtNavMesh* _mesh = nullptr;
    std::vector<int> _tileBase;          // dense index of each tile's first polygon, -1 if empty
    std::vector<unsigned int> _tilePolys;
    std::vector<dtPolyRef> _refs;
    std::vector<int> _edgeStart;
    std::vector<int> _edgeTo;
    std::vector<Vec3> _edgeMid;
};

}  // namespace platform
