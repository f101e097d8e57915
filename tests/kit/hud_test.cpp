// The HUD: money popup, pause, escape and tab by mode, the tool panel, the speech box, the
// minimap zoom and the task arrow's placement on and off screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/ui/gui.h"
#include "hud_world.h"
#include "kit/hud/minimap.h"
#include "kit/player/player_rig.h"

namespace kittest {
namespace {

using Corvale::Mode;
using engine::KeyCode;

// Sends keys, button calls and game time into the HUD and reads back its texts, panels, mode,
// clock and arrow placement. Pause flag, mode, frozen player, free pointer and time scale are
// separate states that do not always change together, so the tests check them side by side in each
// situation. The speech and blink tests depend on exact game time. The last group works on numbers
// alone: it places a target before a camera and compares the arrow's pose with points worked out
// for an 800 x 600 screen.
class HudTest : public HudWorld {
protected:
    void SetUp() override {
        BuildHud();
        Open();
    }
};

TEST_F(HudTest, MoneyPopupShowsSignedAmountInItsColour) {
    engine::Text* text = hud->Text_SpendGetNotification.get();
    hud->Show_SpendGet(50);
    // A gain gets an explicit plus sign; the minus of a loss comes with the number.
    EXPECT_EQ(text->text, "+50");
    EXPECT_EQ(text->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(popupAnim->isPlaying());

    hud->Show_SpendGet(-30);
    EXPECT_EQ(text->text, "-30");
    EXPECT_EQ(text->color, (engine::Color{1, 0, 0, 1}));

    // Zero only replays the popup: text, colour and visibility stay.
    popup->SetActive(false);
    // Popup and animation are put out of their shown state first, so the check below can tell
    // whether a zero amount brings the popup back.
    popupAnim->Stop();
    hud->Show_SpendGet(0);
    EXPECT_EQ(text->text, "-30");
    EXPECT_EQ(text->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(HudTest, MoneyPopupFadesOutAndHides) {
    engine::Text* text = hud->Text_SpendGetNotification.get();
    hud->Show_SpendGet(10);
    w.RunFor(hud->noticeShowSeconds - 0.1);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FLOAT_EQ(text->color.a, 1);
    w.RunFor(0.1 + hud->noticeFadeSeconds / 2);
    EXPECT_LT(text->color.a, 0.75f);
    EXPECT_GT(text->color.a, 0.25f);
    // A second payout while fading shows in full and starts its own time.
    hud->Show_SpendGet(15);
    w.RunFor(hud->noticeShowSeconds - 0.1);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FLOAT_EQ(text->color.a, 1);
    w.RunFor(0.2 + hud->noticeFadeSeconds);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(text->text, "+15");
}

TEST_F(HudTest, InfoTextKeepsTheObjectNameAndShowsItReadably) {
    engine::Text* info = Make<engine::Text>("Info", &hud->transform());
    engine::GameObject* plate = w.CreateGameObject("Plate", &hud->transform());
    plate->SetActive(false);
    hud->Text_Info = info;
    hud->infoPlate = plate;
    // An entry maps an object name to the text shown for it. The second has no equals sign and
    // must not disturb the names below.
    hud->shownNames = {"Seller=Purser Vale", "Broken entry"};

    struct Case {
        const char* name;
        const char* shown;
    };
    // A new word starts at a capital and is put in lower case, and trailing digits go:
    // "OverheadBin2" becomes "Overhead bin". Names with spaces stay as they are, a run of capitals
    // such as TV holds together, and "12" is kept because nothing would be left of it. The listed
    // name must match in full, so "SellerDesk" is not turned into the purser.
    for (const Case& c : {Case{"SupplyDrawer", "Supply drawer"}, Case{"OverheadBin2", "Overhead bin"},
                          Case{"TrayOnCart", "Tray on cart"}, Case{"Seller", "Purser Vale"},
                          Case{"SellerDesk", "Seller desk"}, Case{"Plastic Barrel Trash", "Plastic Barrel Trash"},
                          Case{"TVScreen", "TV screen"}, Case{"Window", "Window"}, Case{"Row12", "Row"}, Case{"12", "12"}}) {
        hud->SetText(c.name);
        EXPECT_EQ(hud->InfoText(), c.name);  // the name the player's aim reported stays as it was
        EXPECT_EQ(info->text, c.shown) << c.name;
        EXPECT_TRUE(plate->activeSelf()) << c.name;
    }

    // Aiming at nothing leaves a single space and takes the plate away.
    hud->SetText(" ");
    EXPECT_EQ(info->text, " ");
    EXPECT_FALSE(plate->activeSelf());
}

TEST_F(HudTest, EscapePausesAndResumesInFreeMode) {
    Key(KeyCode::Escape);
    EXPECT_TRUE(hud->isPaused);
    // The time scale is what stops the game clock; the flag alone does not, as the shop test
    // shows.
    EXPECT_EQ(w.timeScale(), 0);
    EXPECT_FALSE(PanelShown(hud->Panel_GameUI));
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(PointerFree());

    Key(KeyCode::Escape);
    EXPECT_FALSE(hud->isPaused);
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_TRUE(PanelShown(hud->Panel_GameUI));
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(input().lockState(), engine::CursorLockMode::Locked);
}

TEST_F(HudTest, EscapeClosesTheShopInsteadOfPausing) {
    hud->Show_Panel_SellerShop();
    EXPECT_EQ(Mode(), Mode::InSellerList);
    // The shop raises the same flag as a pause, so Escape has to go by the mode to close the shop
    // instead of resuming.
    EXPECT_TRUE(hud->isPaused);
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(w.timeScale(), 1);  // the shop does not stop the clock

    Key(KeyCode::Escape);
    EXPECT_EQ(Mode(), Mode::Free);
    EXPECT_FALSE(hud->isPaused);
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(w.timeScale(), 1);
}

TEST_F(HudTest, TabWhilePausedOpensTheToolPanelAndKeepsTheClockStopped) {
    hud->Click_Pause();
    Key(KeyCode::Tab);
    EXPECT_TRUE(PanelShown(tools->Panel_MechanicSelection));
    EXPECT_EQ(Mode(), Mode::InMechanicSelecting);
    // The panel opens on top of the pause and must not restart the clock.
    EXPECT_EQ(w.timeScale(), 0);

    Key(KeyCode::Tab);
    EXPECT_FALSE(PanelShown(tools->Panel_MechanicSelection));
    EXPECT_EQ(Mode(), Mode::Free);
}

TEST_F(HudTest, GameOverIgnoresEscapeAndTab) {
    // Set directly, since only the reaction of the keys matters here.
    hud->isGameOver = true;
    Key(KeyCode::Escape);
    Key(KeyCode::Tab);
    EXPECT_FALSE(hud->isPaused);
    EXPECT_EQ(Mode(), Mode::Free);
}

TEST_F(HudTest, ToolButtonsPickTheHandAndCloseThePanel) {
    struct Case {
        int button;
        Corvale::Hand_Type hand;
    };
    // Button 2 is left out because it keeps the selection mode; the next test covers it.
    for (Case c : {Case{1, Corvale::Hand_Type::Free}, Case{3, Corvale::Hand_Type::Repair}, Case{4, Corvale::Hand_Type::Clean}}) {
        SCOPED_TRACE(c.button);
        // Each round opens the panel afresh, which works only if the round before went back to
        // Free.
        Key(KeyCode::Tab);
        ASSERT_EQ(Mode(), Mode::InMechanicSelecting);
        // Lit by hand so that finding it off afterwards proves that a choice clears the outline,
        // whichever button was clicked.
        tools->Button_Fix->GetComponent<engine::UIOutline>()->SetEnabled(true);
        tools->Click_Select_Mechanic(c.button);
        EXPECT_EQ(Corvale::PlayerRig::CurrentHand(), c.hand);
        EXPECT_EQ(Mode(), Mode::Free);
        EXPECT_FALSE(PanelShown(tools->Panel_MechanicSelection));
        EXPECT_FALSE(Frozen());
        EXPECT_FALSE(tools->Button_Fix->GetComponent<engine::UIOutline>()->enabled());
    }
}

TEST_F(HudTest, HammerHidesThePanelButKeepsThePlayerFrozenUntilEscape) {
    Key(KeyCode::Tab);
    tools->Click_Select_Mechanic(2);
    EXPECT_EQ(Corvale::PlayerRig::CurrentHand(), Corvale::Hand_Type::Build);
    EXPECT_FALSE(PanelShown(tools->Panel_MechanicSelection));
    // Hiding the panel does not end the mode here, so the player stays frozen with a free pointer
    // until Escape.
    EXPECT_EQ(Mode(), Mode::InMechanicSelecting);
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(PointerFree());

    Key(KeyCode::Escape);
    EXPECT_EQ(Mode(), Mode::Free);
    EXPECT_FALSE(Frozen());
    // That Escape was used up by leaving the mode and did not open the pause as well.
    EXPECT_FALSE(hud->isPaused);

    // A number without a tool is ignored and leaves the mode alone.
    tools->Click_Select_Mechanic(7);  // no such tool
    EXPECT_EQ(Mode(), Mode::Free);
}

TEST_F(HudTest, ForceCloseOnlyClosesAShownPanel) {
    // The panel is not open yet, and the call must not open it.
    tools->Toogle_Panel_MechanicSelection(false);
    EXPECT_FALSE(PanelShown(tools->Panel_MechanicSelection));
    Key(KeyCode::Tab);
    // Closes the panel and releases the player but leaves the mode, so code that closes it this
    // way has to reset the mode itself.
    tools->Toogle_Panel_MechanicSelection(true);
    EXPECT_FALSE(PanelShown(tools->Panel_MechanicSelection));
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(Mode(), Mode::InMechanicSelecting);  // the mode is left as it was
}

TEST_F(HudTest, SpeechTypesOneCharacterEvery20msAndHidesAfter8s) {
    // 100 characters at 20 ms each take 2 s, so half the line is there after 1 s and all of it
    // after 2.02 s. Steps of 10 ms are finer than the typing interval.
    const std::string line(100, 'a');
    speech->Show_Speach(line, "Mara");
    EXPECT_EQ(speech->Text_Speaker->text, "Mara");
    EXPECT_TRUE(PanelShown(speech->Panel_Speech));
    w.RunFor(1.0, 0.01f);
    const size_t half = speech->Text_SpeechText->text.size();
    EXPECT_NEAR(static_cast<double>(half), 50.0, 1.0);
    w.RunFor(1.02, 0.01f);
    EXPECT_EQ(speech->Text_SpeechText->text, line);

    w.RunFor(5.9, 0.01f);  // 7.92 s after the call
    EXPECT_TRUE(PanelShown(speech->Panel_Speech));
    // Now 8.02 s after the call: the hide time counts from the call and not from the end of the
    // typing.
    w.RunFor(0.1, 0.01f);
    EXPECT_FALSE(PanelShown(speech->Panel_Speech));
}

TEST_F(HudTest, ANewSpeechReplacesTheOldAndRestartsTheHideCount) {
    speech->Show_Speach("first line, long enough to still be typing", "A");
    w.RunFor(0.1);
    w.RunFor(6.0);
    speech->Show_Speach("hi", "B");
    // The old text is cleared at once, before the first new character is typed.
    EXPECT_EQ(speech->Text_SpeechText->text, "");
    w.RunFor(0.5);
    EXPECT_EQ(speech->Text_SpeechText->text, "hi");
    EXPECT_EQ(speech->Text_Speaker->text, "B");
    // The second speech began at 6.1 s, so this is 7.5 s into it. The first one's hide time of 8 s
    // has passed without closing the panel.
    w.RunFor(7.0);  // 13.6 s after the first call
    EXPECT_TRUE(PanelShown(speech->Panel_Speech));
    // 8.1 s after the second call, past its own 8 s.
    w.RunFor(0.6);
    EXPECT_FALSE(PanelShown(speech->Panel_Speech));
}

TEST_F(HudTest, SpeechWaitsWhilePaused) {
    speech->Show_Speach("abcdef", "A");
    hud->Click_Pause();
    w.RunFor(1.0);
    // One second would be ample for six characters, but both typing and hiding run on the stopped
    // clock.
    EXPECT_EQ(speech->Text_SpeechText->text, "");
    hud->Click_Continue();
    // Six characters need about 0.12 s once the clock runs again.
    w.RunFor(0.5);
    EXPECT_EQ(speech->Text_SpeechText->text, "abcdef");
}

TEST_F(HudTest, BlinkEndsWithTheImageHiddenAndNeverTakesThePointer) {
    auto* go = w.CreateGameObject("Blinking", &hud->transform());
    auto* image = go->AddComponent<engine::Image>();
    auto* anim = go->AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    anim->AddClip(std::make_shared<engine::AnimationClip>("Blink", 1.0f), "Blink");
    anim->AddClip(std::make_shared<engine::AnimationClip>("GotoSleep", 2.0f), "GotoSleep");
    go->SetActive(false);
    // A canvas made the way a scene makes it: the field is set before Awake.
    auto* canvasObject = w.CreateGameObject("Canvas2");
    // Switched off while it is put together, so Awake runs only when it is switched on below and
    // finds the image already assigned.
    canvasObject->SetActive(false);
    auto* canvas = canvasObject->AddComponent<Corvale::GameCanvas>();
    canvas->image_Blinking = go;
    canvasObject->SetActive(true);
    // A full image would otherwise catch clicks meant for the buttons under it.
    EXPECT_FALSE(image->raycastTarget);

    for (const char* clip : {"Blink", "GotoSleep"}) {
        SCOPED_TRACE(clip);
        canvas->PlayBlinking(clip);
        EXPECT_TRUE(go->activeSelf());
        // 0.5 s is inside both clips, of 1 s and 2 s; the 2.5 s reached below is past the end of
        // either.
        w.RunFor(0.5);
        EXPECT_TRUE(go->activeSelf());
        w.RunFor(2.0);
        EXPECT_FALSE(go->activeSelf());
    }
}

TEST_F(HudTest, MinimapFollowsThePlayerAndZoomsBetween30And70) {
    auto* cam = Make<engine::Camera>("MinimapCamera");
    cam->orthographic = true;
    cam->orthographicSize = 50;
    cam->transform().SetPosition({0, 40, 0});
    auto* map = cam->gameObject().AddComponent<Corvale::Minimap>();
    map->player = &player->transform();
    Activate();
    // Moved and turned at once, so the following checks show that x, z and heading are copied
    // while the camera keeps its own height of 40.
    player->transform().SetPositionAndRotation({3, 1, -7}, engine::Quaternion::Euler({0, 30, 0}));
    w.Step();
    EXPECT_NEAR(cam->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(cam->transform().position().y, 40, 1e-4);
    EXPECT_NEAR(cam->transform().position().z, -7, 1e-4);
    const engine::Vector3 down = cam->transform().forward();
    // The camera looks straight down; only its turn about the vertical follows the player.
    EXPECT_NEAR(down.y, -1, 1e-4);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 30, 1e-3);

    // Starting at 50, ten clicks must end exactly on 30, and ten more must cross the whole range
    // and end on 70.
    for (int i = 0; i < 10; ++i) map->Click_ZoomIn();
    EXPECT_EQ(cam->orthographicSize, 30);
    for (int i = 0; i < 10; ++i) map->Click_ZoomOut();
    EXPECT_EQ(cam->orthographicSize, 70);
}

// The map (200 x 200 on the HUD, 20 m across) marks the player in its middle and the task's
// target where it lies: ahead is up the map, right is right; beyond the edge it waits at the edge.
TEST_F(HudTest, MinimapMarksThePlayerAndTheTaskTarget) {
    auto* cam = Make<engine::Camera>("MinimapCamera");
    cam->orthographic = true;
    cam->orthographicSize = 10;
    cam->targetTexture = std::make_shared<engine::Texture2D>("Map", 256, 256);
    cam->transform().SetPosition({0, 40, 0});
    auto* map = cam->gameObject().AddComponent<Corvale::Minimap>();
    map->player = &player->transform();
    auto* image = Make<engine::RectTransform>("MapImage", &hud->transform());
    image->sizeDelta = {200, 200};
    map->mapImage = image;
    map->playerMark = Make<engine::RectTransform>("PlayerMark", &image->transform());
    map->targetMark = Make<engine::RectTransform>("TargetMark", &image->transform());
    engine::GameObject* goal = w.CreateGameObject("Goal");
    Activate();
    player->transform().SetPositionAndRotation({3, 1, -7}, engine::Quaternion::identity());

    w.Step();
    EXPECT_FALSE(map->targetMark->gameObject().activeSelf()) << "no task target";
    arrow->PointedTarget = goal;
    struct Case {
        const char* what;
        engine::Vector3 at;
        float x, y;
    };
    const Case cases[] = {
        {"5 m ahead", {3, 0, -2}, 0, 50},
        {"5 m to the right", {8, 0, -7}, 50, 0},
        {"far ahead and left", {-40, 0, 60}, -88, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goal->transform().SetPosition(c.at);
        w.Step();
        EXPECT_TRUE(map->targetMark->gameObject().activeSelf());
        EXPECT_NEAR(map->targetMark->anchoredPosition.x, c.x, 0.5f);
        EXPECT_NEAR(map->targetMark->anchoredPosition.y, c.y, 0.5f);
    }
    EXPECT_EQ(map->playerMark->anchoredPosition, (engine::Vector2{0, 0}));
    arrow->PointedTarget = nullptr;
    w.Step();
    EXPECT_FALSE(map->targetMark->gameObject().activeSelf());
}

// The arrow on an 800 x 600 screen, camera at the origin looking down +z (distanceAbove 0, so
// the aim point is the target itself).
class TargetArrowTest : public KitWorld {
protected:
    void SetUp() override {
        // Set before the camera is used, since the expected pixels all follow from a centre of
        // (400, 300).
        engine::Screen::SetSize(800, 600);
        cam = Make<engine::Camera>("ArrowCamera");
        arrow = cam->gameObject().AddComponent<Corvale::TargetPointer>();
        arrow->arrow = std::make_shared<engine::Texture2D>("arrow", 8, 8);
        arrow->distanceAbove = 0;
        target = w.CreateGameObject("Target");
        arrow->PointedTarget = target;
        Activate();
        w.Step();
    }
    std::optional<Corvale::TargetPointer::ArrowPose> PoseAt(engine::Vector3 p) {
        target->transform().SetPosition(p);
        // Asks for the pose directly, without drawing a frame; an empty result means that no arrow
        // is shown.
        return arrow->Pose();
    }
    engine::Camera* cam = nullptr;
    Corvale::TargetPointer* arrow = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(TargetArrowTest, OffScreenTargetsSitOnTheEdgeOnTheirSide) {
    struct Case {
        const char* what;
        engine::Vector3 target;
        float x, y;  // expected edge point (GUI pixels)
        float angle;
    };
    // Level targets go to the left or right edge, high and low ones to the top or bottom.
    const Case cases[] = {
        {"far right", {100, 0, 10}, 785, 300, 0},
        {"far left", {-100, 0, 10}, 15, 300, 180},
        {"high", {0, 100, 10}, 400, 15, -90},
        {"low", {0, -100, 10}, 400, 585, 90},
    };
    // The edge lies 15 pixels inside the screen, half the arrow's 30, so the whole arrow stays
    // visible: 800 - 15 = 785 and 600 - 15 = 585. GUI y grows downwards, so a high target gives y
    // = 15 and an angle of -90.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pose = PoseAt(c.target);
        ASSERT_TRUE(pose);
        EXPECT_TRUE(pose->onEdge);
        EXPECT_NEAR(pose->pivot.x, c.x, 0.5f);
        EXPECT_NEAR(pose->pivot.y, c.y, 0.5f);
        // The remainder by 360 treats equal directions alike, such as 180 and -180.
        EXPECT_NEAR(std::remainder(pose->angle - c.angle, 360.0f), 0, 0.5f);
        EXPECT_NEAR(pose->rect.width, 30, 1e-4);
        EXPECT_NEAR(pose->rect.x, pose->pivot.x - 15, 1e-3);
    }
}

TEST_F(TargetArrowTest, EdgeProjectionKeepsTheDirectionFromTheCentre) {
    (void)PoseAt({0, 0, 10});  // computes the centre and slope for 800 x 600
    struct Case {
        float sx, sy, x, y;
    };
    const Case cases[] = {
        {1200, 300, 785, 300},   // right, level
        {1200, 500, 785, 396.25}, // right, below the centre: k = 385 / 800
        {400, -500, 400, 15},    // straight up
        {-100, 900, 400 - 500 * 285.0f / 600, 585},  // steeper than the screen: bottom edge
    };
    // The point slides along the line from the centre until it meets the edge. For (1200, 500) the
    // offset (800, 200) shrinks by 385 / 800, giving y = 300 + 96.25. For (-100, 900) the bottom
    // is met first, so (-500, 600) shrinks by 285 / 600 and x becomes 162.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        engine::Vector2 p = arrow->EdgePoint(c.sx, c.sy);
        EXPECT_NEAR(p.x, c.x, 0.5f);
        EXPECT_NEAR(p.y, c.y, 0.5f);
    }
}

TEST_F(TargetArrowTest, OnScreenTargetGetsTheHoveringArrowAboveIt) {
    auto pose = PoseAt({0, 0, 10});  // the screen centre
    ASSERT_TRUE(pose);
    EXPECT_FALSE(pose->onEdge);
    // Hover angle 270: the arrow fills the 30 pixels above the point, turned to point down.
    EXPECT_NEAR(pose->pivot.x, 400, 0.5f);
    // 30 pixels above the target's 300; the rectangle is centred on this pivot, so its top is 270
    // - 15 = 255.
    EXPECT_NEAR(pose->pivot.y, 270, 0.5f);
    EXPECT_NEAR(pose->angle, 90, 1e-3);
    EXPECT_NEAR(pose->rect.y, 255, 0.5f);

    // Without hovering, a target in view has no arrow at all, while one off screen is not affected
    // by this check.
    arrow->hoverOnScreen = false;
    EXPECT_FALSE(PoseAt({0, 0, 10}));
}

// Behind the camera the arrow points the way to turn: to the side the target lies on, right
// when it is straight behind, never nothing.
TEST_F(TargetArrowTest, BehindTheCameraTheEdgeArrowPointsTheShortWayRound) {
    struct Case {
        const char* what;
        engine::Vector3 target;
        float x;      // the edge point
        float angle;  // pointing out of it
    };
    const Case cases[] = {
        {"behind, a little right", {1.5f, 0, -10}, 785, 0},
        {"behind, far left", {-100, 0, -10}, 15, 180},
        {"straight behind", {0, 0, -3}, 785, 0},
        // Tilted down, but kept on the side edge: the left edge's lower part.
        {"behind and below, left", {-0.2f, -3, -1}, 15, 180 - 30.96f},
        {"behind and above", {0, 3, -1}, 785, -30.96f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pose = PoseAt(c.target);
        ASSERT_TRUE(pose);
        EXPECT_TRUE(pose->onEdge);
        EXPECT_NEAR(pose->pivot.x, c.x, 0.5f);
        EXPECT_GE(pose->pivot.y, 15 - 0.5f);
        EXPECT_LE(pose->pivot.y, 585 + 0.5f);
        EXPECT_NEAR(std::remainder(pose->angle - c.angle, 360.0f), 0, 0.5f);
    }

    arrow->PointedTarget = nullptr;
    w.Step();
    EXPECT_TRUE(engine::GUI::drawList().commands.empty());
}

// With the scene's hover offset far larger than the cabin, the hover mark still stays on screen
// over a target close in front, high in the view or at the screen's edge.
TEST_F(TargetArrowTest, TheHoverMarkStaysOnScreenOverItsTargetAtEveryDistance) {
    arrow->distanceAbove = 20;
    struct Case {
        const char* what;
        engine::Vector3 target;
    };
    const Case cases[] = {
        {"right in front, close", {0, 0, 0.5f}},
        {"in front, far", {0, 0, 30}},
        {"above the view's centre, close", {0, 0.25f, 0.6f}},
        {"at the top edge", {0, 5.6f, 10}},
        {"at the left edge", {-7.6f, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vector3 vp = cam->WorldToViewportPoint(c.target);
        const float tx = vp.x * 800, ty = 600 - vp.y * 600;
        auto pose = PoseAt(c.target);
        ASSERT_TRUE(pose);
        EXPECT_FALSE(pose->onEdge);
        // Pointing down, turned 90 degrees about the pivot: it covers the square below the pivot.
        EXPECT_NEAR(pose->angle, 90, 1e-3);
        EXPECT_GE(pose->pivot.x - 15, -0.5f);
        EXPECT_LE(pose->pivot.x + 15, 800.5f);
        EXPECT_GE(pose->pivot.y, -0.5f);
        EXPECT_LE(pose->pivot.y + 30, 600.5f);
        EXPECT_NEAR(pose->pivot.x, std::clamp(tx, 15.0f, 785.0f), 0.5f);  // over the target
        EXPECT_LE(pose->pivot.y, ty + 0.5f);                                // and above it
    }
    // A target overhead, out of the view, gets the edge arrow at the top instead.
    auto pose = PoseAt({0, 5, 0.5f});
    ASSERT_TRUE(pose);
    EXPECT_TRUE(pose->onEdge);
    EXPECT_NEAR(pose->pivot.y, 15, 0.5f);
    EXPECT_NEAR(std::remainder(pose->angle + 90, 360.0f), 0, 0.5f);
}

TEST_F(TargetArrowTest, DrawsOnlyWithCameraAndTexture) {
    target->transform().SetPosition({0, 0, 10});
    w.Step();
    // Shows first that this setup does draw, so the empty list below can only come from the
    // missing texture.
    EXPECT_FALSE(engine::GUI::drawList().commands.empty());
    arrow->arrow = nullptr;
    w.Step();
    EXPECT_TRUE(engine::GUI::drawList().commands.empty());
}

}  // namespace
}  // namespace kittest
