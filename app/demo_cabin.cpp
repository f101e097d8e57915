/*
 * Runs the demo scene's behaviour: the fan turns on each update, while a routine started with the
 * cabin waits, fires its event list and logs the state of fan and light. RegisterDemoTypes ties
 * the type names to the classes.
 */
#include "app/demo_cabin.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"

void Spinner::Update() { transform().Rotate(degreesPerSecond * engine::Time::deltaTime()); }

void DemoCabin::Start() { StartRoutine(Report()); }

// Waits before reporting, so the first report comes one interval after the start.
engine::Routine DemoCabin::Report() {
    while (true) {
        co_await engine::WaitSeconds(reportEvery);
        ++reports;
        onReport.Invoke(reports);
        char line[160];
        std::snprintf(line, sizeof line, "Demo cabin: frame %lld, time %.2f s", engine::Time::frameCount(),
                      engine::Time::timeAsDouble());
        std::string text = line;
        if (Spinner* f = fan.get()) {
            // Adding 360 before the remainder brings a negative angle into range: -90 becomes 270.
            std::snprintf(line, sizeof line, ", fan at %.0f degrees",
                          std::fmod(f->transform().localEulerAngles().y + 360.0, 360.0));
            text += line;
        }
        if (ReadingLight* l = light.get()) text += l->on ? ", reading light on" : ", reading light off";
        engine::Log::Info(text);
    }
}

void RegisterDemoTypes() {
    engine::RegisterComponent<Spinner>("Spinner");
    engine::RegisterComponent<ReadingLight>("ReadingLight");
    engine::RegisterComponent<DemoCabin>("DemoCabin");
}
