/*
 * Records one frame's draw calls as data: BeginFrame empties the previous record, BeginCamera
 * opens a pass, and the draw methods append to the last pass opened.
 */
#include "engine/render/render_backend.h"

namespace engine {

void RecordingBackend::BeginFrame(const FrameInfo& f, const RenderSystem&) {
    frame = f;
    passes.clear();
    overlay.Clear();
    ++framesBegun;
}

void RecordingBackend::BeginCamera(const CameraView& v) {
    passes.push_back({});
    passes.back().view = v;
}

void RecordingBackend::DrawMesh(const MeshDraw& d) {
    // A draw before any BeginCamera gets a pass with a default view, since back() needs an
    // element.
    if (passes.empty()) passes.push_back({});
    passes.back().meshes.push_back(d);
}

void RecordingBackend::DrawSprite(const SpriteDraw& d) {
    if (passes.empty()) passes.push_back({});
    passes.back().sprites.push_back(d);
}

void RecordingBackend::DrawParticles(const ParticleSystem&, const Matrix4x4&) {
    if (passes.empty()) passes.push_back({});
    passes.back().particles++;
}

}  // namespace engine
