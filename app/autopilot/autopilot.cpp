/*
 * Plays the game through its controls: each call of Next returns one frame of look, move, key and
 * touch input. Choose reads the world and picks a job, Walk follows a route, Aim brings the
 * crosshair onto the target, Tap or Hold works the key, Touch presses a screen button, and Wait
 * leads back to Choose. The modes share target_, key_, route_ and frames_, so whatever starts a
 * job must set these before the mode runs. Ads, dialogs and the shop errand cut in ahead of the
 * task list, and a task that takes too long ends the run with a failure text.
 */
#include "app/autopilot/autopilot.h"

#include "ads/mediation/full_screen_hold.h"
#include "app/autopilot/screen_reader.h"
#include "app/autopilot/stranger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "game/flight/level_manager.h"
#include "game/npc/npc_controller.h"
#include "game/session/game_manager.h"
#include "kit/camera/camera_script.h"
#include "kit/hud/mode.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/inventory/object_placing.h"
#include "kit/items/item_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/player_rig.h"
#include "kit/player/tool_keys.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"

namespace autopilot {

namespace {

constexpr float kRadToDeg = 57.2957795f;
// These limits count calls of Next and take 60 of them as a second: 36 frames are 0.6 s, so they
// stretch or shrink in real time if the game runs at another rate.
constexpr int kGuardFrames = 36;            // the items' shared 0.5 s guard, and a little more
constexpr int kWalkFrames = 60 * 25;        // a route that takes longer than this is blocked
constexpr int kAimFrames = 150;             // turning that never brings the target under the crosshair
constexpr int kHoldFrames = 60 * 20;        // the longest press-and-hold job
constexpr int kTaskFrames = 60 * 120;       // a task not finished in two minutes is out of reach
// Compared with Flat distances, so height does not count towards it.
constexpr float kReach = 1.6f;              // the eye this close to the target: stop and aim
// The human pace: a hand on the look control turns at most about 150 degrees a second when it
// aims (240 while walking) and eases in as the target comes near.
constexpr float kHumanAimLimit = 0.01f;
// Look input for one frame, not degrees. At 60 frames a second, 240 degrees a second is 4 a frame,
// which 0.016 gives when the camera's rotation speed is 250.
constexpr float kHumanWalkLimit = 0.016f;
// The share of the remaining angle asked for each frame: with 10 degrees to go it asks for 2, then
// with 8 to go for 1.6, so the turn slows down as it arrives.
constexpr float kHumanEase = 0.2f;
constexpr double kHumanLookEvery = 6.0;     // game seconds between glances round the boarding cabin

// Distance on the floor plan, without height, so that the eye or the feet can be measured against
// things on the floor or overhead alike.
float Flat(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The middle of the collider's box where there is one, because an object's own position need not
// lie inside the part that the crosshair's ray can hit.
engine::Vector3 Centre(const engine::GameObject& go) {
    if (const auto* c = go.GetComponent<engine::Collider>()) return (c->boundsMin() + c->boundsMax()) * 0.5f;
    return go.transform().position();
}

bool Usable(const engine::GameObject& go) { return go.activeInHierarchy() && !go.IsDestroyPending(); }

// The items the player can use now, each once.
std::vector<Corvale::ItemScript*> LiveItems(engine::World& world) {
    // Raw pointers, gathered afresh for each choice and not kept: an item may be used up or
    // destroyed by the next frame.
    std::vector<Corvale::ItemScript*> out;
    for (const auto& go : world.objects()) {
        if (!go || !Usable(*go)) continue;
        auto* item = go->GetComponent<Corvale::ItemScript>();
        if (item && item->enabled() && !item->isInteracted) out.push_back(item);
    }
    return out;
}

// Free and Any both end in the default, the empty-hand key.
engine::KeyCode ToolKey(Corvale::Hand_Type hand) {
    switch (hand) {
    case Corvale::Hand_Type::Repair: return Corvale::ToolKeys::RepairKey;
    case Corvale::Hand_Type::Build: return Corvale::ToolKeys::BuildKey;
    case Corvale::Hand_Type::Clean: return Corvale::ToolKeys::CleanKey;
    default: return Corvale::ToolKeys::FreeKey;
    }
}

// The first task on the list that is not finished yet.
const Corvale::TaskItem* OpenTask() {
    const Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get();
    if (!tasks) return nullptr;
    const Corvale::TaskItem* first = nullptr;
    for (const Corvale::TaskItem& t : tasks->Tasks) {
        if (t.isDone) continue;
        const Corvale::TaskItemUI* row = tasks->FindRow(t.ID);
        // A task whose row is missing or switched off is not yet offered to the player, so it is
        // passed over.
        if (!row || !row->gameObject().activeInHierarchy()) continue;
        // The lowest ID wins, not the place in the list: with open tasks 5 and 3, in that order, 3
        // is returned. The pointer leads into the manager's own list, so it must not be kept past
        // this frame.
        if (!first || t.ID < first->ID) first = &t;
    }
    return first;
}

// An object under a root that may be switched off (world.Find sees only active objects).
engine::GameObject* FindHidden(engine::World& world, const std::string& root, const std::string& path) {
    // The root itself must be active to be found; from there the path is followed through the
    // transforms, which also reaches children that are switched off.
    engine::GameObject* top = world.Find(root);
    engine::Transform* t = top ? top->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// Null counts as not pressable, so callers can pass the result of a failed lookup straight in.
bool Pressable(const engine::Button* b) {
    return b && b->interactable && b->gameObject().activeInHierarchy();
}

}  // namespace

// The seed is mixed with a constant so that this generator does not start from the same number
// that Stranger is given. Equal seeds still give equal runs.
Autopilot::Autopilot(Pace pace, uint64_t seed) : pace_(pace), rng_(seed ^ 0x9e3779b97f4a7c15ull) {
    if (pace == Pace::Stranger) stranger_ = std::make_unique<Stranger>(seed);
}

// Defaulted here, where Stranger is a complete type, because the unique_ptr must see the whole
// class to delete it.
Autopilot::~Autopilot() = default;

float Autopilot::Uniform(float lo, float hi) {
    // The top 53 bits of the draw fill a double's precision and give a value from 0 up to 1. The
    // standard distributions may turn the same bits into different numbers on different libraries,
    // which would break the replay of a seed. With a draw of 0.5, Uniform(40, 90) gives 65.
    const double u = static_cast<double>(rng_() >> 11) * 0x1.0p-53;  // the same on every library
    return lo + (hi - lo) * static_cast<float>(u);
}

bool Autopilot::HumanPause(engine::World& world) {
    if (!human() || !react_) return false;
    // Cleared before the pause starts: one finished job buys one pause. Left set, Choose would
    // come back here after each wait and never reach the next job.
    react_ = false;
    const FlightManager* flights = FlightManager::Instance.get();
    const double now = world.time().time;
    if (flights && flights->GetCurrentState() == FlightManager::FlightState::Boarding_Started &&
        now - lastLook_ > kHumanLookEvery && Uniform(0, 1) < 0.6f) {
        // A glance at the passengers coming down the aisle: off to one side, a little up or down.
        lastLook_ = now;
        const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
        // Picks a heading 40 to 90 degrees to the left or right of the present one, and a pitch
        // within 10 degrees of level.
        const float side = Uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
        const float yaw = ((look ? look->h : 0) + side * Uniform(40, 90)) / kRadToDeg;
        const float pitch = Uniform(-10, 10) / kRadToDeg;
        // Turns the angles into a point 3 units from the eye, the reverse of what TurnToward
        // computes; a positive pitch looks down, hence the minus on the height. A heading of 60
        // degrees at level pitch gives an offset of about (2.6, 0, 1.5).
        lookAt_ = Eye() + engine::Vector3{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)} * 3.0f;
        engine::Log::Info("Autopilot: a look round at the boarding passengers");
        frames_ = 0;
        mode_ = Mode::Look;
        return true;
    }
    WaitFrames(Frames(0.5f, 1.5f));
    return true;
}

// Starts the aim from where the player stands now. The aim point is chosen here and not when the
// job starts, since what blocks the view depends on the place the walk ended.
void Autopilot::BeginAim() {
    mode_ = Mode::Aim;
    frames_ = 0;
    settled_ = 0;
    PickAimPoint();
    missing_ = false;
    // The crosshair must rest on the target this many frames in a row before the key goes down.
    settleFrames_ = human() ? Frames(0.3f, 0.5f) : 6;
    // One aim in four overshoots at the human pace. Placing is left out. The order of the tests
    // matters to a replay: the random draw is made only when the first two let it through.
    if (!human() || pointJob_ || Uniform(0, 1) >= 0.25f) return;
    // Now and then the hand carries the crosshair past the target, the way it was turning.
    const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
    const engine::Vector3 d = AimPoint() - Eye();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Nearly straight above or below the eye the heading means little, and flat is a divisor
    // further down.
    if (!look || flat < 0.2f) return;
    float dh = std::atan2(d.x, d.z) * kRadToDeg - look->h;
    while (dh > 180) dh -= 360;
    while (dh < -180) dh += 360;
    // The sideways distance that looks 3 to 8 degrees wide at this range, signed by the direction
    // of the turn. For 5 degrees at 2 units it is 0.087 * 2, about 0.17.
    const float past = (dh >= 0 ? 1.0f : -1.0f) * std::tan(Uniform(3, 8) / kRadToDeg) * flat;
    // (d.z, -d.x) / flat is the unit vector to the right of the line of sight: a target straight
    // ahead along z gives (1, 0, 0). A turn to the right therefore ends to the right of the
    // target.
    missBy_ = engine::Vector3{d.z / flat, 0, -d.x / flat} * past + engine::Vector3{0, Uniform(-0.1f, 0.1f) * flat, 0};
    missing_ = true;
}

// The view's position, from which aims and reach are measured; the origin while there is no camera
// script.
engine::Vector3 Autopilot::Eye() const {
    if (const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get()) return look->transform().position();
    return {};
}

engine::Vector3 Autopilot::Feet() const {
    if (const Corvale::HeroPlayerScript* p = Corvale::HeroPlayerScript::Instance.get()) return p->transform().position();
    return {};
}

// Read anew each frame, so the aim follows a target that moves: its centre is taken now and the
// offset found by PickAimPoint rides along. A target that is gone gives the origin, so callers ask
// TargetGone first.
engine::Vector3 Autopilot::AimPoint() const {
    if (pointJob_) return spot_;
    const engine::GameObject* go = target_.get();
    if (!go) return {};
    return Centre(*go) + aimOffset_;
}

// The point of the target the crosshair should rest on: its centre when nothing stands in the
// way from here, else the nearest point of its box that the eye sees (a bin behind a seated
// passenger's head is still reached at its near edge).
void Autopilot::PickAimPoint() {
    // Cleared first, so that each early return below leaves the aim on the centre and not on an
    // offset belonging to an earlier target.
    aimOffset_ = {};
    if (pointJob_) return;
    const engine::GameObject* go = target_.get();
    const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
    const auto* body = go ? go->GetComponent<engine::Collider>() : nullptr;
    if (!body || !player) return;
    const engine::Vector3 lo = body->boundsMin(), hi = body->boundsMax(), mid = (lo + hi) * 0.5f;
    const engine::Vector3 eye = Eye();
    // Casts the player's own ray, with its distance and layers, towards the point. The first thing
    // hit must be the target object itself; a collider on another object, even a child of it,
    // counts as in the way.
    auto sees = [&](engine::Vector3 p) {
        const engine::Vector3 d = p - eye;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Too short a vector cannot be scaled to length one, and a point beyond the player's
        // distance could not be used anyway.
        if (length < 1e-3f || length > player->distance) return false;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(eye, d * (1.0f / length), hit, player->distance, player->LayersToCheck)) return false;
        return &hit.collider->gameObject() == go;
    };
    if (sees(mid)) return;
    float best = 1e9f;
    // Tries 125 points in a 5 by 5 by 5 grid that keeps a tenth of the box away from its faces:
    // along an axis from 0 to 2 they lie at 0.2, 0.6, 1.0, 1.4 and 1.8.
    const float steps[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    for (float fx : steps)
        for (float fy : steps)
            for (float fz : steps) {
                const engine::Vector3 p{lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy, lo.z + (hi.z - lo.z) * fz};
                const engine::Vector3 off = p - mid;
                const float d = off.x * off.x + off.y * off.y + off.z * off.z;
                // Nearness is measured from the box's centre, not from the eye. It is tested
                // before sees, which spares a ray for points that could not win. When no point is
                // seen the offset stays zero and the aim runs into its time limit.
                if (d < best && sees(p)) best = d, aimOffset_ = off;
            }
}

// Tells Walk, Aim and Hold that there is nothing left to act on. For a press-and-hold job this is
// also the sign of success, since an item that has been used counts as gone.
bool Autopilot::TargetGone() const {
    // A placing job has a spot and no object, so a null target_ must not end it.
    if (pointJob_) return false;
    const engine::GameObject* go = target_.get();
    if (!go || !Usable(*go)) return true;
    if (const auto* item = go->GetComponent<Corvale::ItemScript>()) return item->isInteracted || !item->enabled();
    // A passenger with a glass in hand is served, whoever did it.
    if (const auto* npc = go->GetComponent<NPC_Controller>()) return npc->HasGlassInHand();
    return false;
}

// Asks the game what it takes to be under the crosshair instead of working it out from angles, so
// a key is pressed when the player script has picked out this very object.
bool Autopilot::OnTarget() const {
    if (pointJob_) {
        // The hologram follows the crosshair; it may be put down where it fits.
        const Corvale::InventoryManager* inventory = Corvale::InventoryManager::Instance.get();
        const Corvale::ObjectPlacing* placing = inventory ? inventory->currentPlacingScript.get() : nullptr;
        return placing && placing->CanLocate;
    }
    const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
    const engine::GameObject* go = target_.get();
    if (!player || !go) return false;
    if (const auto* item = go->GetComponent<Corvale::ItemScript>()) {
        // A carried box stays "aimed at" while it is held: the throw goes where the crosshair is,
        // so it waits until the bin is within a throw.
        if (player->isHoldingBox && item->itemType == Corvale::ItemType::Bin) return Flat(Eye(), Centre(*go)) < kReach;
        // Compared by object: another item of the same name does not count here. Aim deals with
        // that case by changing the target.
        return player->InteractableObject.get() == item;
    }
    return player->lastObj.get() == go;  // a passenger the crosshair is serving
}

// One frame of look input turning the view toward p; true once the crosshair is on it.
bool Autopilot::TurnToward(engine::Vector3 p, FrameInput& in, float limit) const {
    // Only writes the look input; the view itself moves when the game applies it.
    const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
    if (!look) return false;
    const engine::Vector3 d = p - Eye();
    const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
    // The two loops that follow bring the difference into -180 to 180, so the view turns the short
    // way round. A yaw of -170 against a heading of 170 gives -340, which becomes a turn of 20
    // degrees.
    float dh = yaw - look->h;
    while (dh > 180) dh -= 360;
    while (dh < -180) dh += 360;
    const float dv = pitch - look->v;
    const float gain = human() ? kHumanEase : 1.0f;
    // The caller's limit also tells which pace is meant: Walk passes 0.08, above 0.04, and gets
    // the walking limit, while Hold passes 0.01 and gets the aiming one.
    if (human()) limit = std::min(limit, limit > 0.04f ? kHumanWalkLimit : kHumanAimLimit);
    // Divides by the camera's rotation speed because the camera multiplies the input by it. At a
    // speed of 250, a 90 degree turn with full gain asks for 0.36 and is cut to the limit.
    auto axis = [limit, gain](float degrees, float speed) { return std::clamp(gain * degrees / speed, -limit, limit); };
    in.lookX = axis(dh, look->horizontalRotationSpeed);
    // Pitch counts downwards as positive while the look input counts upwards, hence the minus.
    in.lookY = -axis(dv, look->verticalRotationSpeed);
    // Judges the view as it was before this frame's input, so a true result means the crosshair is
    // already within 0.6 degrees on both axes.
    return std::abs(dh) < 0.6f && std::abs(dv) < 0.6f;
}

void Autopilot::GiveUpJob(const std::string& why) {
    // What the crosshair rests on tells a maintainer what is in the way.
    std::string on = "nothing";
    const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
    if (const engine::Camera* cam = engine::Camera::main(); cam && player) {
        engine::RaycastHit hit;
        // The same distance and layers as the player's own ray, so the object named in the log is
        // the one that the game sees in the way.
        if (engine::Physics::Raycast(cam->transform().position(), cam->transform().forward(), hit, player->distance,
                                     player->LayersToCheck))
            on = hit.collider->gameObject().Path();
    }
    const std::string told = why + " (the crosshair rests on " + on + ")";
    engine::Log::Info("Autopilot: " + what_ + ": " + told);
    // Kept for the failure text of Next, which quotes the last trouble when the task runs out of
    // time.
    lastJob_ = what_ + ": " + told;
    target_ = nullptr;
    react_ = true;
    // The task is not dropped: after the wait Choose may pick the same target again. What ends
    // such a loop is the time limit on the task in Next.
    WaitFrames(30);
}

void Autopilot::StartJob(engine::World& world, engine::GameObject& target, const std::string& what) {
    pointJob_ = false;
    target_ = &target;
    what_ = what;
    frames_ = 0;
    settled_ = 0;
    stuck_ = 0;
    route_.clear();
    corner_ = 0;
    // Lets Walk stop short of the route's end as soon as the target is in reach.
    walkToEnd_ = false;
    act_ = Act::Tap;
    key_ = Corvale::HeroPlayerScript::InteractKey();
    if (const auto* item = target.GetComponent<Corvale::ItemScript>(); item && item->IsPressAndHold()) act_ = Act::Hold;

    const engine::Vector3 at = Centre(target);
    // Right under or over the target at the height of the feet; the nav mesh then moves it to the
    // nearest place where one can stand.
    engine::Vector3 stand{at.x, Feet().y, at.z};
    if (target.GetComponent<NPC_Controller>()) stand = {0, Feet().y, at.z - 0.9f};  // the aisle, in front of the row
    // Walk measures its distance through AimPoint, so an offset left from the last target must not
    // shift it.
    aimOffset_ = {};
    // Near enough already: aim from here. The height check keeps out a target that is close on the
    // floor plan but two units or more above or below the eye.
    if (Flat(Eye(), at) < kReach && std::abs(Eye().y - at.y) < 2.0f) {
        BeginAim();
        return;
    }
    engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(world);
    engine::Vector3 goal;
    if (nav.SamplePosition(stand, 2.5f, goal) && nav.CalculatePath(Feet(), goal, route_) && !route_.empty()) {
        mode_ = Mode::Walk;
    } else {
        // Without a path the walk heads straight for the spot. The route must not stay empty,
        // since its last corner is read just below and again in Walk.
        route_ = {stand};
        mode_ = Mode::Walk;
    }
    // The starting value for Walk's check of progress, which is made every 60 frames.
    lastDistance_ = Flat(Feet(), route_.back());
}

// A job with a point on the floor in place of an object: walk to stand, aim at spot, and click
// once the hologram fits there.
void Autopilot::StartPlacing(engine::World& world, engine::Vector3 stand, engine::Vector3 spot) {
    pointJob_ = true;
    spot_ = spot;
    target_ = nullptr;
    what_ = "place the decoration";
    frames_ = settled_ = stuck_ = 0;
    corner_ = 0;
    // The place is chosen for its view of the spot, so the walk has to go to the end even when the
    // spot comes into reach earlier.
    walkToEnd_ = true;
    aimOffset_ = {};
    act_ = Act::Tap;
    key_ = engine::KeyCode::Mouse0;
    route_.clear();
    engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(world);
    engine::Vector3 goal;
    // Searches closer round the place than StartJob does, 1 unit against 2.5, because the
    // decoration is to be set down from about this very place.
    if (!nav.SamplePosition(stand, 1.0f, goal) || !nav.CalculatePath(Feet(), goal, route_) || route_.empty()) route_ = {stand};
    lastDistance_ = Flat(Feet(), route_.back());
    mode_ = Mode::Walk;
}

// Sets up at most one action a call and returns true if it did; errand_ remembers the step between
// calls. False lets Choose go on with the task list, so the errand waits without holding up the
// flight.
bool Autopilot::ShopErrand(engine::World& world) {
    Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get();
    Corvale::InventoryManager* inventory = Corvale::InventoryManager::Instance.get();
    engine::GameObject* seller = world.Find("Seller");
    engine::GameObject* shop = FindHidden(world, "HUDPanels", "ShopPanel");
    if (!profile || !inventory || !seller || !shop) return false;
    Corvale::EquipmentScript* row = inventory->FindRow("Potted Palm");
    engine::GameObject* use = row ? row->gameObject().transform().Find("Use") ? &row->gameObject().transform().Find("Use")->gameObject() : nullptr : nullptr;
    // The same row button serves two steps: in the seller's list it buys the palm, and in the
    // inventory it takes it out.
    auto* useButton = use ? use->GetComponent<engine::Button>() : nullptr;
    const Corvale::Mode mode = profile->CurrentMode;
    if (errand_ == Errand::None) {
        // Too little money leaves the errand unstarted, so it is asked again at a later choice.
        if (profile->playerValues.Money < 60) return false;  // the palm's price
        errand_ = Errand::Meet;
    }
    // Counts the actions of all steps together, so steps that keep failing cannot eat up the
    // flight's time.
    if (errandTries_ > 40) {  // every step has had its chances: go on with the flight
        engine::Log::Info("Autopilot: the shop errand did not get through; on with the tasks");
        errand_ = Errand::Done;
        // Ending in the shop or in placing mode would leave the player in it, so Escape is tapped
        // before the tasks go on.
        if (mode == Corvale::Mode::InInventoryLocating || mode == Corvale::Mode::InSellerList) {
            key_ = engine::KeyCode::Escape;
            frames_ = 0;
            mode_ = Mode::Tap;
            return true;
        }
        return false;
    }
    switch (errand_) {
    case Errand::Meet:
        if (mode == Corvale::Mode::InSellerList && shop->activeInHierarchy()) {
            errand_ = Errand::Buy;
            // The shop is open, so the call repeats itself to handle the Buy step in this same
            // frame. It goes one level deep, because errand_ is no longer Meet.
            return ShopErrand(world);
        }
        StartJob(world, *seller, "shop: talk to " + seller->name());
        // Counts the try and returns true in one go; the count only grows, so the comparison
        // holds.
        return ++errandTries_ > 0;
    case Errand::Buy:
        if (Pressable(useButton)) {
            StartTouch(*useButton, "shop: buy the Potted Palm");
            errand_ = Errand::Close;
            return ++errandTries_ > 0;
        }
        return false;
    case Errand::Close: {
        engine::Transform* close = shop->transform().Find("Close");
        auto* button = close ? close->gameObject().GetComponent<engine::Button>() : nullptr;
        if (shop->activeInHierarchy() && Pressable(button)) {
            StartTouch(*button, "shop: close the shop");
            errand_ = Errand::Place;
            return ++errandTries_ > 0;
        }
        // The shop is closed or its button cannot be pressed: nothing to touch, so go to the next
        // step and let the task list have this frame.
        errand_ = Errand::Place;
        return false;
    }
    case Errand::Place: {
        // With the cabin boarded and the aisle clear, the hammer opens the inventory.
        const BoardingManager* boarding = BoardingManager::Instance.get();
        // The zero test is needed: before any passenger is counted, 0 seated of 0 would pass for a
        // full cabin. Until all are seated the errand stands back.
        if (!boarding || boarding->totalNPCs == 0 || boarding->seatedNPCs < boarding->totalNPCs) return false;
        if (mode == Corvale::Mode::InInventoryLocating) {
            // Into the shop area's far corner, out of the way to the rear door; the spot is
            // taken from where the area lies in the cabin.
            const engine::GameObject* area = world.Find("ShopArea");
            // With the area at z 3.7 the player stands at z 3.0 and the palm goes to z 3.6,
            // against the side at x -1.45.
            const float z = area ? area->transform().position().z : 3.7f;
            StartPlacing(world, {-0.3f, Feet().y, z - 0.7f}, {-1.45f, 0.0f, z - 0.1f});
            // Done before the walk begins, so placing is tried once, whatever comes of it.
            errand_ = Errand::Done;
            return ++errandTries_ > 0;
        }
        // From here on the controls are tried from the last one needed back to the first: the row,
        // the hammer, then the button that opens the tool panel. Each call presses the furthest
        // one that is on screen, and the next call finds what that opened.
        if (shop->activeInHierarchy() && Pressable(useButton)) {
            StartTouch(*useButton, "shop: take the Potted Palm out of the inventory");
            return ++errandTries_ > 0;
        }
        engine::GameObject* build = FindHidden(world, "HUDPanels", "Tools/Panel/Build");
        auto* buildButton = build ? build->GetComponent<engine::Button>() : nullptr;
        if (Pressable(buildButton)) {
            StartTouch(*buildButton, "shop: pick the hammer on the tool panel");
            return ++errandTries_ > 0;
        }
        engine::GameObject* opener = world.Find("HUDPanels/ToolsButton");
        auto* open = opener ? opener->GetComponent<engine::Button>() : nullptr;
        if (Pressable(open)) {
            StartTouch(*open, "shop: open the tool panel");
            return ++errandTries_ > 0;
        }
        return false;
    }
    default:
        return false;
    }
}

bool Autopilot::AnswerDialog(engine::World& world, FrameInput& in) {
    // A full-screen ad is the ad errand's to close.
    if (FullScreenHold::Of(world).active() || !ScreenReader::DialogShown(world)) return false;
    const ScreenView screen = ScreenReader::Read(world);
    const ScreenButton* answer = screen.DismissButton();
    // Without a button that dismisses it the dialog is left alone, and the current mode goes on.
    if (!answer) return false;
    // Named by its first line, the title.
    const std::string asked = screen.dialogTexts.empty() ? std::string() : "'" + screen.dialogTexts.front() + "'";
    // The mode is about to change to Touch, so the release in Hold would not be reached and the
    // key would stay down.
    if (mode_ == Mode::Hold) in.KeyUp(key_);
    target_ = nullptr;
    pointJob_ = false;
    // The second touch of an interrupted tool choice must not follow the answer to the dialog.
    thenTouch_.clear();
    what_ = "answer the dialog " + (asked.empty() ? std::string("on screen") : asked) + " with " + answer->label;
    engine::Log::Info("Autopilot: " + what_);
    frames_ = 0;
    mode_ = Mode::Touch;
    touchAt_ = answer->Centre();
    return true;
}

void Autopilot::StartTouch(engine::Button& button, const std::string& what) {
    what_ = what;
    frames_ = 0;
    mode_ = Mode::Touch;
    // The touch goes to the middle of the button's rectangle as it is now and does not follow it
    // later: a rectangle at 100, 40 of size 200 by 60 gives 200, 70. Without a RectTransform the
    // point is 0, 0.
    const engine::Rect r = button.gameObject().GetComponent<engine::RectTransform>()
                               ? button.gameObject().GetComponent<engine::RectTransform>()->GetScreenRect()
                               : engine::Rect{};
    touchAt_ = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Goes through the claims on the player in order of weight and returns at the first that applies:
// ads, the menu, the end of the flight, a new task to read, the shop, and last the open task. Each
// way out has set a new mode or a wait.
void Autopilot::Choose(engine::World& world) {
    switch (ads_.Next(world)) {
    case AdErrand::Step::Touch: StartTouch(*ads_.button(), ads_.what()); return;
    case AdErrand::Step::Wait: WaitFrames(10); return;
    case AdErrand::Step::None: break;
    }
    Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
    const FlightManager* flights = FlightManager::Instance.get();
    if (!player || !flights) {
        // The front end: the menu's play button leads into the cabin.
        engine::GameObject* play = world.Find("MenuCanvas/PlayButton");
        auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
        if (Pressable(button)) {
            StartTouch(*button, "press Play in the menu");
            return;
        }
        WaitFrames(10);
        return;
    }
    // The flight is over: on to the next one.
    if (flights->GetCurrentState() == FlightManager::FlightState::Landed) {
        if (LevelManager* level = LevelManager::Instance.get(); level && Pressable(level->nextButton.get())) {
            StartTouch(*level->nextButton, "press the next button");
            return;
        }
        WaitFrames(10);
        return;
    }

    const Corvale::TaskItem* task = OpenTask();
    if (task && task->ID != lastTask_) {
        lastTask_ = task->ID;
        // The time limit in Next is for one task, so a new ID starts it afresh.
        taskStuckFrames_ = 0;
        lastJob_.clear();
        if (human()) {
            // A new row on the task list: read it first.
            int words = 0;
            for (const std::string* text : {&task->Title, &task->Description}) {
                bool inWord = false;
                for (char c : *text) {
                    const bool space = c == ' ' || c == '\t' || c == '\n';
                    if (!space && !inWord) ++words;
                    inWord = !space;
                }
            }
            // A quarter of a second for each word and one second more, at 60 frames a second: 12
            // words give 4 s, or 240 frames; the 0.5 rounds to the nearest. The ID is already
            // noted, so the next choice goes past this block.
            WaitFrames(static_cast<int>((0.25f * static_cast<float>(words) + 1.0f) * 60.0f + 0.5f));
            return;
        }
    }
    // The shop errand fits in between the first tasks, once the first rewards are paid.
    if (errand_ != Errand::Done && (errand_ != Errand::None || (task && task->ID >= 2)) && ShopErrand(world)) return;
    if (!task) {
        // Zero switches off the time limit in Next while there is nothing to do, and makes the
        // next task count as new even if its ID is the same as before.
        lastTask_ = 0;
        WaitFrames(10);
        return;
    }
    const std::string title = "task " + std::to_string(task->ID) + " (" + task->Title + ")";

    if (task->ObjectiveName == "TakeOff") {
        GameManager* session = GameManager::Instance.get();
        if (session && Pressable(session->takeOff.get())) {
            StartTouch(*session->takeOff, title + ": press the take-off button");
            return;
        }
        // Not a failure yet: it looks again after the wait, and the text is used if the time runs
        // out.
        lastJob_ = title + ": the take-off button stays locked";
        WaitFrames(10);
        return;
    }

    std::vector<Corvale::ItemScript*> items = LiveItems(world);
    // The closest usable item by floor distance from the feet that passes the given test, or null
    // when none does.
    auto nearest = [&](auto&& accept) -> engine::GameObject* {
        engine::GameObject* best = nullptr;
        float bestDistance = 1e9f;
        for (Corvale::ItemScript* item : items) {
            if (!accept(*item)) continue;
            const float d = Flat(Feet(), Centre(item->gameObject()));
            if (d < bestDistance) bestDistance = d, best = &item->gameObject();
        }
        return best;
    };

    if (task->ObjectiveName == "ServeCoffeeToPassengers") {
        if (!player->isHoldingTray) {
            if (engine::GameObject* tray = nearest([](const Corvale::ItemScript& i) { return i.Name == "Tray"; })) {
                StartJob(world, *tray, title + ": take the tray");
                return;
            }
            lastJob_ = title + ": no tray to take";
            WaitFrames(10);
            return;
        }
        // Aisle seats first: a served passenger no longer stands in the crosshair's way.
        const BoardingManager* boarding = BoardingManager::Instance.get();
        const engine::Layer served = engine::LayerMask::NameToLayer("ServedNPC");
        NPC_Controller* next = nullptr;
        auto order = [&](const NPC_Controller& n) {
            const engine::Vector3 p = n.transform().position();
            // The distance from the aisle weighs a hundredfold, so it decides first and the walk
            // breaks near ties: a seat 0.5 off the aisle and 8 away scores 58, one 1.0 off and 1
            // away scores 101.
            return std::abs(p.x) * 100 + Flat(Feet(), p);
        };
        if (boarding)
            for (const auto& ref : boarding->seatedNPCsList) {
                NPC_Controller* npc = ref.get();
                if (!npc || !Usable(npc->gameObject()) || npc->HasGlassInHand() || npc->gameObject().layer() == served)
                    continue;
                // Strictly less, so of two equal passengers the one earlier in the list stays.
                if (!next || order(*npc) < order(*next)) next = npc;
            }
        if (next) {
            const engine::Transform* seat = next->transform().parent();
            // Climbs past the anchor to name the seat. With one parent that parent is named, and
            // with none the passenger.
            if (seat && seat->parent()) seat = seat->parent();  // Seat/Anchor/Passenger
            StartJob(world, next->gameObject(),
                     title + ": serve the passenger in " + (seat ? seat->gameObject().name() : next->gameObject().name()));
            return;
        }
        lastJob_ = title + ": nobody left to serve";
        WaitFrames(10);
        return;
    }

    // The items the task's word names; else the item at the task's marker.
    engine::GameObject* target = nearest([&](const Corvale::ItemScript& i) { return i.Name == task->ObjectiveName; });
    if (!target && !task->MarkerName.empty()) {
        if (engine::GameObject* marker = world.Find(task->MarkerName)) {
            const engine::Vector3 m = Centre(*marker);
            // The item closest to the marker wins, but only within 1.5 units in all three
            // directions together, so a marker with nothing near it does not send the player to
            // some far item.
            float best = 1.5f;
            for (Corvale::ItemScript* item : items) {
                const engine::Vector3 c = Centre(item->gameObject());
                const float d = std::sqrt((c - m).x * (c - m).x + (c - m).y * (c - m).y + (c - m).z * (c - m).z);
                if (d < best) best = d, target = &item->gameObject();
            }
        }
    }
    if (!target) {
        lastJob_ = title + ": nothing in the cabin answers to '" + task->ObjectiveName + "'";
        WaitFrames(10);
        return;
    }
    auto* item = target->GetComponent<Corvale::ItemScript>();
    if (!item) {
        WaitFrames(10);
        return;
    }
    // A bin takes what is carried to it: fetch the box first.
    if (item->itemType == Corvale::ItemType::Bin && !player->isHoldingBox) {
        // With the box in hand the next choice comes back to this bin and throws. If there is no
        // box to fetch, the bin itself is tried.
        if (engine::GameObject* box = nearest([](const Corvale::ItemScript& i) { return i.itemType == Corvale::ItemType::Box; })) {
            StartJob(world, *box, title + ": pick up " + box->name());
            return;
        }
    }
    // The right tool in the hands: from the HUD's tool panel (the tools button, then the tool),
    // or from its number key. The panel's build choice goes on into the shop and keeps the player
    // still, so the hammer comes from its key.
    if (item->NeededHandType != Corvale::Hand_Type::Any && item->NeededHandType != Corvale::PlayerRig::CurrentHand()) {
        // The build tool falls through to null, which sends it to its key below.
        const char* panelButton = item->NeededHandType == Corvale::Hand_Type::Clean    ? "HUDPanels/Tools/Panel/Clean"
                                  : item->NeededHandType == Corvale::Hand_Type::Repair ? "HUDPanels/Tools/Panel/Fix"
                                  : item->NeededHandType == Corvale::Hand_Type::Free   ? "HUDPanels/Tools/Panel/Free"
                                                                                       : nullptr;
        engine::GameObject* opener = world.Find("HUDPanels/ToolsButton");
        auto* open = opener ? opener->GetComponent<engine::Button>() : nullptr;
        // The order of the tests matters: a try is counted only when the panel way is open at all.
        // After two tries for the panel the tool is taken by its key.
        if (panelButton && Pressable(open) && ++toolTries_ <= 2) {
            StartTouch(*open, title + ": open the tool panel for the " + engine::EnumName(item->NeededHandType) + " tool");
            // The tool's button may not be there until the panel opens, so its path is kept and
            // looked up by Touch after the first press.
            thenTouch_ = panelButton;
            return;
        }
        what_ = title + ": take the " + engine::EnumName(item->NeededHandType) + " tool";
        engine::Log::Info("Autopilot: " + what_);
        key_ = ToolKey(item->NeededHandType);
        // Tap just presses key_ and does not look at a target, so none is needed for a tool key.
        target_ = nullptr;
        frames_ = 0;
        mode_ = Mode::Tap;
        return;
    }
    // The right tool is in hand, so the next change of tool gets its two panel tries again.
    toolTries_ = 0;
    const bool throwing = item->itemType == Corvale::ItemType::Bin && player->isHoldingBox;
    StartJob(world, *target, title + (throwing ? ": throw into " : ": use ") + target->name());
}

FrameInput Autopilot::Next(engine::World& world) {
    if (stranger_) {
        FrameInput played = stranger_->Next(world);
        failure_ = stranger_->failure();
        return played;
    }
    FrameInput in;
    // Once failed, the autopilot lets go of the controls and returns empty input from then on.
    if (!failure_.empty()) return in;
    // 7200 frames on one task, or 14400 at the human pace. Choose resets the count at each new
    // task.
    if (++taskStuckFrames_ > (human() ? 2 * kTaskFrames : kTaskFrames) && lastTask_ != 0) {
        failure_ = "task " + std::to_string(lastTask_) + " could not be finished through the controls" +
                   (lastJob_.empty() ? std::string() : " (" + lastJob_ + ")");
        engine::Log::Info("Autopilot: gave up: " + failure_);
        // A key held down by the current job must be let go, as no later frame will do it.
        if (mode_ == Mode::Hold) in.KeyUp(key_);
        return in;
    }
    // Counts the frames in the current mode. Whoever enters a mode sets it to 0, so the mode's
    // first frame sees 1, which Tap and Touch rely on for their press.
    ++frames_;
    // A dialog over the game takes every touch: a player answers it first, as it asks.
    if (mode_ != Mode::Touch && ++dialogCheck_ >= 15) {
        dialogCheck_ = 0;
        // Returns at once so that this frame carries no more than a key release; the touch itself
        // starts on the next one.
        if (AnswerDialog(world, in)) return in;
    }
    switch (mode_) {
    case Mode::Wait:
        if (--wait_ <= 0) mode_ = Mode::Choose;
        break;
    case Mode::Look:
        // The frame limit, 4 s, ends a glance at a point that the view cannot turn to.
        if (TurnToward(lookAt_, in) || frames_ > 240) WaitFrames(Frames(0.5f, 1.2f));
        break;
    case Mode::Choose: {
        if (HumanPause(world)) break;
        const std::string before = what_;
        Choose(world);
        // Logged when the text changes, so trying the same job over and over does not fill the
        // log.
        if (mode_ != Mode::Wait && mode_ != Mode::Choose && what_ != before) engine::Log::Info("Autopilot: " + what_);
        break;
    }
    case Mode::Walk: {
        if (TargetGone()) {
            mode_ = Mode::Choose;
            break;
        }
        const engine::Vector3 feet = Feet();
        while (corner_ < route_.size() && Flat(feet, route_[corner_]) < 0.3f) ++corner_;
        const engine::Vector3 at = AimPoint();
        // Already under the crosshair and in reach (a door seen past what holds the player up).
        const bool aimed = !pointJob_ && frames_ > 30 && OnTarget();
        // Being near is not enough while corners remain: the target may be round a bend, so the
        // last leg must have begun.
        const bool close = aimed || (!walkToEnd_ && Flat(Eye(), at) < kReach && corner_ + 1 >= route_.size());
        if (corner_ >= route_.size() || close) {
            BeginAim();
            break;
        }
        if (frames_ > kWalkFrames) {
            GiveUpJob("the route is blocked");
            break;
        }
        const engine::Vector3 corner = route_[corner_];
        // Looks at the corner at eye height, which keeps the view level while walking.
        TurnToward({corner.x, Eye().y, corner.z}, in, 0.08f);
        const Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
        const float yaw = std::atan2(corner.x - feet.x, corner.z - feet.z) * kRadToDeg;
        float dh = look ? yaw - look->h : 0;
        while (dh > 180) dh -= 360;
        while (dh < -180) dh += 360;
        // Walks forward once the view is within 35 degrees of the way and turns on the spot until
        // then; otherwise a sharp corner would be cut into the seats.
        in.vertical = std::abs(dh) < 35 ? 1.0f : 0.0f;
        // Held up (a passenger in the aisle): step aside a little, then plan again.
        if (frames_ % 60 == 0) {
            const float d = Flat(feet, route_.back());
            // Less than 0.1 nearer to the end in 60 frames counts as held up: from 4.0 to 3.95
            // does, from 4.0 to 3.5 does not.
            if (lastDistance_ - d < 0.1f) {
                // Counts through the whole job, since progress in between does not clear it; the
                // seventh hold-up ends the job.
                if (++stuck_ > 6) {
                    GiveUpJob("held up on the way");
                    break;
                }
                // One frame of side step, to the right on odd counts and to the left on even ones,
                // so that the second tries the other way.
                in.horizontal = (stuck_ % 2) ? 1.0f : -1.0f;
                engine::Vector3 goal;
                std::vector<engine::Vector3> again;
                engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(world);
                // The new path goes into a separate list, so a failed search leaves the old route
                // in use.
                if (nav.SamplePosition(route_.back(), 1.0f, goal) && nav.CalculatePath(feet, goal, again) && !again.empty()) {
                    route_ = std::move(again);
                    corner_ = 0;
                }
            }
            lastDistance_ = d;
        }
        break;
    }
    case Mode::Aim: {
        if (TargetGone()) {
            mode_ = Mode::Choose;
            break;
        }
        // Another item of the same name under the crosshair (crumbs in a row) does as well.
        if (const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get(); player && !pointJob_) {
            const Corvale::ItemScript* aimed = player->InteractableObject.get();
            const auto* wanted = target_ ? target_->GetComponent<Corvale::ItemScript>() : nullptr;
            // The way of pressing must match too, because act_ was chosen for the first item and
            // is not worked out again here.
            if (aimed && wanted && aimed != wanted && aimed->Name == wanted->Name && !aimed->isInteracted &&
                aimed->IsPressAndHold() == wanted->IsPressAndHold()) {
                target_ = &const_cast<Corvale::ItemScript*>(aimed)->gameObject();
                // The new item has its own box, so the old offset would point beside it.
                PickAimPoint();
            }
        }
        if (missing_) {
            // Past the target: once there (or as far as the view turns), back onto it.
            if (TurnToward(AimPoint() + missBy_, in) || frames_ > 45) missing_ = false;
            break;
        }
        const bool lined = TurnToward(AimPoint(), in);
        // A single frame off the target starts the count again.
        settled_ = lined ? settled_ + 1 : 0;
        // After 90 frames, or 180 at the human pace, being on target is enough without resting
        // there; a target that keeps moving might not let the view settle.
        if (OnTarget() && (settled_ >= settleFrames_ || frames_ > (human() ? 180 : 90))) {
            // No turning in the frame that decides to press, or the crosshair could slide off
            // again.
            in.lookX = in.lookY = 0;
            frames_ = 0;
            if (act_ == Act::Hold) {
                // The key goes down once here and stays down until Hold sends the release. A tap
                // presses on its own first frame instead.
                in.KeyDown(key_);
                mode_ = Mode::Hold;
            } else {
                mode_ = Mode::Tap;
            }
            break;
        }
        if (frames_ > (human() ? 2 * kAimFrames : kAimFrames)) {
            // Two new approaches before giving up. The line after next works from the aim point,
            // so the walk is planned round the target as it is now.
            if (++attempts_ <= 2) {
                // Closer, and from where the target stands.
                const engine::Vector3 at = AimPoint();
                engine::Vector3 goal;
                engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(world);
                route_.clear();
                // First a step back to see it from further off, then from where it stands.
                engine::Vector3 stand{at.x, Feet().y, at.z};
                const float off = Flat(Feet(), at);
                // Scales the line from the target to the feet to a length of 1.3: from 0.65 away
                // the factor is 2, so the player backs off along the same line. The lower bound
                // keeps the division away from zero.
                if (attempts_ == 1 && off > 0.05f && off < 1.2f)
                    stand = {at.x + (Feet().x - at.x) * (1.3f / off), Feet().y, at.z + (Feet().z - at.z) * (1.3f / off)};
                if (nav.SamplePosition(stand, 2.5f, goal)) nav.CalculatePath(Feet(), goal, route_);
                if (route_.empty()) route_ = {stand};
                corner_ = 0;
                frames_ = 0;
                // Without this Walk would find the target in reach at once and go back to aiming
                // from the same place.
                walkToEnd_ = true;
                mode_ = Mode::Walk;
                break;
            }
            attempts_ = 0;
            GiveUpJob("never under the crosshair");
        }
        break;
    }
    case Mode::Tap:
        if (frames_ == 1) {
            in.KeyDown(key_);
            // Frames from the press to the release: the key goes up on the next frame, or after a
            // human key press of about a tenth of a second.
            tapFrames_ = human() ? Frames(0.08f, 0.15f) + 1 : 2;
        } else if (frames_ >= tapFrames_) {
            in.KeyUp(key_);
            attempts_ = 0;
            target_ = nullptr;
            pointJob_ = false;
            react_ = true;
            // The items ignore presses for a short time after one, so the next job must not start
            // before that has passed.
            WaitFrames(kGuardFrames);
        }
        break;
    case Mode::Hold: {
        const bool gone = TargetGone();
        // Keeps correcting the view while the key is down, since the target may move and losing it
        // ends the hold.
        if (!gone) TurnToward(AimPoint(), in, 0.01f);
        // Ends when the item is done, when the crosshair has lost it, or after 20 s. The first is
        // the wanted end; the log line below marks the others.
        if (gone || !OnTarget() || frames_ > kHoldFrames) {
            in.KeyUp(key_);
            if (!gone) engine::Log::Info("Autopilot: " + what_ + ": let go before the job was done");
            attempts_ = 0;
            target_ = nullptr;
            react_ = true;
            WaitFrames(kGuardFrames);
        }
        break;
    }
    case Mode::Touch:
        if (frames_ == 1) {
            // Press on the first frame and release on the second, as separate inputs; the frames
            // up to the twelfth give the screen time to react.
            in.TouchDown(0, touchAt_);
        } else if (frames_ == 2) {
            in.TouchUp(0);
        } else if (frames_ >= 12) {
            // A panel the touch opened: its button next.
            engine::GameObject* next = thenTouch_.empty() ? nullptr : world.Find(thenTouch_);
            auto* button = next ? next->GetComponent<engine::Button>() : nullptr;
            // Cleared before the second touch starts, so a press leads to one follow-up at most.
            thenTouch_.clear();
            if (Pressable(button)) {
                StartTouch(*button, what_ + ", pick " + next->name());
                // Logged here because Choose logs only the jobs that it starts itself.
                engine::Log::Info("Autopilot: " + what_);
            } else {
                react_ = true;
                // Nothing more to press, or the panel did not open; Choose looks at the screen
                // again after the wait.
                WaitFrames(kGuardFrames);
            }
        }
        break;
    }
    return in;
}

}  // namespace autopilot
