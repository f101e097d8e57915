#pragma once
// The reminder notifications. NotificationController sets the notification service up once the
// package exists; AppNotification schedules one reminder, three hours ahead in real time, each time
// the game loses focus, and cancels every reminder when it comes back.
#include <memory>
#include <string>

#include "ads/config/ads_loader.h"
#include "engine/core/registry.h"
#include "engine/platform/notifications.h"

// The channel every reminder is posted on.
engine::NotificationChannel AdsNotificationChannel();

class NotificationController : public engine::Component {
public:
    static void Bind(engine::Binder<NotificationController>& b) {
        b.Field("NotificationsTemplate", &NotificationController::NotificationsTemplate);
        b.Field("DelayInRequest", &NotificationController::DelayInRequest);
        b.Method("Init", &NotificationController::Init);
    }
    void Start() override { Init(); }
    // Makes a copy of NotificationsTemplate (when set) as a child and initialises the service,
    // cancelling what was left from an earlier run.
    void Init();

    engine::Ref<engine::GameObject> NotificationsTemplate;
    float DelayInRequest = 4;
};

class AppNotification : public engine::Component {
public:
    static void Bind(engine::Binder<AppNotification>& b) {
        b.Field("messeges", &AppNotification::messeges);
        b.Field("messege", &AppNotification::messege);
        b.Field("index", &AppNotification::index);
    }
    static constexpr double kReminderDelaySeconds = 180 * 60;

    void OnApplicationFocus(bool hasFocus) override;

    std::shared_ptr<AppNotifications> messeges;
    std::string messege;
    int index = 0;
};
