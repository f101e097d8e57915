#include "app/autopilot/stranger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/camera/camera_script.h"
#include "kit/player/hero_player_script.h"

namespace autopilot {

namespace {

constexpr double kCardSeconds = 4 * 60.0;   // a card not finished in four game minutes: the screen failed
constexpr double kPatience = 20.0;          // seconds before a prompt that only names a place is tried
constexpr double kUselessFor = 20.0;        // a prompt that changed nothing is left alone this long
constexpr float kWalkTurn = 2.6f;           // degrees a frame: about 150 a second, a hand's turn
constexpr float kAimTurn = 1.2f;
constexpr int kProbeFrames = 60 * 5;        // looking over the spot the arrow marks

// Words that tell nothing about what to use.
bool Filler(const std::string& w) {
    // The prompts' own words for the move ("[E] Pick up Crew bag") name no thing either.
    static const char* const kFiller[] = {"the", "a", "an", "your", "to", "of", "and", "all", "both", "for",
                                          "up", "e", "hold", "it", "its", "s", "them", "each", "pick", "use",
                                          "press", "tap"};
    if (w.size() < 2 || std::isdigit(static_cast<unsigned char>(w[0]))) return true;
    for (const char* f : kFiller)
        if (w == f) return true;
    return false;
}

// Words that start saying where a thing is rather than what it is.
bool OfPlace(const std::string& w) {
    static const char* const kPlace[] = {"at", "from", "into", "in", "above", "by", "near", "behind", "with", "under",
                                         "beside", "inside"};
    for (const char* p : kPlace)
        if (w == p) return true;
    return false;
}

// "bins" and "bin", "doors" and "door" are one word to a reader.
std::string Stem(std::string w) {
    if (w.size() > 3 && w.back() == 's' && w[w.size() - 2] != 's') w.pop_back();
    return w;
}

// The prompt without its key bracket: "[Hold E] Sweep crumbs" -> "Sweep crumbs".
std::string PromptWords(const std::string& prompt, std::string* bracket = nullptr) {
    const size_t open = prompt.find('[');
    const size_t close = prompt.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        if (bracket) *bracket = prompt.substr(open + 1, close - open - 1);
        return prompt.substr(0, open) + " " + prompt.substr(close + 1);
    }
    if (bracket) bracket->clear();
    return prompt;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

// What a prompt names, without its key and its move: "[E] Pick up crew bag" and "[E] Throw crew
// bag" both name "crew bag"; "[E] Throw into Crew locker" names "crew locker".
std::string Thing(const std::string& prompt) {
    static const char* const kMoves[] = {"the", "a", "an", "e", "hold", "pick", "up", "throw", "take", "drop",
                                         "carry", "put", "into", "in", "on", "to"};
    std::string out;
    for (const std::string& w : Words(PromptWords(prompt))) {
        bool move = false;
        for (const char* m : kMoves) move = move || w == m;
        if (!move) out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

std::string CardLine(const TaskCard& c) {
    return c.title + ": " + c.text + (c.counter.empty() ? "" : " (" + c.counter + " to go)");
}

int WordCount(const std::string& s) { return static_cast<int>(Words(s).size()); }

}  // namespace

int Stranger::Match(const std::string& prompt, const TaskCard& card) {
    std::vector<std::string> asked, where;
    for (const std::string& w : Words(card.title)) asked.push_back(Stem(w));
    bool place = false;
    for (const std::string& w : Words(card.text)) {
        if (OfPlace(w)) place = true;
        (place ? where : asked).push_back(Stem(w));
    }
    auto has = [](const std::vector<std::string>& v, const std::string& w) {
        return std::find(v.begin(), v.end(), w) != v.end();
    };
    int words = 0;
    bool inAsked = false;
    bool first = true;
    for (const std::string& raw : Words(PromptWords(prompt))) {
        if (Filler(raw) || OfPlace(raw)) continue;
        const std::string w = Stem(raw);
        // A prompt opens with its verb ("[Hold E] Sweep crumbs"); the card may say it otherwise.
        const bool verb = first;
        first = false;
        if (has(asked, w)) inAsked = true, ++words;
        else if (has(where, w)) ++words;
        else if (!verb) return 0;
    }
    if (words == 0) return 0;
    return inAsked ? 2 : 1;
}

Stranger::Stranger(uint64_t seed) : rng_(seed ^ 0x5bd1e995c0ffeeull) {
    const char* trace = std::getenv("TTU_STRANGER_TRACE");
    trace_ = trace && *trace && *trace != '0';
}

float Stranger::Uniform(float lo, float hi) {
    const double u = static_cast<double>(rng_() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * static_cast<float>(u);
}

Stranger::Body Stranger::Feel() const {
    Body b;
    const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
    const Corvale::HeroPlayerScript* self = Corvale::HeroPlayerScript::Instance.get();
    if (!look || !self) return b;
    b.present = true;
    b.yaw = look->h;
    b.pitch = look->v;
    b.yawSpeed = look->horizontalRotationSpeed > 0 ? look->horizontalRotationSpeed : 250;
    b.pitchSpeed = look->verticalRotationSpeed > 0 ? look->verticalRotationSpeed : 150;
    return b;
}

void Stranger::Say(const std::string& line) { engine::Log::Info("Stranger: " + line); }

// Turns the head by up to `maxRate` degrees this frame toward the given turn and tilt (relative).
void Stranger::Look(FrameInput& in, const Body& body, float yawDegrees, float pitchDegrees, float maxRate) const {
    const float dh = std::clamp(yawDegrees * 0.25f, -maxRate, maxRate);
    const float dv = std::clamp(pitchDegrees * 0.25f, -maxRate, maxRate);
    in.lookX = dh / body.yawSpeed;
    in.lookY = -dv / body.pitchSpeed;
}

void Stranger::StartTouch(engine::Vector2 at, const std::string& what) {
    touchAt_ = at;
    what_ = what;
    frames_ = 0;
    mode_ = Mode::Touch;
    Say(what);
}

void Stranger::StartKey(engine::KeyCode key, bool hold, const std::string& what) {
    key_ = key;
    what_ = what;
    frames_ = 0;
    mode_ = hold ? Mode::Hold : Mode::Tap;
    Say(what);
}

// The tool the prompt's bracket or the card asks for, by the keys the controls list:
// 1 free hands, 2 wrench, 3 hammer, 4 broom.
bool Stranger::ToolFor(const ScreenView& screen, engine::KeyCode& key) const {
    std::string bracket;
    PromptWords(screen.prompt, &bracket);
    if (bracket.size() == 1 && bracket[0] >= '1' && bracket[0] <= '4') {
        key = static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + (bracket[0] - '1'));
        return true;
    }
    if (!screen.card) return false;
    const std::vector<std::string> words = Words(screen.card->title + " " + screen.card->text);
    // "Take CLEAN (key 4)": the card names the key.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "key" && words[i + 1].size() == 1 && words[i + 1][0] >= '1' && words[i + 1][0] <= '4') {
            key = static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + (words[i + 1][0] - '1'));
            return true;
        }
    auto says = [&](std::initializer_list<const char*> any) {
        for (const std::string& w : words)
            for (const char* a : any)
                if (w == a) return true;
        return false;
    };
    if (says({"broom", "sweep", "mop", "clean"})) key = engine::KeyCode::Alpha4;
    else if (says({"hammer", "build"})) key = engine::KeyCode::Alpha3;
    else if (says({"wrench", "repair", "fix"})) key = engine::KeyCode::Alpha2;
    else key = engine::KeyCode::Alpha1;
    return true;
}

void Stranger::Walk(FrameInput& in, const Body& body, float push) const {
    const float off = (heading_ - body.yaw) / 57.2957795f;
    in.vertical = std::cos(off) * push;
    in.horizontal = std::sin(off) * push;
}

void Stranger::Explore(const ScreenView& screen, const Body& body, FrameInput& in) {
    if (!headed_) {
        heading_ = body.yaw;
        headed_ = true;
    }
    // The head sweeps up and down and glances to the sides as it goes, so things low, high and
    // beside the way pass under the crosshair.
    sweepPhase_ += 6.2831853f / (60.0f * 2.6f);
    sidePhase_ += 6.2831853f / (60.0f * 5.3f);
    aimedAhead_ = false;
    farAhead_ = false;

    if (scanFrames_ > 0) {
        // Looking round on the spot.
        --scanFrames_;
        Look(in, body, 8.0f, 18.0f + 48.0f * std::sin(sweepPhase_) - body.pitch, 1.6f);
        return;
    }
    float push = 1;
    steppingBack_ = false;
    if (screen.arrow && now_ > searchUntil_) {
        const ScreenArrow& a = *screen.arrow;
        const float rad = a.angle / 57.2957795f;
        const float dx = std::cos(rad), dy = std::sin(rad);
        lastArrow_ = now_;
        if (a.onEdge) {
            // Turn the head the way the arrow points until the target comes into view. An arrow
            // low on a side edge mostly means behind, not below: the head stays about level.
            const bool below = dy < -0.5f && std::abs(dx) < 0.5f;
            const float tilt = dy > 0.5f ? -40.0f : below ? 40.0f : 10.0f - body.pitch;
            // Behind it, the arrow jumps from one side to the other as the head turns: once
            // turning, it keeps turning that way a while.
            float turn = dx * 60.0f;
            if (commitFrames_ > 0) {
                --commitFrames_;
                turn = commitDir_ * 60.0f;
            } else if (std::abs(dx) > 0.5f) {
                commitDir_ = dx > 0 ? 1.0f : -1.0f;
                commitFrames_ = 45;
            }
            Look(in, body, turn, tilt, kWalkTurn);
            heading_ = body.yaw;
            push = 0;
            // Right at its feet or over its head, further than the neck bends: a step back.
            if (std::abs(dx) < 0.3f && ((dy < -0.8f && body.pitch > 55) || (dy > 0.8f && body.pitch < -55))) {
                const float side = std::fmod(now_, 3.0) < 1.5 ? 1.0f : -1.0f;
                heading_ = body.yaw + 180.0f + 55.0f * side;
                push = 0.6f;
            }
        } else {
            commitFrames_ = 0;
            // Hovering with its tip on the target: put the crosshair there and walk up to it.
            const float tx = a.at.x + dx * 15.0f, ty = a.at.y + dy * 15.0f;
            const float yawErr = (tx - screen.crosshair.x) / (screen.view.width * 0.5f) * 35.0f;
            // The tip hangs a little over the thing: the crosshair runs from it down past it.
            const float pitchErr = (screen.crosshair.y - ty) / (screen.view.height * 0.5f) * 22.0f + 7.0f +
                                   8.0f * std::sin(sweepPhase_ * 2.0f);
            aimedAhead_ = std::abs(yawErr) < 12;
            if (waitFrames_ > 0) {
                // Someone in the way: a moment for them to move.
                --waitFrames_;
                Look(in, body, yawErr, pitchErr, kAimTurn);
                return;
            }
            if (probeFrames_ > 0) {
                // Up to it: the crosshair runs to and fro over the spot under the tip.
                --probeFrames_;
                const float t = static_cast<float>(kProbeFrames - probeFrames_) / 60.0f;
                const float yawOff = 16.0f * std::sin(6.2831853f * t / 1.2f);
                const float pitchOff = -4.0f + 24.0f * (0.5f - 0.5f * std::cos(6.2831853f * t / 2.5f));
                const float baseErr = (screen.crosshair.y - ty) / (screen.view.height * 0.5f) * 22.0f;
                Look(in, body, yawErr + yawOff, baseErr + pitchOff, 1.6f);
                aimedAhead_ = true;
                return;
            }
            if (carrying_) {
                // Taking it there: the crosshair steady on the tip, and once looking down on it
                // from close by, the throw.
                const float onTip = (screen.crosshair.y - ty) / (screen.view.height * 0.5f) * 22.0f + 3.0f;
                Look(in, body, yawErr, onTip, kWalkTurn);
                push = aimedAhead_ ? 1.0f : 0.0f;
                throwNow_ = aimedAhead_ && std::abs(onTip) < 3.0f && body.pitch > 16.0f;
            } else {
                Look(in, body, yawErr, pitchErr, kWalkTurn);
                push = aimedAhead_ ? 1.0f : 0.0f;
                farAhead_ = aimedAhead_ && std::abs(yawErr) < 8 && std::abs(body.pitch) < 14 &&
                            std::abs(ty - screen.crosshair.y) < screen.view.height * 0.12f;
            }
            // Held up on the way (a seat row, someone in the aisle): for a while it goes at an
            // angle to the target, still looking at it.
            heading_ = body.yaw + yawErr;
            // Below the feet or over the head, further than the neck bends: a step back.
            if ((ty < screen.crosshair.y + 40 && body.pitch > 57) || (ty > screen.crosshair.y + 10 && body.pitch < -57)) {
                // Too close to look at: back off a little (a touch to one side, should a wall
                // stand behind), the side changing now and then.
                const float side = std::fmod(now_, 4.0) < 2.0 ? 1.0f : -1.0f;
                heading_ = body.yaw + 180.0f + 25.0f * side;
                push = 0.5f;
                steppingBack_ = true;
            }
            if (detourFrames_ > 0) {
                --detourFrames_;
                heading_ += detour_;
                push = 1;
            }
        }
    } else if (now_ - lastArrow_ < 2.5 && now_ > searchUntil_) {
        // The arrow just went: the target is straight behind. On round the way it was turning.
        Look(in, body, commitDir_ * 60.0f, 10.0f - body.pitch, kWalkTurn);
        heading_ = body.yaw;
        push = 0;
    } else {
        const float wantYaw = heading_ + 55.0f * std::sin(sidePhase_);
        Look(in, body, Wrap(wantYaw - body.yaw), 18.0f + 48.0f * std::sin(sweepPhase_) - body.pitch, kWalkTurn);
    }
    Walk(in, body, push);

    // Held up: it pushed on and barely moved.
    pushed_ += std::abs(push);
    sumX_ += body.stepX;
    sumZ_ += body.stepZ;
    if (++checkFrames_ >= 30) {
        // Net progress: pushing against something jostles the body without getting anywhere.
        const float moved = std::sqrt(sumX_ * sumX_ + sumZ_ * sumZ_);
        const bool held = pushed_ >= 12 && moved < 0.2f;
        checkFrames_ = 0;
        pushed_ = 0;
        sumX_ = sumZ_ = 0;
        // Where it looks at the arrow's tip steeply, the target is close by; else something
        // stands in the way, and may well step aside.
        const bool near = std::abs(body.pitch) > 22.0f;
        if (held && aimedAhead_ && !near && !waited_ && !steppingBack_) {
            waited_ = true;
            waitFrames_ = 50;
        } else if (held && steppingBack_) {
            // Backing off into something: round the side instead.
            detour_ = Uniform(0, 1) < 0.5f ? -95.0f : 95.0f;
            detourFrames_ = 50;
        } else if (held && aimedAhead_ && near && !probed_ && screen.arrow && !screen.arrow->onEdge) {
            probed_ = true;
            probeFrames_ = kProbeFrames;
        } else if (held && aimedAhead_ && detours_ < 6) {
            static const float kDetours[] = {-25, 25, -50, 50, -85, 85};
            detour_ = kDetours[detours_++];
            detourFrames_ = 70;
        } else if (held) {
            backoffSide_ = Uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
            blocked_ = true;
            detours_ = 0;
        } else if (moved > 0.6f && detourFrames_ == 0) {
            detours_ = 0;
            probed_ = false;
            waited_ = false;
        }
    }
}

void Stranger::Judge(const ScreenView& screen) {
    if (!acted_) return;
    acted_ = false;
    const std::string card = screen.card ? CardLine(*screen.card) : "";
    if (card != cardBefore_) return;  // the card moved on: it worked
    const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
    const bool turned = look && std::abs(Wrap(look->h - glanceYaw_)) > 15.0f;
    if (sameName_ >= 20 && !Blank(promptBefore_) && key_ == engine::KeyCode::E && mode_ == Mode::Glance &&
        turned) {
        // The head turned away and the name stayed: it is in the hands.
        carrying_ = true;
        carried_ = promptBefore_;
        otherPrompt_ = 0;
        Say("carrying '" + carried_ + "'");
        return;
    }
    if (++tries_[promptBefore_] >= 2) {
        uselessUntil_[promptBefore_] = now_ + kUselessFor;
        tries_[promptBefore_] = 0;
        Say("'" + promptBefore_ + "' changed nothing; looking elsewhere");
    }
}

FrameInput Stranger::Next(engine::World& world) {
    FrameInput in;
    if (!failure_.empty()) return in;
    now_ = world.time().time;
    const ScreenView screen = ScreenReader::Read(world);
    Body body = Feel();
    if (const Corvale::HeroPlayerScript* self = Corvale::HeroPlayerScript::Instance.get()) {
        // The body's own sense of having moved, nothing of where it is.
        const engine::Vector3 p = self->transform().position();
        const float dx = p.x - lastFeet_.x, dz = p.z - lastFeet_.z;
        body.moved = felt_ ? std::min(std::sqrt(dx * dx + dz * dz), 0.5f) : 0.0f;
        if (felt_ && body.moved < 0.5f) body.stepX = dx, body.stepZ = dz;
        lastFeet_ = p;
        felt_ = true;
    }
    ++frames_;
    if (running_ && mode_ != Mode::Idle) {
        in.KeyUp(engine::KeyCode::LeftShift);
        running_ = false;
    }
    if (trace_ && world.time().frameCount % 30 == 0) {
        // What it sees and feels, twice a second (TTU_STRANGER_TRACE=1).
        char b[96];
        std::snprintf(b, sizeof b, "sees (mode %d, head %.0f/%.0f): ", static_cast<int>(mode_), body.yaw, body.pitch);
        Say(b + screen.Describe());
    }

    switch (mode_) {
    case Mode::Wait:
        if (--wait_ <= 0) mode_ = Mode::Idle;
        return in;
    case Mode::Touch:
        if (frames_ == 1) in.TouchDown(0, touchAt_);
        else if (frames_ == 2) in.TouchUp(0);
        else if (frames_ >= 20) mode_ = Mode::Idle;
        return in;
    case Mode::Tap:
        if (frames_ == 1) {
            in.KeyDown(key_);
        } else if (frames_ == 6) {
            in.KeyUp(key_);
        } else if (frames_ >= 40) {  // the items' half-second guard
            frames_ = 0;
            mode_ = acted_ ? Mode::Glance : Mode::Idle;
            glanceYaw_ = body.yaw;
            if (acted_ && screen.card && CardLine(*screen.card) != cardBefore_) Judge(screen), mode_ = Mode::Idle;
        }
        return in;
    case Mode::Glance:
        // A look to the side after a tap: does the name stay under the crosshair?
        if (frames_ == 1) sameName_ = 0;
        if (frames_ <= 30) {
            Look(in, body, 40.0f, 0, 1.4f);
            if (!Blank(screen.prompt) && Thing(screen.prompt) == Thing(promptBefore_)) ++sameName_;
        } else {
            Judge(screen);
            mode_ = Mode::Idle;
        }
        return in;
    case Mode::Hold: {
        if (frames_ == 1) {
            in.KeyDown(key_);
            return in;
        }
        const std::string card = screen.card ? CardLine(*screen.card) : "";
        if (card != cardBefore_ || screen.prompt != promptBefore_ || frames_ > 60 * 8) {
            in.KeyUp(key_);
            Judge(screen);
            mode_ = Mode::Wait;
            wait_ = 30;
        }
        return in;
    }
    case Mode::Backoff:
        // A step back and aside, then on another way (in the aisle, most likely back along it).
        if (frames_ < 30) {
            Walk(in, body, -1);
            in.horizontal += backoffSide_ * 0.6f;
        } else {
            heading_ += backoffSide_ * Uniform(60, 160);
            mode_ = Mode::Idle;
        }
        return in;
    case Mode::Idle:
        break;
    }

    // A dialog over the game is answered first.
    if (const ScreenButton* answer = screen.DismissButton()) {
        StartTouch(answer->Centre(), "answer the dialog " +
                                         (screen.dialogTexts.empty() ? std::string("on screen") : "'" + screen.dialogTexts.front() + "'") +
                                         " with " + answer->label);
        return in;
    }

    if (!screen.card) {
        cardSeen_.clear();
        if (noCardSince_ < 0) noCardSince_ = now_;
        // The menu and the level panels lead on.
        for (const char* label : {"PLAY", "NEXT", "NEXT FLIGHT", "TRY AGAIN"})
            if (const ScreenButton* b = screen.FindButton(label); b && b->layer < 100 && now_ - lastButton_ > 3.0) {
                lastButton_ = now_;
                StartTouch(b->Centre(), "press " + b->label);
                return in;
            }
        if (now_ - noCardSince_ > kCardSeconds && body.present) {
            failure_ = "the stranger found nothing to do for four minutes; the screen showed " + screen.Describe();
            Say("gave up: " + failure_);
        }
        // Waiting for work: a slow look round.
        if (body.present) Look(in, body, 2.0f, 10.0f - body.pitch, kAimTurn);
        return in;
    }
    noCardSince_ = -1;

    const TaskCard& card = *screen.card;
    const std::string line = CardLine(card);
    if (card.title + card.text != cardSeen_) {
        // A new card: read it.
        cardSeen_ = card.title + card.text;
        cardSince_ = now_;
        cardFrames_ = 0;
        tries_.clear();
        uselessUntil_.clear();
        scanFrames_ = 0;
        Say("the card reads '" + line + "'");
        mode_ = Mode::Wait;
        wait_ = static_cast<int>((0.25f * static_cast<float>(WordCount(card.title + " " + card.text)) + 1.0f) * 60.0f);
        return in;
    }
    ++cardFrames_;
    if (now_ - cardSince_ > kCardSeconds) {
        failure_ = "the stranger could not finish '" + card.title + "' within four minutes; the screen showed " +
                   screen.Describe();
        Say("gave up: " + failure_);
        return in;
    }

    // A panel it did not ask for (the purser's shop opened by a stray press): closed again.
    if (const ScreenButton* close = screen.FindButton("CLOSE"); close && now_ - lastButton_ > 1.0) {
        lastButton_ = now_;
        StartTouch(close->Centre(), "close the panel it opened by mistake");
        return in;
    }
    // A button the card names ("Press Take off ...").
    const std::vector<std::string> cardWords = Words(card.title + " " + card.text);
    for (const ScreenButton& b : screen.buttons) {
        if (!b.pressable || b.layer >= 100 || Blank(b.label) || now_ - lastButton_ < 3.0) continue;
        const std::vector<std::string> label = Words(b.label);
        bool all = !label.empty();
        for (const std::string& w : label)
            all = all && std::find(cardWords.begin(), cardWords.end(), w) != cardWords.end();
        if (all) {
            lastButton_ = now_;
            StartTouch(b.Centre(), "press " + b.label + ", as the card says");
            return in;
        }
    }

    // What it carries stays named under the crosshair wherever it looks; once the name is gone
    // for a second, the hands are empty.
    if (carrying_) {
        otherPrompt_ = Thing(screen.prompt) == Thing(carried_) ? 0 : otherPrompt_ + 1;
        if (otherPrompt_ > 60) {
            carrying_ = false;
            Say("the hands are empty again");
        }
    }
    // What it carries named under the crosshair ("[E] Throw crew bag"): nothing to act on, unless
    // the prompt names where it goes ("[E] Throw into Crew locker", a different thing).
    const bool carriedName = carrying_ && Thing(screen.prompt) == Thing(carried_);
    const int match = carriedName ? 0 : Match(screen.prompt, card);
    const bool patient = now_ - cardSince_ > kPatience;
    // Serving: the action button up over the passenger the arrow points at (one already served
    // may put it up too, but the arrow has moved on from them).
    bool arrowNear = false;
    if (screen.arrow && !screen.arrow->onEdge) {
        const float tx = screen.arrow->at.x, ty = screen.arrow->at.y - 15.0f;
        arrowNear = std::abs(tx - screen.crosshair.x) < screen.view.width * 0.2f && ty > screen.crosshair.y - 80.0f &&
                    ty < screen.crosshair.y + screen.view.height * 0.35f;
    }
    const bool serving = screen.actionShown && Blank(screen.prompt) && arrowNear &&
                         std::find(cardWords.begin(), cardWords.end(), "serve") != cardWords.end();
    auto left = uselessUntil_.find(screen.prompt);
    const bool useless = left != uselessUntil_.end() && left->second > now_;
    // The arrow's tip on what the crosshair names: this is what the arrow leads to.
    bool arrowOnIt = false;
    if (screen.arrow && !screen.arrow->onEdge && !Blank(screen.prompt)) {
        const float tx = screen.arrow->at.x, ty = screen.arrow->at.y - 15.0f;
        arrowOnIt = std::abs(tx - screen.crosshair.x) < screen.view.width * 0.06f && ty > screen.crosshair.y - 20.0f &&
                    ty < screen.crosshair.y + screen.view.height * 0.22f;
    }
    // "[3] Take BUILD to fix": the prompt names the tool this thing needs.
    std::string toolBracket;
    PromptWords(screen.prompt, &toolBracket);
    const bool toolHint = toolBracket.size() == 1 && toolBracket[0] >= '1' && toolBracket[0] <= '4';
    const bool wanted =
        (match == 2 || (match >= 1 && (patient || arrowOnIt)) || serving || (toolHint && (match >= 1 || arrowOnIt))) &&
        !useless;
    if (wanted && settle_ < 5) {
        // Hold the view still until the prompt stays put under the crosshair.
        ++settle_;
        lookBack_ = 20;
        return in;
    }
    if (!wanted && settle_ > 0 && lookBack_ > 0) {
        // It slipped off: turn back the way the view came.
        --lookBack_;
        in.lookX = -lastLookX_ * 0.5f;
        in.lookY = -lastLookY_ * 0.5f;
        if (lookBack_ == 0) settle_ = 0;
        return in;
    }
    if (wanted) {
        settle_ = 0;
        engine::KeyCode tool;
        if (ToolFor(screen, tool) && (tool != tool_ || toolHint)) {
            tool_ = tool;
            StartKey(tool, false, "take up tool " + std::string(1, static_cast<char>('1' + (static_cast<int>(tool) - static_cast<int>(engine::KeyCode::Alpha1)))) +
                                      " for '" + card.title + "'");
            return in;
        }
        std::string bracket;
        PromptWords(screen.prompt, &bracket);
        // "[Hold E]" says it; without it, sweeping and hammering are held, and a tap that did
        // nothing is tried as a hold.
        bool hold = bracket.rfind("Hold", 0) == 0;
        if (bracket.empty()) {
            for (const std::string& w : cardWords)
                hold = hold || w == "sweep" || w == "hammer" || w == "scrub" || w == "wipe" || w == "mop";
            if (tries_[screen.prompt] % 2 == 1) hold = !hold;
        }
        promptBefore_ = screen.prompt;
        cardBefore_ = line;
        acted_ = true;
        StartKey(engine::KeyCode::E, hold, std::string(hold ? "hold" : "tap") + " E on '" +
                                               (Blank(screen.prompt) ? std::string("the passenger") : screen.prompt) + "'");
        return in;
    }
    // Nothing to act on here: on its way, by the arrow or looking about.
    settle_ = 0;
    blocked_ = false;
    throwNow_ = false;
    if (match == 1 && !carrying_ && now_ - lastScan_ > 15.0) {
        // At the place the card names, but not at the thing it asks for: look round for it here,
        // then about the cabin.
        lastScan_ = now_;
        scanFrames_ = 60 * 6;
        searchUntil_ = now_ + 6 + 8;
        Say("at '" + screen.prompt + "': looking round for the rest of what the card asks");
    }
    Explore(screen, body, in);
    if (in.lookX != 0 || in.lookY != 0) lastLookX_ = in.lookX, lastLookY_ = in.lookY;
    // A long way to go straight ahead, hands free: it runs.
    const bool run = farAhead_ && !carrying_ && tool_ == engine::KeyCode::Alpha1 && in.vertical > 0.9f;
    if (run != running_) {
        if (run) in.KeyDown(engine::KeyCode::LeftShift);
        else in.KeyUp(engine::KeyCode::LeftShift);
        running_ = run;
    }
    if (blocked_ && aimedAhead_ && !carrying_ && now_ - lastScan_ > 15.0) {
        // Up against where the arrow points and nothing there to use: what the card asks for
        // must be about here.
        lastScan_ = now_;
        scanFrames_ = 60 * 5;
        searchUntil_ = now_ + 5 + 6;
        Say("where the arrow points, nothing the card names: looking round");
        return in;
    }
    if (blocked_ && !(carrying_ && carriedName && aimedAhead_)) {
        frames_ = 0;
        mode_ = Mode::Backoff;
        return in;
    }
    if (blocked_ || (throwNow_ && carriedName)) {
        // Up against where the arrow points, or looking down on it, with what it carries: in
        // it goes.
        promptBefore_ = screen.prompt;
        cardBefore_ = line;
        acted_ = false;
        StartKey(engine::KeyCode::E, false, "throw '" + carried_ + "' where the arrow points");
        return FrameInput{};
    }
    return in;
}

}  // namespace autopilot
