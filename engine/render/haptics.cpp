/*
 * The static calls share one HapticState, fetched through H() on each access, so changing the
 * current world changes record, switch and backend together.
 */
#include "engine/render/haptics.h"

#include "engine/core/world.h"

namespace engine {
namespace {
struct HapticState {
    std::vector<HapticPreset> played;
    bool enabled = true;
    std::function<void(HapticPreset)> backend;
};
HapticState& H() { return World::Current().State<HapticState>(); }
}  // namespace

void Haptics::Play(HapticPreset preset) {
    if (!H().enabled) return;
    // Recorded before the backend runs, so a backend that reads played() already finds this
    // preset.
    H().played.push_back(preset);
    if (H().backend) H().backend(preset);
}
const std::vector<HapticPreset>& Haptics::played() { return H().played; }
void Haptics::Clear() { H().played.clear(); }
void Haptics::SetEnabled(bool on) { H().enabled = on; }
bool Haptics::enabled() { return H().enabled; }
void Haptics::SetBackend(std::function<void(HapticPreset)> backend) { H().backend = std::move(backend); }
void Haptics::Reset() { H() = HapticState{}; }

}  // namespace engine
