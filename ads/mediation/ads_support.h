#pragma once
// What the orchestrator and the adapters call beyond the networks: the in-house presenter and the
// message popups. Until their own components arrive these record what was asked, so the
// fallbacks can be seen and tested.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/singleton.h"

enum class AdType { Banner = 0, Native = 2, InhouseAd = 3, AppOpen = 4 };

class InHouseAdsController : public engine::Component {
public:
    static inline engine::Ref<InHouseAdsController> Instance;
    static InHouseAdsController* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    void ShowInHouseAD(AdType type) {
        asked.push_back({type, true});
        Set(type, true);
    }
    void HideInHouseAD(AdType type) {
        asked.push_back({type, false});
        Set(type, false);
    }
    bool IsShowing(AdType type) const { return showing[static_cast<int>(type)]; }
    int ShowCount(AdType type) const {
        int n = 0;
        for (const Request& r : asked) n += r.type == type && r.show;
        return n;
    }

    struct Request {
        AdType type;
        bool show;
    };
    std::vector<Request> asked;  // oldest first
    bool showing[5] = {};

private:
    void Set(AdType t, bool on) { showing[static_cast<int>(t)] = on; }
};

class PopupView : public engine::Component {
public:
    static inline engine::Ref<PopupView> Instance;
    static PopupView* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    // A message with one "Ok" button.
    void ShowMessage(const std::string& title, const std::string& text) { messages.push_back({title, text}); }
    struct Message {
        std::string title, text;
    };
    std::vector<Message> messages;
};
