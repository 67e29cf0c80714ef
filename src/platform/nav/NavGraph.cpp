/*
 * Flattens a Detour mesh into dense arrays, so that searches read plain indices instead of
 * following tiles and links. Build goes over the tiles twice: the first pass numbers the polygons,
 * the second turns links into edges through IndexOf, which needs the finished numbering because a
 * link may lead into a tile not yet visited. Both passes must meet tiles and polygons in the same
 * order, since the per-polygon arrays are filled by appending. Clear leaves a graph of no
 * polygons.
 */
#include "platform/nav/NavGraph.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

// The one height every vertex of a ground polygon and of its detail mesh shares, else NaN.
// Interpolating between equal heights gives that height back exactly, whatever the weights,
// except for negative zero (a sum with +0 turns it positive), which therefore never counts.
float LevelHeightOf(const dtMeshTile& tile, const dtPoly& poly, int p) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) return nan;
    const float y = tile.verts[poly.verts[0] * 3 + 1];
    if (!std::isfinite(y) || std::bit_cast<uint32_t>(y) == std::bit_cast<uint32_t>(-0.0f)) return nan;
    // Compares bits, not values: with y at +0, == would let a vertex at -0 through.
    auto same = [y](float h) { return std::bit_cast<uint32_t>(h) == std::bit_cast<uint32_t>(y); };
    for (int v = 0; v < poly.vertCount; ++v)
        if (!same(tile.verts[poly.verts[v] * 3 + 1])) return nan;
    if (!tile.detailMeshes) return nan;
    // Detour stores here only the vertices the detail mesh adds to the outline's, so with a count
    // of 0 the outline alone decides.
    const dtPolyDetail& detail = tile.detailMeshes[p];
    for (unsigned v = 0; v < detail.vertCount; ++v)
        if (!same(tile.detailVerts[(detail.vertBase + v) * 3 + 1])) return nan;
    return y;
}

}  // namespace

void NavGraph::Clear() {
    _mesh = nullptr;
    _tileBase.clear();
    _tilePolys.clear();
    _refs.clear();
    // A single 0, not empty: polygon i's range ends at entry i + 1, so the start arrays hold one
    // entry more than there are polygons.
    _edgeStart.assign(1, 0);
    _edgeTo.clear();
    _edgeMid.clear();
    _outlineStart.assign(1, 0);
    _outline.clear();
    _levelHeight.clear();
}

void NavGraph::Build(const dtNavMesh& mesh) {
    Clear();
    _mesh = &mesh;
    const int maxTiles = mesh.getMaxTiles();
    _tileBase.assign(maxTiles, -1);
    _tilePolys.assign(maxTiles, 0);
    for (int t = 0; t < maxTiles; ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        // If the first tile holds 5 polygons, the next starts at 5 and its polygon 2 gets index 7.
        _tileBase[t] = static_cast<int>(_refs.size());
        _tilePolys[t] = static_cast<unsigned int>(tile->header->polyCount);
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) _refs.push_back(base | static_cast<dtPolyRef>(p));
    }

    _edgeStart.reserve(_refs.size() + 1);
    _outlineStart.reserve(_refs.size() + 1);
    _levelHeight.reserve(_refs.size());
    for (int t = 0; t < maxTiles; ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are never built, but a foreign mesh may hold them.
            if (poly.getType() == DT_POLYTYPE_GROUND) {
                for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    const dtLink& link = tile->links[k];
                    const int to = IndexOf(link.ref);
                    if (to < 0) continue;
                    const float* va = &tile->verts[poly.verts[link.edge] * 3];
                    const float* vb = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
                    Vec3 a{va[0], va[1], va[2]}, b{vb[0], vb[1], vb[2]};
                    // A link across a tile border may cover only part of the edge.
                    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
                        const Vec3 a0 = a;
                        // An edge 10 m long with bmin 0 and bmax 51 is open from 0 to 2 m, so its
                        // midpoint lies at 1 m, not 5. Both ends are measured from a0, as a is
                        // overwritten first.
                        a = Lerp(a0, b, link.bmin / 255.0f);
                        b = Lerp(a0, b, link.bmax / 255.0f);
                    }
                    _edgeTo.push_back(to);
                    _edgeMid.push_back((a + b) * 0.5f);
                }
            }
            // Written even for a polygon without edges, or later polygons would read the wrong
            // ranges.
            _edgeStart.push_back(static_cast<int>(_edgeTo.size()));
            if (poly.getType() == DT_POLYTYPE_GROUND)
                for (int v = 0; v < poly.vertCount; ++v)
                    for (int c = 0; c < 3; ++c) _outline.push_back(tile->verts[poly.verts[v] * 3 + c]);
            _outlineStart.push_back(static_cast<int>(_outline.size() / 3));
            _levelHeight.push_back(LevelHeightOf(*tile, poly, p));
        }
    }
}

}  // namespace platform
