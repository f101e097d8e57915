#pragma once
// The components of the demo scene (content/scenes/demo.json) that the headless runner starts
// with: a fan that turns, a reading light that can be toggled by name, and the cabin itself,
// which reports once a game second and fires its onReport list (the scene binds it to the light).
#include "engine/core/event_list.h"
#include "engine/core/registry.h"

class Spinner : public engine::Component {
public:
    static void Bind(engine::Binder<Spinner>& b) { b.Field("degreesPerSecond", &Spinner::degreesPerSecond); }
    void Update() override;

    engine::Vector3 degreesPerSecond{0, 90, 0};
};

class ReadingLight : public engine::Component {
public:
    static void Bind(engine::Binder<ReadingLight>& b) {
        b.Field("on", &ReadingLight::on);
        b.Method("Toggle", &ReadingLight::Toggle);
    }
    void Toggle() { on = !on; }

    bool on = false;
};

class DemoCabin : public engine::Component {
public:
    static void Bind(engine::Binder<DemoCabin>& b) {
        b.Field("reportEvery", &DemoCabin::reportEvery);
        b.Field("fan", &DemoCabin::fan);
        b.Field("light", &DemoCabin::light);
        b.Field("onReport", &DemoCabin::onReport);
    }
    void Start() override;

    float reportEvery = 1;  // game seconds
    engine::Ref<Spinner> fan;
    engine::Ref<ReadingLight> light;
    engine::EventList<int> onReport;  // the number of the report
    int reports = 0;

private:
    engine::Routine Report();
};

void RegisterDemoTypes();
