#pragma once
// What a renderer implements. The render system calls it once per frame, in this order:
//   BeginFrame(frame, scene)                the frame's lighting (ambient, sky, fog) comes with
//                                           `frame`; lights and quality are readable
//   for each enabled camera, by depth:
//     BeginCamera(view)
//     DrawMesh / DrawSprite / DrawParticles  for every enabled renderer and effect
//     EndCamera()
//   DrawOverlay(list)                       interface canvases, then the GUI pass
//   EndFrame()
// The backend only reads what it is given; nothing it does changes the simulation.
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/overlay.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;
class Mesh;
class Outline;
class ParticleSystem;
class RenderSystem;

struct CameraView {
    const Camera* camera = nullptr;
    Matrix4x4 view = Matrix4x4::identity();        // world to view (OpenGL convention)
    Matrix4x4 projection = Matrix4x4::identity();
    Rect pixelRect{};                              // where on the screen (or the target), y up
    const Texture2D* target = nullptr;             // the camera's target texture; null: the screen
    Vector3 position{};
};

struct MeshDraw {
    PrimitiveType mesh = PrimitiveType::Cube;
    const Mesh* meshAsset = nullptr;               // the renderer's mesh asset; null: the primitive
    Matrix4x4 model = Matrix4x4::identity();
    const Material* material = nullptr;            // slot 0; null: a default grey
    const MeshRenderer* renderer = nullptr;        // all materials, shadows flags
    const Outline* outline = nullptr;              // on the renderer's object, if any
};

struct SpriteDraw {
    const SpriteRenderer* renderer = nullptr;
    Matrix4x4 model = Matrix4x4::identity();
};

// The scene's lighting for one frame, as the world has it when the frame is drawn.
struct FrameLighting {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    const Material* sky = nullptr;  // never null in a frame the render system hands out
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
};

struct FrameInfo {
    FrameLighting lighting;
    int screenWidth = 0;
    int screenHeight = 0;
    long long frame = 0;
    double time = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(const FrameInfo& frame, const RenderSystem& scene) = 0;
    virtual void BeginCamera(const CameraView&) {}
    virtual void DrawMesh(const MeshDraw& draw) = 0;
    virtual void DrawSprite(const SpriteDraw&) {}
    virtual void DrawParticles(const ParticleSystem&, const Matrix4x4&) {}
    virtual void EndCamera() {}
    virtual void DrawOverlay(const OverlayDrawList& list) = 0;
    virtual void EndFrame() = 0;
};

// Draws nothing.
class NullBackend : public RenderBackend {
public:
    void BeginFrame(const FrameInfo&, const RenderSystem&) override {}
    void DrawMesh(const MeshDraw&) override {}
    void DrawOverlay(const OverlayDrawList&) override {}
    void EndFrame() override {}
};

// Keeps the last frame's calls (tests, screenshots of the model).
class RecordingBackend : public RenderBackend {
public:
    struct CameraPass {
        CameraView view;
        std::vector<MeshDraw> meshes;
        std::vector<SpriteDraw> sprites;
        int particles = 0;
    };
    void BeginFrame(const FrameInfo& f, const RenderSystem&) override;
    void BeginCamera(const CameraView& v) override;
    void DrawMesh(const MeshDraw& d) override;
    void DrawSprite(const SpriteDraw& d) override;
    void DrawParticles(const ParticleSystem&, const Matrix4x4&) override;
    void DrawOverlay(const OverlayDrawList& list) override { overlay = list; }
    void EndFrame() override { ++framesEnded; }

    FrameInfo frame;
    std::vector<CameraPass> passes;
    OverlayDrawList overlay;
    int framesBegun = 0;
    int framesEnded = 0;
};

}  // namespace engine
