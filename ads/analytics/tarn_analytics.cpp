/*
 * Counts logger starts in the store and turns event text into plain ASCII names.
 */
#include "ads/analytics/tarn_analytics.h"

#include "engine/store/store.h"

void TarnAnalytics::Start() {
    engine::Store& store = engine::StoreOf(world());
    store.SetInt("Session", store.GetInt("Session", 0) + 1);
}

std::string TarnAnalytics::Filter(const std::string& str) {
    size_t start = 0;
    while (start < str.size() && (str[start] == '.' || str[start] == ' ' || (str[start] >= '0' && str[start] <= '9')))
        ++start;
    auto isWord = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    std::string out;
    bool inRun = false;
    for (size_t i = start; i < str.size(); ++i) {
        // Spaces become underscores before the test, so two spaces give two underscores while "!!"
        // gives one: "1. Level Up!!" loses "1. " and becomes "Level_Up_".
        const char c = str[i] == ' ' ? '_' : str[i];
        if (isWord(c)) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    if (out.size() > 40) out.resize(40);
    return out;
}
