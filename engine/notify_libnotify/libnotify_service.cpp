/*
 * Keeps reminders in memory and turns each into a desktop notification once its due time has come.
 * Initialize has to run first: it connects to the library and records whether a notification
 * server answered, and until one has, Schedule drops what it is given. Advance then takes due
 * entries off the waiting list, and the handles of those shown stay owned here until a cancel or
 * the destructor releases them.
 */
#include "engine/notify_libnotify/libnotify_service.h"

#include <libnotify/notify.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

class LibnotifyService : public NotificationService {
public:
    explicit LibnotifyService(std::string appName) : appName_(std::move(appName)) {}
    ~LibnotifyService() override {
        // The list holds one reference per handle, and these are given back before the library is
        // shut down.
        for (NotifyNotification* n : shown_) g_object_unref(n);
        if (started_) notify_uninit();
    }

    void Initialize(const NotificationChannel& ch, bool cancelPending) override {
        // Connecting is tried once. Later calls keep the first channel and act only on
        // cancelPending.
        if (!tried_) {
            tried_ = true;
            channel_ = ch;
            started_ = notify_init(appName_.c_str());
            char* name = nullptr;
            // notify_init can succeed with no server running, so a reply to this query is what
            // proves one is there. The name is allocated for the caller, who frees it.
            if (started_ && notify_get_server_info(&name, nullptr, nullptr, nullptr)) {
                available_ = true;
                g_free(name);
            } else {
                Log::Warning("Local notifications are off: no desktop notification service answered");
            }
        }
        if (cancelPending) {
            pending_.clear();
            for (NotifyNotification* n : shown_) {
                notify_notification_close(n, nullptr);
                g_object_unref(n);
            }
            shown_.clear();
        }
    }

    void Schedule(const LocalNotification& n) override {
        if (available_) pending_.push_back(n);
    }

    void Advance(double now) override {
        // Entries are not sorted by due time, so the whole list is scanned. After an erase the
        // index stays put, because the next entry has slid into it. An entry is erased even if
        // showing it failed, so it is not retried.
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i].dueRealTime > now) {
                ++i;
                continue;
            }
            Show(pending_[i]);
            pending_.erase(pending_.begin() + static_cast<long>(i));
        }
    }

private:
    void Show(const LocalNotification& n) {
        NotifyNotification* shown = notify_notification_new(
            n.title.c_str(), n.text.c_str(), n.smallIcon.empty() ? nullptr : n.smallIcon.c_str());
        notify_notification_set_category(shown, channel_.id.c_str());
        // A popup bubble is what a high-importance channel asks for; critical would never expire.
        notify_notification_set_urgency(shown, channel_.importance == NotificationImportance::Low
                                                   ? NOTIFY_URGENCY_LOW
                                                   : NOTIFY_URGENCY_NORMAL);
        GError* error = nullptr;
        if (!notify_notification_show(shown, &error)) {
            Log::Warning(std::string("A reminder could not be shown: ") + (error ? error->message : "unknown error"));
            if (error) g_error_free(error);
            g_object_unref(shown);
            return;
        }
        shown_.push_back(shown);
    }

    std::string appName_;
    NotificationChannel channel_;
    bool tried_ = false, started_ = false, available_ = false;
    std::vector<LocalNotification> pending_;
    std::vector<NotifyNotification*> shown_;
};

}  // namespace

std::unique_ptr<NotificationService> MakeLibnotifyService(const std::string& appName) {
    return std::make_unique<LibnotifyService>(appName);
}

}  // namespace engine
