/*
 * Drives tween components inside a real World in fixed frames and checks the transforms, values
 * and callbacks that come out. Tests that issue commands first step the world once, so that active
 * components have started, then command a tween directly or through the Tweens functions, which
 * find tweens by id. They then run the world for a set time and compare the result with
 * linear-ease arithmetic. The last test needs no world and samples the easing curves directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/tween.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

using namespace engine;

namespace {

// At this step 0.5 s is 30 frames. A one-second turn of 90 degrees moves 1.5 degrees a frame, so
// the 0.2 degree tolerance of EXPECT_ANGLE notices a run that is one frame off.
constexpr float kDt = 1.0f / 60.0f;

float Yaw(GameObject* go) { return go->transform().localEulerAngles().y; }
// Angles come back as 0..360; compare them as turns.
#define EXPECT_ANGLE(actual, expected) EXPECT_NEAR(Mathf::DeltaAngle((actual), (expected)), 0.0f, 0.2f)

struct TweenFixture : ::testing::Test {
    World world;
    void SetUp() override { world.MakeCurrent(); }

    // Linear ease keeps the expected value at start + (end - start) * time / duration, and with
    // autoPlay off the tween rests until the test commands it. The start value is read from the
    // object unless a test turns fromCurrent off.
    TweenAnimation* AddTween(GameObject* go, const std::string& id, TweenTarget target, Vector3 to, float duration = 1) {
        auto* t = go->AddComponent<TweenAnimation>();
        t->id = id;
        t->target = target;
        t->to = to;
        t->duration = duration;
        t->ease = Ease::Linear;
        t->autoPlay = false;
        return t;
    }
};

}  // namespace

TEST_F(TweenFixture, PlaysForwardAndBackwardsFromWhereItStands) {
    GameObject* door = world.CreateGameObject("Door");
    TweenAnimation* t = AddTween(door, "Door", TweenTarget::LocalEulerAngles, {0, 90, 0});
    int completes = 0, rewinds = 0;
    t->onComplete.AddListener([&] { ++completes; });
    t->onRewind.AddListener([&] { ++rewinds; });
    world.Step(kDt);

    // The result counts the tweens found under the id, not those that began to move, so it is 1
    // even here.
    EXPECT_EQ(Tweens::PlayBackwards(*door, "Door"), 1);  // at the start already: nothing to do
    EXPECT_FALSE(t->isPlaying());

    EXPECT_EQ(Tweens::PlayForward(*door, "Door"), 1);
    world.RunFor(0.5, kDt);
    EXPECT_ANGLE(Yaw(door), 45.0f);
    EXPECT_TRUE(t->isPlaying());

    // The position is 0.5 when it turns; 0.25 s backwards leaves 0.25, and a quarter of 90 degrees
    // is 22.5.
    Tweens::PlayBackwards(*door, "Door");  // turns round half-way
    world.RunFor(0.25, kDt);
    EXPECT_ANGLE(Yaw(door), 22.5f);
    EXPECT_TRUE(t->isBackwards());
    // Only 0.25 s is left to the start, so the tween must stop there and not run below zero.
    // onRewind fires once in total, which also shows that the first PlayBackwards did not fire it.
    world.RunFor(0.5, kDt);
    EXPECT_ANGLE(Yaw(door), 0.0f);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(rewinds, 1);

    t->PlayForward();
    world.RunFor(1.2, kDt);
    EXPECT_ANGLE(Yaw(door), 90.0f);
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(completes, 1);
    t->PlayForward();  // at the end: nothing more
    world.RunFor(0.5, kDt);
    // Still one: playing forward from the end neither restarts the tween nor raises onComplete
    // again.
    EXPECT_EQ(completes, 1);
    EXPECT_ANGLE(Yaw(door), 90.0f);
}

TEST_F(TweenFixture, StartAngleReadFromTheObjectTurnsTheShortWay) {
    GameObject* door = world.CreateGameObject("Door");
    door->transform().SetLocalEulerAngles({0, -90, 0});  // reads back as 270
    AddTween(door, "Door", TweenTarget::LocalEulerAngles, {0, 0, 0});
    world.Step(kDt);
    Tweens::PlayForward(*door, "Door");
    world.RunFor(0.5, kDt);
    // Going from 270 down to 0 would stand at 135 half-way. The short way goes from 270 up to 360
    // and stands at 315, which is -45.
    EXPECT_ANGLE(Yaw(door), -45.0f);
}

TEST_F(TweenFixture, RestartByIdReachesEveryTweenWithThatIdInTheWorld) {
    // The scale shrinks from 2 to 1 in 0.7 s, so 0.35 s after a restart it is 1.5.
    auto makeTimer = [&](const char* name, const char* id) {
        GameObject* go = world.CreateGameObject(name);
        TweenAnimation* t = AddTween(go, id, TweenTarget::LocalScale, {1, 1, 1}, 0.7f);
        t->fromCurrent = false;
        t->from = {2, 2, 2};
        return t;
    };
    TweenAnimation* ta = makeTimer("TimerText", "CountDownStart");
    TweenAnimation* tb = makeTimer("SecondText", "CountDownStart");
    GameObject* a = &ta->gameObject();
    GameObject* b = &tb->gameObject();
    GameObject* c = &makeTimer("Revert", "CountDownRevert")->gameObject();
    b->SetActive(false);  // never woken yet
    world.Step(kDt);

    // Both are counted, including the one on the inactive object: the search by id does not skip
    // objects that are switched off.
    EXPECT_EQ(Tweens::RestartById("CountDownStart"), 2);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 2.0f);  // restart shows the start value at once
    EXPECT_FLOAT_EQ(c->transform().localScale().x, 1.0f);
    world.RunFor(0.35, kDt);
    EXPECT_NEAR(a->transform().localScale().x, 1.5f, 0.01f);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2.0f);  // switched off: holds

    b->SetActive(true);
    world.RunFor(0.35, kDt);
    // It resumes from the held start value, so it is half-way just when the other timer finishes.
    EXPECT_NEAR(b->transform().localScale().x, 1.5f, 0.02f);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f);

    // The object-level form only touches that object's tweens.
    const float bPosition = tb->position();
    // This object has a tween, but under another id, so nothing matches.
    EXPECT_EQ(Tweens::Restart(*c, "CountDownStart"), 0);
    EXPECT_EQ(Tweens::Restart(*a, "CountDownStart"), 1);
    EXPECT_FLOAT_EQ(ta->position(), 0.0f);
    EXPECT_FLOAT_EQ(tb->position(), bPosition);
    EXPECT_EQ(Tweens::RestartById("Nothing"), 0);
}

TEST_F(TweenFixture, DelayLoopsClocksAndRelativeEnds) {
    GameObject* go = world.CreateGameObject("T");
    float value = -1;
    // The start value keeps its default of zero, so the tween writes 10 * progress into the shared
    // variable and half-way reads 5.
    auto valueTween = [&](float duration) {
        TweenAnimation* t = AddTween(go, "V", TweenTarget::Value, {10, 0, 0}, duration);
        t->fromCurrent = false;
        t->setter = [&value](const Vector3& v) { value = v.x; };
        return t;
    };

    TweenAnimation* delayed = valueTween(1);
    delayed->delay = 0.5f;
    world.Step(kDt);
    delayed->Restart();
    world.RunFor(0.5, kDt);
    EXPECT_NEAR(delayed->position(), 0.0f, 0.02f);
    // One second after the restart, half of it was delay, so the tween itself has run 0.5 s.
    world.RunFor(0.5, kDt);
    EXPECT_NEAR(value, 5.0f, 0.2f);
    // The tweens in this test write to the same variable, so each is destroyed before the next one
    // starts.
    world.Destroy(delayed);

    TweenAnimation* yoyo = valueTween(1);
    yoyo->loops = 2;
    yoyo->loopType = LoopType::Yoyo;
    world.Step(kDt);
    yoyo->Restart();
    world.RunFor(1.5, kDt);
    EXPECT_NEAR(value, 5.0f, 0.2f);  // on the way back
    // 2.1 s in all is past both passes. The second pass ran backwards, so the tween completes at 0
    // and not at 10.
    world.RunFor(0.6, kDt);
    EXPECT_TRUE(yoyo->isComplete());
    EXPECT_FLOAT_EQ(value, 0.0f);
    world.Destroy(yoyo);

    TweenAnimation* endless = valueTween(1);
    endless->loops = -1;
    world.Step(kDt);
    endless->Restart();
    // Two whole passes and half of a third; with endless loops the tween never counts as complete.
    world.RunFor(2.5, kDt);
    EXPECT_FALSE(endless->isComplete());
    EXPECT_NEAR(value, 5.0f, 0.2f);
    world.Destroy(endless);

    // Game time stops at time scale 0; a tween that ignores it goes on.
    GameObject* ui = world.CreateGameObject("Ui");
    TweenAnimation* game = AddTween(ui, "G", TweenTarget::LocalPosition, {0, 1, 0});
    TweenAnimation* real = AddTween(ui, "R", TweenTarget::LocalScale, {3, 3, 3});
    real->isRelative = true;  // end = start (1,1,1) + (3,3,3)
    real->ignoreTimeScale = true;
    world.Step(kDt);
    world.SetTimeScale(0);
    game->PlayForward();
    real->PlayForward();
    // Longer than the one-second duration, so the unscaled tween has reached its end while the
    // scaled one has not left its start.
    world.RunFor(2, kDt);
    EXPECT_FLOAT_EQ(game->position(), 0.0f);
    EXPECT_FLOAT_EQ(ui->transform().localScale().x, 4.0f);
}

TEST_F(TweenFixture, AutoPlayAndAlphaThroughTheInterfaceHook) {
    std::map<GameObject*, float> alpha;
    // The two callbacks read and write alpha for the tween. Returning false says that the object
    // has no alpha here; the write checks the map first, because indexing it would add an entry
    // for an unknown object.
    TweenAnimation::SetAlphaAccess(world, {[&](GameObject& g, float& a) {
                                        auto it = alpha.find(&g);
                                        if (it == alpha.end()) return false;
                                        a = it->second;
                                        return true;
                                    },
                                    [&](GameObject& g, float a) {
                                        if (!alpha.count(&g)) return false;
                                        alpha[&g] = a;
                                        return true;
                                    }});
    GameObject* panel = world.CreateGameObject("Hint");
    alpha[panel] = 1.0f;
    TweenAnimation* t = AddTween(panel, "Open", TweenTarget::Alpha, {0, 0, 0});
    t->autoPlay = true;
    world.RunFor(0.5 + kDt, kDt);  // Start runs in the first frame
    EXPECT_NEAR(alpha[panel], 0.5f, 0.02f);
}

TEST(Easing, CurvesRunFromZeroToOne) {
    // Casting the index to Ease relies on the enumerators running from 0 in the same order as the
    // name table.
    for (int e = 0; e < EnumNames<Ease>::count; ++e) {
        SCOPED_TRACE(EnumNames<Ease>::names[e]);
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0.0f, 1e-5);
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1.0f, 1e-5);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // OutQuad is 1 - (1 - t)^2, so 0.5 gives 0.75; InQuad is t^2 and gives 0.25.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}
