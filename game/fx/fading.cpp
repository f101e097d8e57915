/*
 * Animates the opacity of a covering canvas group through routines. Full and simple fades differ
 * in what they do around the movement, but both hand the movement itself to MoveCover, which steps
 * the opacity once a frame. The cover's alpha is the state they share, so two fades with different
 * targets must not run at the same time. FadeCall runs on its own component and builds its dip
 * from the two simple fades.
 */
#include "game/fx/fading.h"

#include "engine/core/checks.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas.h"
#include "game/session/game_manager.h"

void Fading::Bind(engine::Binder<Fading>& b) {
    b.Field("InitFromGameManager", &Fading::InitFromGameManager);
    b.Field("Fader", &Fading::Fader);
    b.Field("FadeOutOnLoad", &Fading::FadeOutOnLoad);
    b.Field("OnFadeEnd", &Fading::OnFadeEnd);
    b.Method("DoFading", &Fading::DoFading);
    b.Method("DoFadingDo", &Fading::DoFadingDo);
    b.Method("DoFadeIn", &Fading::DoFadeIn);
    b.Method("DoFadeOut", &Fading::DoFadeOut);
}

Fading* Fading::GetInstance() { return engine::LookupSingleton(Instance); }

void Fading::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    if (!InitFromGameManager) return;
    GameManager* session = engine::LookupSingleton(GameManager::Instance);
    if (!engine::Require(session, *this, "Fading needs a GameManager in the scene to run its Init")) return;
    engine::Ref<Fading> self = this;
    // The listener holds a Ref rather than a bare this, so that it does nothing if this component
    // is gone when the start-up list runs.
    session->m_InitAllBehavior.AddListener([self] {
        if (Fading* fading = self.get()) fading->Init();
    });
}

void Fading::Start() {
    // The exact opposite of Awake's condition for registering Init, so the load fade starts from
    // one place or the other, not from both.
    if (!InitFromGameManager && FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    // A fade still running towards another target would pull the alpha back each frame, and
    // neither loop might reach its end.
    StopAllRoutines();
    StartRoutine(FullFade(Mode, Speed, wait));
}

// Does not stop a running fade, so the caller has to let the previous one finish first.
void Fading::DoFadeIn(float speed) { StartRoutine(SimpleFade(0, 1, speed)); }

void Fading::DoFadeOut(float speed) { StartRoutine(SimpleFade(1, 0, speed)); }

engine::Routine Fading::FullFade(FadingMode mode, float speed, float wait) {
    engine::CanvasGroup* cover = Fader.get();
    if (!engine::Require(cover, *this, "Fading has no Fader to fade")) co_return;
    // The enum value is the final alpha and the start is its complement: FadeOut gives target 0
    // and starts at 1, FadeIn gives target 1 and starts at 0.
    float target = static_cast<float>(static_cast<int32_t>(mode));
    // Set before the wait, so touches are already blocked during the delay and not just while the
    // alpha moves.
    cover->blocksRaycasts = true;
    cover->alpha = 1.0f - target;
    cover->gameObject().SetActive(true);

    co_await engine::WaitSeconds(wait);

    co_await MoveCover(target, speed);
    // The cover may have been destroyed during the waits, so it is fetched again. In that case
    // OnFadeEnd does not run.
    if (!(cover = Fader.get())) co_return;
    cover->alpha = target;
    cover->blocksRaycasts = false;
    OnFadeEnd.Invoke();
}

// Leaves blocksRaycasts alone and reports no end, unlike FullFade.
engine::Routine Fading::SimpleFade(float from, float to, float speed) {
    engine::CanvasGroup* cover = Fader.get();
    if (!engine::Require(cover, *this, "Fading has no Fader to fade")) co_return;
    cover->alpha = from;
    cover->gameObject().SetActive(true);
    co_await MoveCover(to, speed);
}

engine::Routine Fading::MoveCover(float to, float speed) {
    engine::CanvasGroup* cover = nullptr;
    while ((cover = Fader.get()) && !engine::Mathf::Approximately(cover->alpha, to)) {
        // At speed 2 a full change from 0 to 1 takes half a second. MoveTowards stops at the
        // target without overshooting, which lets the loop end; speed has to be above zero to get
        // there.
        cover->alpha = engine::Mathf::MoveTowards(cover->alpha, to, world().time().deltaTime * speed);
        co_await engine::NextFrame();
    }
}

void FadeCall::Bind(engine::Binder<FadeCall>& b) {
    b.Field("Speed", &FadeCall::Speed);
    b.Method("Fade", &FadeCall::Fade);
}

void FadeCall::Fade(float t) { StartRoutine(Dip(t)); }

// With Speed 2 and t 1, the screen is covered after 0.5 s, stays covered until 1 s and is clear at
// about 1.5 s. DoFading stops the routines of Fading but not this one, so the closing fade-out
// still starts after a DoFading made during the hold.
engine::Routine FadeCall::Dip(float t) {
    Fading* fading = Fading::GetInstance();
    if (!engine::Require(fading, *this, "FadeCall found no Fading in the scene")) co_return;
    fading->DoFadeIn(Speed);
    co_await engine::WaitSeconds(t);
    // Looked up again because the Fading found before the wait may be gone by now.
    if ((fading = Fading::GetInstance())) fading->DoFadeOut(Speed);
}
