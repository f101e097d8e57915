#pragma once
// The desktop renderer: draws what the render system hands it with OpenGL 3.3 core (the
// subset that maps to OpenGL ES 3.0). GL headers stay in the .cpp; create it with a current
// context and call everything on that context's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/scene_lights.h"
#include "engine/render/render_backend.h"

namespace desktop {

struct RenderStats {
    int meshDraws = 0;
    int overlayQuads = 0;
};

class GlRenderer : public engine::RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;

    // Compiles the shaders; false with a reason when the context cannot run them.
    bool Init(std::string& error);
    // The window's drawable size in pixels (the overlay and the screen use it).
    void SetFramebufferSize(int width, int height);
    // Lights the content adds to the current scene (its sun only where the scene has none).
    void SetSceneLights(std::vector<SceneLight> lights);

    void BeginFrame(const engine::FrameInfo& frame, const engine::RenderSystem& scene) override;
    void BeginCamera(const engine::CameraView& view) override;
    void DrawMesh(const engine::MeshDraw& draw) override;
    void DrawSprite(const engine::SpriteDraw& draw) override;
    void DrawParticles(const engine::ParticleSystem& effect, const engine::Matrix4x4& pose) override;
    void EndCamera() override;
    void DrawOverlay(const engine::OverlayDrawList& list) override;
    void EndFrame() override;

    // The finished frame as RGB rows from the top (call after EndFrame, before swapping).
    bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) const;
    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace desktop
