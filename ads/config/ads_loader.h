#pragma once
// The package's bootstrap. Before the first scene loads, an object "AdsLoader" carrying this
// component is made; one frame into the run it creates the package's template object
// "QuilloAds" (content/ads/QuilloAds.json) at the origin, surviving scene changes, and removes
// itself. When the template is missing or refused the error is logged and the package is absent.
#include "engine/core/registry.h"
#include "engine/core/routine.h"

class AdsLoader : public engine::Component {
public:
    static void Bind(engine::Binder<AdsLoader>&) {}
    static constexpr const char* kTemplate = "ads/QuilloAds";

    static inline engine::Ref<engine::GameObject> go;  // the bootstrap object until the package exists
    static void OnRuntimeInitialized(engine::World& world);
    void Start() override { StartRoutine(Load()); }

private:
    engine::Routine Load();
};

// The local-notification texts; one is picked at random as a notification's body.
struct AppNotifications : engine::Asset {
    std::vector<std::string> Notifications;
};
void RegisterAppNotifications();
