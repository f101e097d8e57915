/*
 * Holds the list of graphics presets and the index of the current one in a single shared state,
 * created with defaults on first use. SetQualityLevel and SetPresets both clamp the index, so
 * current() can look it up without a check.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
// `presets` is never empty and `level` is always a valid index into it.
struct QualityState {
    std::vector<QualityPreset> presets;
    int level = 2;
    std::function<void(int)> listener;
    QualityState() {
        presets = {{"Very Low", 0, false, 15, 0.5f}, {"Low", 0, false, 20, 0.75f},   {"Medium", 0, true, 20, 1.0f},
                   {"High", 2, true, 40, 1.0f},      {"Very High", 4, true, 70, 1.0f}, {"Ultra", 8, true, 150, 1.0f}};
    }
};
QualityState& Q() {
    static QualityState q;
    return q;
}
}  // namespace

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& p : Q().presets) out.push_back(p.name);
    return out;
}
int QualitySettings::count() { return static_cast<int>(Q().presets.size()); }
int QualitySettings::GetQualityLevel() { return Q().level; }
// The reference points into the list, so do not keep it across SetPresets or Reset.
const QualityPreset& QualitySettings::current() { return Q().presets[static_cast<size_t>(Q().level)]; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    int clamped = std::clamp(index, 0, count() - 1);
    if (clamped != index)
        Log::Warning("Quality level " + std::to_string(index) + " does not exist; using " + std::to_string(clamped));
    Q().level = clamped;
    // Called after the level is stored, so the listener can read current(); it also runs when the
    // level has not changed.
    if (Q().listener) Q().listener(clamped);
}

void QualitySettings::SetPresets(std::vector<QualityPreset> presets) {
    // An empty list would leave current() nothing to return and the clamp below an upper bound of
    // -1.
    if (presets.empty()) {
        Log::Warning("Quality presets: an empty list is ignored");
        return;
    }
    Q().presets = std::move(presets);
    // A shorter list may pull the level down, and the listener is not told.
    Q().level = std::clamp(Q().level, 0, count() - 1);
}

void QualitySettings::SetListener(std::function<void(int)> onChange) { Q().listener = std::move(onChange); }
// Drops the listener along with the presets and level.
void QualitySettings::Reset() { Q() = QualityState{}; }

}  // namespace engine
