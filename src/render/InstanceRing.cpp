/*
 * Gathers a frame's instances and points in two CPU arrays, copies both into one GL buffer and
 * draws ranges of it. The order within a frame is Begin, the Stage calls, Upload, then the draws.
 * A Range counts elements in its staged array, and the draws turn it into a byte offset in the
 * buffer last uploaded. Instances lie first and points after them, so _staging must keep its size
 * until the last DrawPoints.
 */
#include "render/InstanceRing.h"

#include <algorithm>

namespace render {

InstanceRing::InstanceRing() {
    glGenBuffers(kRing, _ring);
    glGenVertexArrays(1, &_pointVao);
    glBindVertexArray(_pointVao);
    // Only the enabled flags are set here; DrawPoints supplies the pointers, since buffer and
    // offset change from draw to draw.
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
}

InstanceRing::~InstanceRing() {
    glDeleteBuffers(kRing, _ring);
    glDeleteVertexArrays(1, &_pointVao);
}

void InstanceRing::Begin() {
    _staging.clear();
    _stagingPoints.clear();
    _drawCalls = 0;
    _instances = 0;
}

InstanceRing::Range InstanceRing::Stage(const std::vector<DrawList::Instance>& list) {
    const Range r{_staging.size(), list.size()};
    _staging.insert(_staging.end(), list.begin(), list.end());
    return r;
}

InstanceRing::Range InstanceRing::StagePoints(const std::vector<DrawList::Point>& list) {
    const Range r{_stagingPoints.size(), list.size()};
    _stagingPoints.insert(_stagingPoints.end(), list.begin(), list.end());
    return r;
}

// An upload into a buffer that a queued draw still reads makes a software driver finish the
// frame so far first; hence one upload, before any draw of the frame.
void InstanceRing::Upload() {
    // The slot runs 1, 2, 0, 1, so a buffer is written again only three uploads later.
    _slot = (_slot + 1) % kRing;
    const size_t instanceBytes = _staging.size() * sizeof(DrawList::Instance);
    const size_t pointBytes = _stagingPoints.size() * sizeof(DrawList::Point);
    const size_t bytes = instanceBytes + pointBytes;
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    if (bytes > _ringBytes[_slot]) {
        // Growing at least twofold keeps reallocations rare: a 1000-byte buffer asked for 1100
        // becomes 2000, asked for 5000 it becomes 5000. The old contents are dropped, which is
        // fine because both lists are written below.
        _ringBytes[_slot] = std::max(bytes, _ringBytes[_slot] * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_ringBytes[_slot]), nullptr, GL_STREAM_DRAW);
    }
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), _staging.data());
    if (pointBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceBytes), static_cast<GLsizeiptr>(pointBytes), _stagingPoints.data());
}

void InstanceRing::DrawMesh(const MeshLibrary::Mesh& m, Range range) {
    if (range.count == 0) return;
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    // ES 3.0 has no draw call with a base instance, so the start of the range goes into the
    // attribute pointers instead. Six vec4s fill locations 2 to 7; the third, for example, starts
    // 32 bytes into the instance.
    const size_t base = range.first * sizeof(DrawList::Instance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawList::Instance),
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(range.count));
    ++_drawCalls;
    _instances += static_cast<int>(range.count);
}

void InstanceRing::DrawPoints(Range range) {
    if (range.count == 0) return;
    glBindVertexArray(_pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, _ring[_slot]);
    // Points start behind all staged instances, the same place Upload copied them to.
    const size_t base = _staging.size() * sizeof(DrawList::Instance) + range.first * sizeof(DrawList::Point);
    const GLsizei stride = sizeof(DrawList::Point);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 8 * sizeof(float)));
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(range.count));
    ++_drawCalls;
    _instances += static_cast<int>(range.count);
}

}  // namespace render
