#pragma once
// The speech box in which characters talk: the speaker's name, and the line typed out one
// character every 0.02 s of game time. The box hides 8 s of game time after the last line was
// asked for; a new line replaces the one being typed at once and restarts that count.
//
// Lifecycle: Awake takes the class-wide instance slot (every instance does).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
}

namespace Corvale {

class SpeechManager : public engine::Component {
public:
    static inline engine::Ref<SpeechManager> instance;
    static void Bind(engine::Binder<SpeechManager>& b);

    static constexpr double CharacterPeriod = 0.02;  // game seconds per typed character
    static constexpr double ShownFor = 8.0;          // game seconds

    engine::Ref<engine::GameObject> Panel_Speech;
    engine::Ref<engine::Text> Text_Speaker;
    engine::Ref<engine::Text> Text_SpeechText;
    engine::RoutineId lastRoutine = 0;
    engine::RoutineId hideSpeech = 0;

    void Awake() override;

    void Show_Speach(const std::string& speech, const std::string& speaker);

private:
    engine::Routine Type(std::string speech);
    engine::Routine HideLater();
};

}  // namespace Corvale
