#pragma once
// The render system of a world: it knows every enabled camera, renderer, light and particle
// effect (they add themselves when enabled), runs the camera brains after LateUpdate, and
// hands a frame to the backend when one is set. Without a backend (tests, headless) nothing
// is drawn and the cost is the brain step alone.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/overlay.h"
#include "engine/render/render_backend.h"

namespace engine {

class Camera;
class CameraBrain;
class Light;
class Outline;
class ParticleSystem;
class Renderer;
class VirtualCamera;

class RenderSystem : public WorldSystem {
public:
    int Order() const override { return 100; }
    void Render(World& w) override;
    void EndFrame(World& w) override;

    void SetBackend(std::shared_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* backend() const { return backend_.get(); }

    // Fills the overlay list for the frame (the interface sets this; the GUI pass is part of it).
    void SetOverlayBuilder(std::function<void(World&, OverlayDrawList&)> builder) { overlayBuilder_ = std::move(builder); }

    // Enabled ones, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }
    const std::vector<CameraBrain*>& brains() const { return brains_; }
    // Every awake outline highlighter, enabled or not (the overlay tint shows either way).
    const std::vector<Outline*>& outlines() const { return outlines_; }

    // Cameras sorted by depth (then enable order), for drawing.
    std::vector<Camera*> CamerasByDepth() const;

    // Registration (the components call these).
    void Add(Camera* c) { AddUnique(cameras_, c); }
    void Remove(Camera* c) { RemoveOne(cameras_, c); }
    void Add(Renderer* r) { AddUnique(renderers_, r); }
    void Remove(Renderer* r) { RemoveOne(renderers_, r); }
    void Add(Light* l) { AddUnique(lights_, l); }
    void Remove(Light* l) { RemoveOne(lights_, l); }
    void Add(ParticleSystem* p) { AddUnique(particles_, p); }
    void Remove(ParticleSystem* p) { RemoveOne(particles_, p); }
    void Add(VirtualCamera* v) { AddUnique(virtualCameras_, v); }
    void Remove(VirtualCamera* v) { RemoveOne(virtualCameras_, v); }
    void Add(CameraBrain* b) { AddUnique(brains_, b); }
    void Remove(CameraBrain* b) { RemoveOne(brains_, b); }
    void Add(Outline* o) { AddUnique(outlines_, o); }
    void Remove(Outline* o) { RemoveOne(outlines_, o); }

    uint64_t NextStamp() { return ++stamp_; }

    // The render system of the current world, or null when there is none yet.
    static RenderSystem* Current();

private:
    template <class T>
    static void AddUnique(std::vector<T*>& v, T* x) {
        for (T* e : v)
            if (e == x) return;
        v.push_back(x);
    }
    template <class T>
    static void RemoveOne(std::vector<T*>& v, T* x) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == x) {
                v.erase(v.begin() + static_cast<long>(i));
                return;
            }
    }
    void DrawScene(World& w);

    std::shared_ptr<RenderBackend> backend_;
    std::function<void(World&, OverlayDrawList&)> overlayBuilder_;
    OverlayDrawList overlay_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<VirtualCamera*> virtualCameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<Outline*> outlines_;
    uint64_t stamp_ = 0;
    bool frameOpen_ = false;  // BeginFrame was called this frame
};

}  // namespace engine
