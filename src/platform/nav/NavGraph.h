#pragma once
// The polygons of a navigation mesh as a flat graph: dense indices, neighbour lists, the
// midpoint of each shared edge, and each polygon's outline and (when it is level) height.
// Built once per mesh by NavCrowd so that searches over the whole mesh, and an agent's step
// within the polygon it stands on, walk plain arrays instead of the mesh's tiles and links.

#include <vector>

#include <DetourCommon.h>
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

    // Whether p lies inside polygon i's outline, answered by the mesh's own test on the
    // outline's vertices as the mesh holds them (x and z only). Never for a polygon that is
    // not ground.
    bool Contains(int i, const float* p) const {
        return dtPointInPolygon(p, _outline.data() + 3 * _outlineStart[i], _outlineStart[i + 1] - _outlineStart[i]);
    }
    // The height of a level polygon: its outline and its detail mesh all at this one height,
    // so that the mesh answers it for any point inside. NaN for any other polygon.
    float levelHeight(int i) const { return _levelHeight[i]; }

private:
    const dtNavMesh* _mesh = nullptr;
    std::vector<int> _tileBase;          // dense index of each tile's first polygon, -1 if empty
    std::vector<unsigned int> _tilePolys;
    std::vector<dtPolyRef> _refs;
    std::vector<int> _edgeStart;
    std::vector<int> _edgeTo;
    std::vector<Vec3> _edgeMid;
    std::vector<int> _outlineStart;  // polygon i's vertices are [start(i), start(i + 1))
    std::vector<float> _outline;     // x, y, z a vertex
    std::vector<float> _levelHeight;
};

}  // namespace platform
