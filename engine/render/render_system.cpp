/*
 * Drives a frame in two halves. Render steps the camera brains, then, with a backend set,
 * DrawScene opens the backend frame and sends each camera the renderers and particle effects on
 * layers it sees. EndFrame later builds the overlay and closes the frame. frameOpen_ links the
 * halves: DrawScene sets it after BeginFrame, and EndFrame does nothing unless it is set.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/virtual_camera.h"

namespace engine {

RenderSystem* RenderSystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->FindSystem<RenderSystem>() : nullptr;
}

std::vector<Camera*> RenderSystem::CamerasByDepth() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in their enable order: A, B, C with depths 1,
    // 0, 1 come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::Render(World& w) {
    // Brains first: the camera poses of this frame are final from here on (the GUI pass
    // projects through them).
    const TimeState& t = w.time();
    // Loops over a copy, because an update that adds or removes a brain would change brains_ and
    // invalidate the iterators.
    std::vector<CameraBrain*> brains = brains_;
    for (CameraBrain* b : brains)
        if (b->isActiveAndEnabled()) b->ManualUpdate(b->ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime);
    if (backend_) DrawScene(w);
}

namespace {
// Whether a camera draws what lies on the object's layer.
bool Sees(const Camera& cam, const GameObject& go) {
    return cam.cullingMask.Contains(go.layer());
}
}  // namespace

void RenderSystem::DrawScene(World& w) {
    FrameInfo info;
    info.screenWidth = Screen::width();
    info.screenHeight = Screen::height();
    info.frame = w.time().frameCount;
    info.time = w.time().unscaledTime;
    FrameLighting& l = info.lighting;
    RenderSettings& rs = RenderSettings::Of(w);
    l.ambientLight = rs.ambientLight;
    l.ambientIntensity = rs.ambientIntensity;
    // Goes through Sky() because rs.skybox may be null; the settings keep the material alive
    // behind this raw pointer.
    l.sky = &rs.Sky();
    l.fog = rs.fog;
    l.fogColor = rs.fogColor;
    l.fogMode = rs.fogMode;
    l.fogDensity = rs.fogDensity;
    l.fogStartDistance = rs.fogStartDistance;
    l.fogEndDistance = rs.fogEndDistance;
    backend_->BeginFrame(info, *this);
    frameOpen_ = true;
    for (Camera* cam : CamerasByDepth()) {
        CameraView view;
        view.camera = cam;
        view.view = cam->worldToCameraMatrix();
        view.projection = cam->projectionMatrix();
        view.pixelRect = cam->pixelRect();
        view.target = cam->targetTexture.get();
        view.position = cam->transform().position();
        backend_->BeginCamera(view);
        for (Renderer* r : renderers_) {
            if (!r->isActiveAndEnabled()) continue;
            if (!Sees(*cam, r->gameObject())) continue;
            Matrix4x4 model = r->transform().localToWorldMatrix();
            // The concrete type picks the backend call; a renderer that is neither a mesh nor a
            // sprite renderer is passed over.
            if (auto* m = dynamic_cast<MeshRenderer*>(r)) {
                MeshDraw d;
                d.mesh = m->mesh;
                d.meshAsset = m->sharedMesh.get();
                d.model = model;
                d.material = m->sharedMaterials.empty() ? nullptr : m->sharedMaterials[0].get();
                d.renderer = m;
                d.outline = m->GetComponent<Outline>();
                backend_->DrawMesh(d);
            } else if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
                backend_->DrawSprite({s, model});
            }
        }
        for (ParticleSystem* p : particles_)
            if (p->isActiveAndEnabled() && p->IsAlive() && Sees(*cam, p->gameObject()))
                backend_->DrawParticles(*p, p->transform().localToWorldMatrix());
        backend_->EndCamera();
    }
}

void RenderSystem::EndFrame(World& w) {
    // A backend set between Render and EndFrame has had no BeginFrame, so the flag keeps it from
    // getting an overlay and an end without a start.
    if (!backend_ || !frameOpen_) return;
    frameOpen_ = false;
    // Cleared before the builder runs, so that with no builder the backend gets an empty list, not
    // the last frame's.
    overlay_.Clear();
    if (overlayBuilder_) overlayBuilder_(w, overlay_);
    backend_->DrawOverlay(overlay_);
    backend_->EndFrame();
}

}  // namespace engine
