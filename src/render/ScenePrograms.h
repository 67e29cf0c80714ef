#pragma once
// The GL programs of the 3D pass and their uniforms: posed figures (the mesh program with each
// vertex turned about its limb's joint first, see FigureMeshes), lit, instanced meshes (with the floor's
// pattern, a rim light on figures and a darkening towards the floor on what stands on it, and
// an unlit switch), and spheres drawn as one point each that write their own depth.
// Both share one light and one fog, so a point sphere and a meshed one look alike.

#include "platform/math/Math.h"
#include "render/Gl.h"
#include "render/Mat4.h"

namespace render {

// The camera of one frame as the programs need it.
struct FrameView {
    Mat4 projection;
    Mat4 viewProj;
    platform::Vec3 eye, right, up, back;  // world position and axes of the camera
    float pixelsPerMetre = 1;             // on the screen, of a thing one metre in front of the camera
};

class ScenePrograms {
public:
    // The clear colour, which distant things fade into.
    static constexpr float kFog[3] = {0.11f, 0.12f, 0.16f};

    ScenePrograms();
    ~ScenePrograms();
    ScenePrograms(const ScenePrograms&) = delete;
    ScenePrograms& operator=(const ScenePrograms&) = delete;

    // Binds a program and sets its uniforms for the frame.
    // `floorTop` is the height the darkening of what stands on the floor starts from.
    void UseMeshes(const FrameView& view, float floorTop) const;
    void UseFigures(const FrameView& view, float floorTop) const;
    // The frost colour of the figures drawn next, with the figure program bound.
    void SetFrost(const float color[4]) const;
    // The pattern colour of the floors drawn next, with the mesh program bound.
    void SetPatternColor(const float color[4]) const;
    void UsePoints(const FrameView& view) const;

    // The widest point the driver draws, at most what still looks round (pixels).
    float maxPointPixels() const { return _maxPointPixels; }

private:
    GLuint _program = 0, _pointProgram = 0, _figureProgram = 0;
    GLint _fViewProj = -1, _fLight = -1, _fEye = -1, _fFog = -1, _fFloorTop = -1, _fFrost = -1;
    GLint _uViewProj = -1, _uLight = -1, _uEye = -1, _uFog = -1, _uPattern = -1, _uFloorTop = -1;
    GLint _pViewProj = -1, _pLight = -1, _pEye = -1, _pFog = -1, _pPixels = -1, _pDepth = -1, _pRight = -1,
          _pUp = -1, _pBack = -1;
    float _maxPointPixels = 1;
};

}  // namespace render
