#pragma once
// The desktop game's sound device: OpenAL. Only the factory is visible; the AL headers stay in
// the .cpp so nothing that includes this pays for them.
//
//   AudioSystem::Of(world).SetBackend(engine::MakeOpenALBackend());
//
// With no sound device (a server, a container, a missing driver) the factory logs one line and
// returns a backend that plays nothing, so the game runs silent.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

// deviceName: empty for the system's default output.
std::unique_ptr<AudioBackend> MakeOpenALBackend(const std::string& deviceName = "");

}  // namespace engine
