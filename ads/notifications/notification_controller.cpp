/*
 * Initialises the notification service on start and on each return of focus, and on loss of focus
 * picks one random message and sends it with the reminder delay, under the product name as title.
 */
#include "ads/notifications/notification_controller.h"

#include "engine/core/random.h"
#include "engine/platform/app_info.h"
#include "engine/scene/instantiate.h"

engine::NotificationChannel AdsNotificationChannel() {
    return {"channel_id", "Default Channel", "Generic notifications", engine::NotificationImportance::High};
}

void NotificationController::Init() {
    if (NotificationsTemplate) engine::Instantiate(*NotificationsTemplate, &transform());
    engine::Notifications::Of(world()).Initialize(AdsNotificationChannel(), true);
}

void AppNotification::OnApplicationFocus(bool hasFocus) {
    auto& notifications = engine::Notifications::Of(world());
    if (hasFocus) {
        notifications.Initialize(AdsNotificationChannel(), true);
        return;
    }
    // Without messages nothing is scheduled; the check also keeps the draw from indexing an empty
    // list.
    if (!messeges || messeges->Notifications.empty()) return;
    index = engine::Random::Range(0, static_cast<int>(messeges->Notifications.size()));
    messege = messeges->Notifications[static_cast<size_t>(index)];
    notifications.Send(engine::Platform::Of(world()).app.productName, messege, kReminderDelaySeconds);
}
