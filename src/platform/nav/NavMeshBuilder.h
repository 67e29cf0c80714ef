#pragma once
// Turns a soup of world-space triangles into the walkable polygon mesh the agents move on.
// Called by NavSystem when a scene has been built (and by tests with their own triangles);
// a build takes milliseconds, so it never runs inside a frame.

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

namespace platform {

// What the mesh is carved for. Every agent walks the same mesh, so these describe the
// widest, tallest agent a scene has; an agent wider than agentRadius may graze walls.
struct NavBuildSettings {
    float cellSize = 0.25f;            // horizontal voxel size, metres
    float cellHeight = 0.2f;           // vertical voxel size, metres
    float agentRadius = 0.5f;          // the mesh keeps this far from walls and edges, metres
    float agentHeight = 2.0f;          // clearance needed under an overhang, metres
    float agentMaxClimb = 0.4f;        // highest step walked up or down, metres
    float agentMaxSlope = 45.0f;       // steepest walkable ground, degrees
    float regionMinSize = 8.0f;        // islands smaller than this many cells squared are dropped
    float regionMergeSize = 20.0f;     // regions smaller than this many cells squared are merged
    float edgeMaxLength = 12.0f;       // longest mesh border edge, metres (0: no limit)
    float edgeMaxError = 1.3f;         // how far a border may stray from the wall, cells
    float detailSampleDistance = 6.0f; // height sampling step, cells (below 1: no detail)
    float detailSampleMaxError = 1.0f; // height error allowed, cell heights
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
public:
    // verts: x, y, z per vertex; tris: three vertex indices per triangle, either winding
    // (ground is ground whichever way its triangles face). Returns null with an empty error
    // when nothing in the input is walkable, and null with a one-line error when the input
    // is malformed or the build fails.
    static NavMeshPtr Build(const std::vector<float>& verts, const std::vector<int>& tris,
                            const NavBuildSettings& settings, std::string* error = nullptr);
};

}  // namespace platform
