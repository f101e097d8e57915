// The desktop's looks files (content/looks.json, and content/lights.json read from the same
// input): refused with one error line, keeping the rules held, or read into rules that answer
// for any object.
#include <cstdint>
#include <string>

#include "app/desktop/cabin_look.h"
#include "app/desktop/scene_lights.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    desktop::LookRules rules;
    std::string error;
    if (rules.Parse(text, error)) {
        for (const char* name : {"Seat", "Passenger (3)", "", "Cabin*", "Window?"})
            for (int variant : {0, 1, 7, -3}) {
                const desktop::Look look = rules.For(name, "Cabin", variant);
                FUZZ_CHECK(look.queue >= 0 && look.queue <= 5000);
            }
    } else {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos && rules.size() == 0);
    }
    desktop::LightSets lights;
    error.clear();
    if (!desktop::ParseLightSets(text, lights, error)) FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
}
