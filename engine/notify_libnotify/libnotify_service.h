#pragma once
// Local notifications on the desktop's notification service (libnotify over D-Bus). Reminders
// wait in the game until they are due and are then shown as desktop notifications. Without a
// notification service the game runs on: one warning says so and nothing is shown.
#include <memory>
#include <string>

#include "engine/platform/notifications.h"

namespace engine {

// `appName` is how the desktop lists the sender.
std::unique_ptr<NotificationService> MakeLibnotifyService(const std::string& appName);

}  // namespace engine
