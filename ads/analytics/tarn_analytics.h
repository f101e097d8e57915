#pragma once
// The analytics event logger. Events are normalised and kept in memory; nothing is sent anywhere.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class TarnAnalytics : public engine::Component {
public:
    static void Bind(engine::Binder<TarnAnalytics>& b) { b.Method("LogEvent", &TarnAnalytics::LogEvent); }

    static inline engine::Ref<TarnAnalytics> Instance;
    static TarnAnalytics* GetInstance() { return engine::LookupSingleton(Instance); }

    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    void LogEvent(std::string str) { events.push_back(std::move(str)); }

    std::vector<std::string> events;
};
