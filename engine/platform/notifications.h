#pragma once
// Local notifications: reminders posted by the device at a given time, on a named channel, even
// while the game is in the background. The service is a backend of the world
// (Notifications::Of(world)); the desktop game plugs in the libnotify one, everything else keeps
// the recording one, which shows nothing and keeps the schedule for inspection.
//
// Due times are counted in real seconds (the world's unscaled clock), so a paused game still
// delivers its reminders. The notifications system hands the clock to the service every frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

enum class NotificationImportance { Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::string smallIcon;  // empty: the service's own
    std::string largeIcon;
    std::string extraData;
    double dueRealTime = 0;  // when it is to show, on the world's real clock
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // The first call creates the channel every notification is posted on. With `cancelPending`
    // every scheduled and every displayed notification of the app goes.
    virtual void Initialize(const NotificationChannel& channel, bool cancelPending) = 0;
    // Schedules a notification; the service posts it once `dueRealTime` has come.
    virtual void Schedule(const LocalNotification& n) = 0;
    // The real clock moved on: post what is due.
    virtual void Advance(double nowRealTime) = 0;
};

// Keeps the channel, the schedule and what would have been displayed.
class RecordingNotificationService : public NotificationService {
public:
    void Initialize(const NotificationChannel& ch, bool cancelPending) override;
    void Schedule(const LocalNotification& n) override { pending.push_back(n); }
    void Advance(double nowRealTime) override;

    bool channelCreated = false;
    NotificationChannel channel;
    int initializeCalls = 0;
    std::vector<LocalNotification> pending;    // scheduled, not yet due
    std::vector<LocalNotification> displayed;  // due and posted, not cancelled
};

class Notifications : public WorldSystem {
public:
    static Notifications& Of(World& world) { return world.System<Notifications>(); }
    int Order() const override { return -900; }  // after the main-thread queue, before input
    void BeginFrame(World& w) override;

    NotificationService& service() { return *service_; }
    void SetService(std::unique_ptr<NotificationService> s);
    // The recording service when that is the one in use, else null.
    RecordingNotificationService* recording() { return dynamic_cast<RecordingNotificationService*>(service_.get()); }

    void Initialize(const NotificationChannel& channel, bool cancelPending) { service_->Initialize(channel, cancelPending); }
    // Schedules `delaySeconds` of real time from now; returns the notification's id.
    int Send(const std::string& title, const std::string& text, double delaySeconds,
             const std::string& smallIcon = {}, const std::string& largeIcon = {}, const std::string& extraData = {});

private:
    std::unique_ptr<NotificationService> service_ = std::make_unique<RecordingNotificationService>();
    int nextId_ = 1;
};

}  // namespace engine
