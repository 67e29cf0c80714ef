#pragma once
// The GL side of a frame's draw list: stages its lists into one buffer, uploads it once, and
// draws a staged range of instances of a mesh, or of points. Frames in flight: each frame
// writes into the next buffer of a ring, so the upload never waits for the rasteriser to finish
// with the previous frame. Counts the frame's draw calls and instances.

#include <cstddef>
#include <vector>

#include "render/DrawList.h"
#include "render/Gl.h"
#include "render/MeshLibrary.h"

namespace render {

class InstanceRing {
public:
    // Where a list of this frame lies in the frame's buffer.
    struct Range {
        size_t first = 0, count = 0;
    };

    InstanceRing();
    ~InstanceRing();
    InstanceRing(const InstanceRing&) = delete;
    InstanceRing& operator=(const InstanceRing&) = delete;

    // Starts a frame: nothing staged, the counts at zero.
    void Begin();
    Range Stage(const std::vector<DrawList::Instance>& list);
    Range StagePoints(const std::vector<DrawList::Point>& list);
    // One upload a frame, after the last Stage and before the first draw.
    void Upload();
    void DrawMesh(const MeshLibrary::Mesh& mesh, Range range);
    void DrawPoints(Range range);

    int drawCalls() const { return _drawCalls; }
    int instances() const { return _instances; }

private:
    static constexpr int kRing = 3;

    GLuint _ring[kRing] = {};
    size_t _ringBytes[kRing] = {};
    int _slot = 0;
    GLuint _pointVao = 0;
    std::vector<DrawList::Instance> _staging;
    std::vector<DrawList::Point> _stagingPoints;
    int _drawCalls = 0;
    int _instances = 0;
};

}  // namespace render
