/*
 * Checks the come-back reminder from the loss of focus to its delivery or removal. Losing focus
 * puts one notification in the recording service's pending list, three hours on the clock move it
 * to displayed, and regaining focus empties whichever list holds it. Each focus change is followed
 * by a world step before the lists are read. The fixture shares the text list with the component,
 * so a test can change it after start-up.
 */
#include <gtest/gtest.h>

#include "ads/notifications/notification_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"

namespace {

class ReminderTest : public ::testing::Test {
protected:
    // The seed makes the choice of text repeatable. The object stays inactive until the text list
    // is assigned, so the components do not start without it.
    ReminderTest() {
        engine::Random::InitState(7);
        engine::Platform::Of(w).app.productName = "Tray Tables Up";
        auto* go = w.CreateGameObject("QuilloAds");
        go->SetActive(false);
        go->AddComponent<NotificationController>();
        app = go->AddComponent<AppNotification>();
        texts = std::make_shared<AppNotifications>();
        texts->Notifications = {"Come back aboard!", "Your passengers wait."};
        app->messeges = texts;
        go->SetActive(true);
        w.Step();
    }
    engine::RecordingNotificationService& rec() { return *engine::Notifications::Of(w).recording(); }

    engine::World w;
    AppNotification* app = nullptr;
    std::shared_ptr<AppNotifications> texts;
};

TEST_F(ReminderTest, ControllerCreatesTheHighImportanceChannel) {
    ASSERT_TRUE(rec().channelCreated);
    EXPECT_EQ(rec().channel.id, "channel_id");
    EXPECT_EQ(rec().channel.name, "Default Channel");
    EXPECT_EQ(rec().channel.description, "Generic notifications");
    EXPECT_EQ(rec().channel.importance, engine::NotificationImportance::High);
}

TEST_F(ReminderTest, ReturningWithinThreeHoursLeavesNothing) {
    w.SendFocus(false);
    w.Step();
    ASSERT_EQ(rec().pending.size(), 1u);
    EXPECT_EQ(rec().pending[0].title, "Tray Tables Up");
    EXPECT_EQ(rec().pending[0].text, app->messege);
    // The text is picked by index, so the test compares against whichever entry was chosen instead
    // of expecting a fixed one.
    EXPECT_EQ(app->messege, texts->Notifications[static_cast<size_t>(app->index)]);
    w.RunFor(2 * 3600, 1.0f);
    w.SendFocus(true);
    w.Step();
    EXPECT_TRUE(rec().pending.empty());
    EXPECT_TRUE(rec().displayed.empty());
}

TEST_F(ReminderTest, StayingAwayShowsOneReminderThatReturningClears) {
    w.SendFocus(false);
    w.Step();
    // Three hours are 10800 s: at 10795 nothing may show, and the next 10 s reach 10805, just past
    // the limit.
    w.RunFor(3 * 3600 - 5, 1.0f);
    EXPECT_TRUE(rec().displayed.empty());  // not before the three hours are up
    w.RunFor(10, 1.0f);
    ASSERT_EQ(rec().displayed.size(), 1u);
    EXPECT_EQ(rec().displayed[0].title, "Tray Tables Up");
    w.SendFocus(true);
    w.Step();
    EXPECT_TRUE(rec().displayed.empty());
}

TEST_F(ReminderTest, EmptyTextListSchedulesNothing) {
    // Clearing through the shared pointer also empties the list the component holds, so the loss
    // of focus finds no text to pick.
    texts->Notifications.clear();
    w.SendFocus(false);
    w.Step();
    EXPECT_TRUE(rec().pending.empty());
}

TEST_F(ReminderTest, PausedGameStillDeliversOnTheRealClock) {
    // A time scale of 0 stops game time, so a reminder counted on the scaled clock would never
    // come due within these 10805 s.
    w.SetTimeScale(0);
    w.SendFocus(false);
    w.Step();
    w.RunFor(3 * 3600 + 5, 1.0f);
    EXPECT_EQ(rec().displayed.size(), 1u);
}

}  // namespace
