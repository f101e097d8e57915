/*
 * Supplies component types that test scenes can name in JSON, and a fixture that runs a world
 * against a temporary content folder. Each component lists its fields in Bind, and RegisterTypes
 * enters it in the registry under the name used as "type" in a scene. SetUp registers the types
 * and creates the folder before it points the world's scene manager there; a test then writes its
 * files and loads them. Lamp and Door also record what they saw in Awake, which lets tests check
 * the order of loading.
 */
#pragma once
// Small component types for scene tests, and a fixture with a throw-away content folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/event_list.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"

namespace scene_test {

class Sound : public engine::Asset {
public:
    using Asset::Asset;
};

class Lamp : public engine::Component {
public:
    static void Bind(engine::Binder<Lamp>& b) {
        b.Field("on", &Lamp::on);
        b.Field("level", &Lamp::level);
        b.Method("TurnOn", &Lamp::TurnOn);
        b.Method("SetLevel", &Lamp::SetLevel);
    }
    void Awake() override { awoken = true; }
    void TurnOn() { on = true; }
    void SetLevel(int l) { level = l; }
    bool on = false;
    int level = 0;
    bool awoken = false;
};

enum class Swing { Inward, Outward };
}  // namespace scene_test

// Stands outside the namespace, hence the qualified type. The names follow the order of the
// enumerators, and scene files spell the value this way.
TTU_ENUM_NAMES(scene_test::Swing, "Inward", "Outward");

namespace scene_test {

class Door : public engine::Component {
public:
    static void Bind(engine::Binder<Door>& b) {
        b.Field("openAngle", &Door::openAngle);
        b.Field("label", &Door::label);
        b.Field("swing", &Door::swing);
        b.Field("frame", &Door::frame);
        b.Field("light", &Door::light);
        b.Field("lamps", &Door::lamps);
        b.Field("clip", &Door::clip);
        b.Field("onOpen", &Door::onOpen);
        b.Field("onLevel", &Door::onLevel);
        b.Method("Open", &Door::Open);
    }
    void Awake() override {
        awoken = true;
        frameInAwake = frame != nullptr;
        // Counts the references already filled when Awake runs; with two set and one empty the
        // result is 2.
        for (auto& l : lamps) lampsInAwake += l ? 1 : 0;
    }
    void Open() { onOpen.Invoke(); }

    float openAngle = 90;
    std::string label;
    Swing swing = Swing::Inward;
    engine::Ref<engine::GameObject> frame;
    engine::Ref<Lamp> light;
    std::vector<engine::Ref<Lamp>> lamps;
    std::shared_ptr<Sound> clip;
    engine::EventList<> onOpen;
    engine::EventList<int> onLevel;

    // These three are left out of Bind, so they reflect what Awake did and not what a scene file
    // says.
    bool awoken = false;
    bool frameInAwake = false;
    int lampsInAwake = 0;
};

// A type with a field called "type", as some engine components have.
class Gauge : public engine::Component {
public:
    static void Bind(engine::Binder<Gauge>& b) {
        b.Field("type", &Gauge::type);
        b.Field("fillAmount", &Gauge::fillAmount);
    }
    std::string type = "Simple";
    float fillAmount = 1;
};

// A list of data rows, the kind of value kept in data files.
struct Row {
    static void BindRecord(engine::RecordBinder<Row>& b) {
        b.Field("id", &Row::id);
        b.Field("title", &Row::title);
        b.Field("lamp", &Row::lamp);
    }
    int id = 0;
    std::string title;
    engine::Ref<Lamp> lamp;
};

class Roster : public engine::Component {
public:
    static void Bind(engine::Binder<Roster>& b) {
        b.Field("rows", &Roster::rows);
        b.Field("lead", &Roster::lead);
    }
    std::vector<Row> rows;
    Row lead;
};

// Runs before every test of the fixture, so the same names are registered repeatedly when one
// process runs several tests.
inline void RegisterTypes() {
    engine::RegisterComponent<Lamp>("Lamp");
    engine::RegisterComponent<Door>("Door");
    engine::RegisterComponent<Gauge>("Gauge");
    engine::RegisterComponent<Roster>("Roster");
}

// A world with a scene manager whose content folder is a fresh temporary folder.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        // The process id and test name keep parallel runs and neighbouring tests out of each
        // other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("ttu-scene-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        scenes_ = &engine::SceneManager::Of(world_);
        scenes_->SetContentRoot(root_.string());
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a load follows. Writing the same name again replaces the old content.
        std::ofstream(root_ / "scenes" / (name + ".json")) << text;
    }
    // A file in the content folder's data folder; name may include subfolders.
    void WriteData(const std::string& name, const std::string& text) {
        std::filesystem::path file = root_ / "data" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path root_;
    engine::World world_;
    // Obtained from world_ in SetUp and not deleted here.
    engine::SceneManager* scenes_ = nullptr;
};

}  // namespace scene_test

