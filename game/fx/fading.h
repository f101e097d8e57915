#pragma once
// The full-screen cover and its fades. A fade-out starts covered and clears; a fade-in covers a
// clear screen. A full fade (DoFading) may wait first, blocks touches while it runs, cancels
// every other fade on this component and runs OnFadeEnd at its end. The simple fades
// (DoFadeIn, DoFadeOut) only move the opacity. FadeCall dips the screen: in, hold, out.
// Every fade runs on game time and holds while the game is paused.
//
// Lifecycle:
//   Awake  fills an empty Instance slot and, when InitFromGameManager is set, adds Init to the
//          session's start-up list (the GameManager has to be in the scene for that).
//   Start  with InitFromGameManager off, fades out when FadeOutOnLoad is set.
#include <cstdint>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
}

// The numeric value is the cover's opacity at the end of the fade.
enum class FadingMode : int32_t { FadeOut = 0, FadeIn = 1 };
TTU_ENUM_NAMES(FadingMode, "FadeOut", "FadeIn");

class Fading : public engine::Component {
public:
    static void Bind(engine::Binder<Fading>& b);

    static inline engine::Ref<Fading> Instance;
    // The slot, or else the first Fading in the loaded scenes; null when there is none.
    static Fading* GetInstance();

    // ---- fields (scene) ----
    bool InitFromGameManager = true;
    engine::Ref<engine::CanvasGroup> Fader;  // the cover
    bool FadeOutOnLoad = false;
    engine::Multicast OnFadeEnd;

    void Awake() override;
    void Start() override;

    // ---- operations ----
    void DoFading(FadingMode Mode, float Speed, float wait);
    void DoFadingDo() { DoFading(FadingMode::FadeOut, 1, 1); }
    void DoFadeIn(float speed);
    void DoFadeOut(float speed);

    void Init();

private:
    engine::Routine FullFade(FadingMode mode, float speed, float wait);
    engine::Routine SimpleFade(float from, float to, float speed);
    // Moves the cover's opacity to `to` at `speed` per second of game time, a step a frame; ends
    // early when the cover is gone.
    engine::Routine MoveCover(float to, float speed);
};

class FadeCall : public engine::Component {
public:
    static void Bind(engine::Binder<FadeCall>& b);

    float Speed = 1;  // opacity per second

    // Covers the screen, holds it t seconds after the start, then clears it. t is expected to
    // be at least the fade-in time (1 / Speed).
    void Fade(float t);

private:
    engine::Routine Dip(float t);
};
