#pragma once
// The analytics event logger. Event names are normalised; no analytics service is attached, so
// the events and their normalised names are kept in memory (for tests) and go nowhere.
//
// Store key "Session" (int, 0 when absent): how many times the logger has started since the
// store was last cleared; counted before its first frame.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class TarnAnalytics : public engine::Component {
public:
    static void Bind(engine::Binder<TarnAnalytics>& b) {
        b.Method("LogEvent", &TarnAnalytics::LogEvent);
    }

    static inline engine::Ref<TarnAnalytics> Instance;
    static TarnAnalytics* GetInstance() { return engine::LookupSingleton(Instance); }

    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }
    void Start() override;

    void LogEvent(std::string str) {
        names.push_back(Filter(str));
        events.push_back(std::move(str));
    }
    // Leading full stops, digits and spaces dropped; spaces to underscores; every run of other
    // characters than ASCII letters, digits and underscore to one underscore; at most 40 characters.
    static std::string Filter(const std::string& str);

    std::vector<std::string> events;  // as logged, oldest first
    std::vector<std::string> names;   // their normalised names
};
