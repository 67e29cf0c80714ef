/*
 * Turns loose triangles into a Detour mesh of one tile by way of Recast. Build checks its input,
 * marks the triangles flat enough to walk on, and voxelises them; the voxels then become regions,
 * contours, polygons and height detail, which are packed into the tile. A null result means one of
 * two things: with a message in error the build failed, with error left empty there was nothing to
 * walk on. The grid is lowered by half a cell before voxelising and the result by another half
 * before packing, and the two shifts belong together.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace platform {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Recast's structures must go back through its own free functions; with these deleters each early
// return in Build releases whatever exists by then.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// Walkable polygons carry this flag; queries include it.
constexpr unsigned short kWalkFlag = 1;
// Largest heightfield built, in cells across by cells deep: 2^24 cells take 128 MB of column
// heads before a single span. Beyond it the ground is refused rather than half allocated.
constexpr double kMaxHeightfieldCells = 1 << 24;

NavMeshPtr Fail(std::string* error, std::string message) {
    if (error) *error = "navigation mesh: " + std::move(message);
    return nullptr;
}

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const std::vector<float>& verts, const std::vector<int>& tris,
                                 const NavBuildSettings& s, std::string* error) {
    // Cleared first, so that a message from an earlier call cannot make an empty result look like
    // a failure.
    if (error) error->clear();
    if (verts.size() % 3 != 0)
        return Fail(error, "verts holds " + std::to_string(verts.size()) + " floats, not a multiple of 3");
    if (tris.size() % 3 != 0)
        return Fail(error, "tris holds " + std::to_string(tris.size()) + " indices, not a multiple of 3");
    const int nv = static_cast<int>(verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    // Checked before anything reads through the indices: the slope loop below and the rasteriser
    // both go straight into verts with them.
    for (size_t i = 0; i < tris.size(); ++i)
        if (tris[i] < 0 || tris[i] >= nv)
            return Fail(error, "tris[" + std::to_string(i) + "] = " + std::to_string(tris[i]) +
                                   " is outside the " + std::to_string(nv) + " vertices");
    for (size_t i = 0; i < verts.size(); ++i)
        if (!std::isfinite(verts[i])) return Fail(error, "verts[" + std::to_string(i) + "] is not finite");
    // The negated comparisons turn NaN away too, which a plain <= 0 would let pass. A slope below
    // 90 keeps minUp above zero, so vertical walls never count as ground.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
        s.agentMaxClimb < 0 || !(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
        return Fail(error, "settings out of range (cell sizes and agent height must be positive, slope in [0, 90))");
    if (nt == 0) return nullptr;

    // Ground is marked by the steepness of its triangles, whichever way they wind: the physics
    // hands over collider faces without promising an orientation.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    // The upward share of a triangle's unit normal is the cosine of its slope: at a limit of 45
    // degrees, minUp is about 0.707 and a 30 degree ramp, at 0.866, passes.
    const float minUp = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
    bool anyWalkable = false;
    for (int t = 0; t < nt; ++t) {
        const float* a = &verts[tris[t * 3] * 3];
        const float* b = &verts[tris[t * 3 + 1] * 3];
        const float* c = &verts[tris[t * 3 + 2] * 3];
        const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                            e0[0] * e1[1] - e0[1] * e1[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // len is twice the triangle's area; the first test keeps slivers with no usable normal out
        // of the division. Dropping the sign of n[1] means the underside of a slab is marked as
        // well as its top.
        if (len > 1e-12f && std::fabs(n[1]) / len >= minUp) {
            areas[t] = RC_WALKABLE_AREA;
            anyWalkable = true;
        }
    }
    if (!anyWalkable) return nullptr;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent, so that voxels never grant it more room or reach than it has:
    // with 0.3 m cells both ways, a height of 2 m becomes 7 cells, a climb of 0.4 m becomes 1 and
    // a radius of 0.5 m becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give region sizes as the side of a square in cells, while Recast wants the
    // area: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The setting counts cells, so 6 with 0.3 m cells samples every 1.8 m. A distance of 0 turns
    // off sampling inside polygons.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Voxels put the surface up to one cell height above the true ground. Starting the grid half
    // a cell low and lowering the result by as much centres that error on zero, and ground at
    // a whole number of cells above the lowest vertex comes out exact.
    const float halfCell = cfg.ch * 0.5f;
    // With ch 0.2 and the lowest ground at 0, the grid starts at -0.1, the ground's span ends on
    // the cell boundary at 0.1, and the half cell taken off before packing brings it back to 0.
    // Ground in mid-cell also cannot be tipped into the next cell by rounding.
    cfg.bmin[1] -= halfCell;
    // Counted in double first: a span of kilometres over a small cell overflows an int.
    const double columns = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double rows = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    // 4096 x 4096 cells is exactly the limit and still passes. This must come before
    // rcCalcGridSize, which works in int.
    if (columns * rows > kMaxHeightfieldCells) {
        char message[160];
        std::snprintf(message, sizeof message, "the geometry spans %.4g x %.4g cells of cellSize %g m, more than %.0f; raise cellSize",
                      columns, rows, static_cast<double>(cfg.cs), kMaxHeightfieldCells);
        return Fail(error, message);
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // rcCalcGridSize rounds to the nearest cell, so geometry narrower than half a cell comes out
    // zero wide: nothing to walk on, hence no message.
    if (cfg.width <= 0 || cfg.height <= 0) return nullptr;

    // False turns off Recast's logging and timers; failures are told through error instead.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "could not allocate a " + std::to_string(cfg.width) + " x " +
                               std::to_string(cfg.height) + " heightfield");
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return Fail(error, "rasterising the triangles failed");
    // The order matters: this filter adds walkable spans (low obstacles an agent can step onto),
    // and the next two only take them away, so an obstacle's top beside a ledge or under a low
    // ceiling still ends up refused.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail(error, "building the compact heightfield failed");
    // Later stages read only the compact field, so the larger structure is freed before they
    // allocate theirs.
    solid.reset();
    // Pulls the ground's border in by the agent's radius, so that an agent can be treated as a
    // point on the mesh. The distance field is measured from the border left by this, and the
    // regions are grown from that field, so the three calls keep this order.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "eroding by the agent radius failed");
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "building the distance field failed");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "partitioning into regions failed");

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail(error, "tracing contours failed");
    if (contours->nconts == 0) return nullptr;  // ground too small or too narrow for the agent

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return Fail(error, "building polygons failed");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact field, which therefore has to live until here.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(error, "building the height detail failed");
    if (pmesh->npolys == 0) return nullptr;
    // Polygons name their vertices by 16-bit indices, with 0xffff kept to mean none. Stopping here
    // gives a message that says what to change.
    if (pmesh->nverts >= 0xffff)
        return Fail(error, std::to_string(pmesh->nverts) + " vertices exceed one tile's limit; raise cellSize");

    // A query filter passes a polygon only if it shares a flag with the filter, so one left at 0
    // would never be found.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored as cell counts from bmin, so moving the bounds moves them all.
    // Detail vertices are already world positions and have to be lowered one by one; doing only
    // one of the two would part the detail surface from its polygons.
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Lets Detour's nearest-polygon lookups skip distant parts of the tile; without the tree they
    // test each of its polygons, which is costly here as the whole world is one tile.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "packing " + std::to_string(pmesh->npolys) + " polygons into a tile failed");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return Fail(error, "out of memory");
    }
    // The mesh takes the data and frees it with itself.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail(error, "loading the tile into the mesh failed");
    }
    return mesh;
}

}  // namespace platform
