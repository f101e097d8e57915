#pragma once
// Every sound clip the game's scenes name, made in code by name: chimes, doors, drawers and
// cabinets, footsteps, the player's jump and breathing, pick-ups, paper, coins, task sounds,
// the cabin hum, the three work loops and the background music.
//
// The bank is the clip loader: a scene naming "coin" gets the bank's coin. With samples (the
// desktop game) each clip is synthesised the first time it is asked for; without (headless
// runs and tests) a clip carries only its name and its true length, so timing is the same and
// nothing is synthesised. A name the bank does not know is read from the audio folder as before.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace SoundBank {

// The names of every clip the bank makes, in a fixed order.
const std::vector<std::string>& Names();
// A clip's length in seconds, without making it; 0 for a name the bank does not know.
float Length(const std::string& name);
bool IsLoop(const std::string& name);
// Makes a clip (null for an unknown name). Always the same samples for the same name.
std::shared_ptr<engine::AudioClip> Make(const std::string& name, bool withSamples);
// Sets the asset library's clip loader: the bank first, then the audio folder's files. Clips are
// made without samples unless UseSamples(true) was called before they are first asked for.
void InstallLoader();
void UseSamples(bool withSamples);
bool usesSamples();

}  // namespace SoundBank
