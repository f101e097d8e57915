/*
 * Turns a delay into a due time on the world's unscaled clock and hands the notification to the
 * service, which moves it from pending to displayed once a frame's clock reaches that time.
 */
#include "engine/platform/notifications.h"

#include <algorithm>

namespace engine {

void RecordingNotificationService::Initialize(const NotificationChannel& ch, bool cancelPending) {
    ++initializeCalls;
    if (!channelCreated) {
        channel = ch;
        channelCreated = true;
    }
    if (cancelPending) {
        pending.clear();
        displayed.clear();
    }
}

void RecordingNotificationService::Advance(double nowRealTime) {
    // Those not yet due stay in front, both groups in scheduling order: at 10, dues of 12, 10 and
    // 5 leave 12 pending and display 10, then 5.
    auto due = std::stable_partition(pending.begin(), pending.end(),
                                     [nowRealTime](const LocalNotification& n) { return n.dueRealTime > nowRealTime; });
    displayed.insert(displayed.end(), due, pending.end());
    pending.erase(due, pending.end());
}

void Notifications::BeginFrame(World& w) { service_->Advance(w.time().unscaledTime); }

void Notifications::SetService(std::unique_ptr<NotificationService> s) {
    // A null service is ignored, so service_ can be dereferenced without a check.
    if (s) service_ = std::move(s);
}

int Notifications::Send(const std::string& title, const std::string& text, double delaySeconds,
                        const std::string& smallIcon, const std::string& largeIcon, const std::string& extraData) {
    LocalNotification n;
    n.id = nextId_++;
    n.title = title;
    n.text = text;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.extraData = extraData;
    n.dueRealTime = world().time().unscaledTime + std::max(0.0, delaySeconds);
    service_->Schedule(n);
    return n.id;
}

}  // namespace engine
