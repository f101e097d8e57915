// Rules every store backend follows, run against the memory and the SQLite store alike.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "store_fixtures.h"

namespace {

using engine::Store;

// Holds the memory and SQLite stores to the same rules: one type per key, defaults for absent
// keys, and deletion. Each Backend pairs a name with a factory, and the instantiation at the end
// runs every StoreContract test once per backend. The fixture makes a new store and temp folder
// before each test body, so tests share no keys. Write and ExpectHolds rely on the same values,
// 42, 2.5 and "text", which must change together.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<Store>(const store_test::TempDir&)> make;
};
// GoogleTest finds this by argument-dependent lookup and prints the backend's name in failures
// instead of raw bytes.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

const Backend kBackends[] = {
    {"Memory", [](const store_test::TempDir&) { return engine::MakeMemoryStore(); }},
    {"Sqlite", [](const store_test::TempDir& dir) { return engine::OpenSqliteStore(dir.File("store.sqlite")); }},
};

class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // TempDir leaves its path empty when mkdtemp fails, and File would then return a bare
        // relative name. This fatal check stops before a database is opened in the working
        // directory.
        ASSERT_FALSE(dir_.Path().empty());
        store_ = GetParam().make(dir_);
    }
    // Declared before store_ so it is destroyed after it: the store goes before its folder is
    // removed.
    store_test::TempDir dir_;
    std::unique_ptr<Store> store_;
};

enum class Kind { Int, Float, String };

void Write(Store& store, const std::string& key, Kind kind) {
    switch (kind) {
        case Kind::Int: store.SetInt(key, 42); break;
        case Kind::Float: store.SetFloat(key, 2.5f); break;
        case Kind::String: store.SetString(key, "text"); break;
    }
}

// Reads `key` as every type with a default nobody writes; only `held` may give the stored value.
void ExpectHolds(const Store& store, const std::string& key, Kind held) {
    // After a Float write, the three reads must give -7, 2.5 and "default".
    EXPECT_EQ(store.GetInt(key, -7), held == Kind::Int ? 42 : -7);
    EXPECT_EQ(store.GetFloat(key, -7.5f), held == Kind::Float ? 2.5f : -7.5f);
    EXPECT_EQ(store.GetString(key, "default"), held == Kind::String ? "text" : "default");
    EXPECT_TRUE(store.HasKey(key));
}

TEST_P(StoreContract, AKeyHoldsOneTypeAndTheLastWriteDecidesIt) {
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            SCOPED_TRACE(testing::Message() << "first " << static_cast<int>(first) << ", then "
                                            << static_cast<int>(second));
            // Int then String uses "key02". A separate key per pair keeps pairs independent, and 3
            // x 3 pairs give the 9 keys counted below.
            const std::string key = "key" + std::to_string(static_cast<int>(first)) + std::to_string(static_cast<int>(second));
            Write(*store_, key, first);
            ExpectHolds(*store_, key, first);
            Write(*store_, key, second);
            ExpectHolds(*store_, key, second);
        }
    }
    EXPECT_EQ(store_->Keys().size(), 9u);  // overwriting never duplicates a key
}

TEST_P(StoreContract, AbsentKeysGiveTheDefault) {
    EXPECT_FALSE(store_->HasKey("Money"));
    EXPECT_EQ(store_->GetInt("Money"), 0);
    EXPECT_EQ(store_->GetInt("Money", 500), 500);
    EXPECT_EQ(store_->GetFloat("MouseSensivity", 1.5f), 1.5f);
    EXPECT_EQ(store_->GetString("ProfileName"), "");
    EXPECT_EQ(store_->GetString("ProfileName", "Crew"), "Crew");
    EXPECT_TRUE(store_->Keys().empty());
}

TEST_P(StoreContract, DeleteKeyAndDeleteAll) {
    store_->SetInt("Money", 10);
    store_->SetFloat("Experience", 3.0f);
    store_->SetString("ProfileName", "Ana");
    store_->SetInt("Task1", 1);

    store_->DeleteKey("Experience");
    store_->DeleteKey("NeverWritten");  // harmless
    EXPECT_FALSE(store_->HasKey("Experience"));
    EXPECT_EQ(store_->GetFloat("Experience", 9.0f), 9.0f);
    // Vector equality compares order as well as content, so the keys must come back in this
    // sequence.
    EXPECT_EQ(store_->Keys(), (std::vector<std::string>{"Money", "ProfileName", "Task1"}));

    store_->DeleteAll();
    EXPECT_TRUE(store_->Keys().empty());
    EXPECT_FALSE(store_->HasKey("Money"));
    EXPECT_EQ(store_->GetInt("Money", -1), -1);

    store_->SetInt("Money", 20);  // the store stays usable after a clear
    EXPECT_EQ(store_->GetInt("Money"), 20);
    EXPECT_TRUE(store_->Save());
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, ::testing::ValuesIn(kBackends), BackendName);

}  // namespace
