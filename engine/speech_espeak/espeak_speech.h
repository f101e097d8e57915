#pragma once
// The desktop game's voice: espeak-ng. Only the factory is visible; espeak's headers stay in the
// .cpp. The synthesiser is one per process (espeak keeps its state globally), so every call of
// the factory shares it.
//
//   AudioSystem::Of(world).SetSpeech(engine::MakeEspeakSpeech());
//
// Without espeak's voice data the factory logs one line and returns a service with no voice.
#include <memory>
#include <string>

#include "engine/audio/speech.h"

namespace engine {

// voice: an espeak voice name, e.g. "en" or "en-gb".
std::shared_ptr<SpeechService> MakeEspeakSpeech(const std::string& voice = "en");

}  // namespace engine
