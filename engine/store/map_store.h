#pragma once
// The in-memory half of every store: a sorted map of typed values. Backends that persist
// derive from it and learn about each change through Changed()/Cleared(), so Save() only has
// to write what moved since the last save.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/store/store.h"

namespace engine {

class MapStore : public Store {
public:
    void SetInt(const std::string& key, int value) override { Put(key, value); }
    void SetFloat(const std::string& key, float value) override { Put(key, value); }
    void SetString(const std::string& key, const std::string& value) override { Put(key, value); }

    int GetInt(const std::string& key, int defaultValue = 0) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
        return Get<std::string>(key, defaultValue);
    }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override {
        if (values_.erase(key) != 0) Changed(key);
    }
    void DeleteAll() override {
        values_.clear();
        Cleared();
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        keys.reserve(values_.size());
        for (const auto& entry : values_) keys.push_back(entry.first);
        return keys;
    }

protected:
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    // A key was written or erased since the last save.
    virtual void Changed(const std::string& /*key*/) {}
    // Every key was erased.
    virtual void Cleared() {}

    ValueMap values_;

private:
    template <typename T>
    void Put(const std::string& key, const T& value) {
        values_.insert_or_assign(key, Value(value));
        Changed(key);
    }
    template <typename T>
    T Get(const std::string& key, const T& defaultValue) const {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const T* held = std::get_if<T>(&it->second);
        return held ? *held : defaultValue;
    }
};

}  // namespace engine
