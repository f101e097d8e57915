#pragma once
// Loads scenes by name from the content folder: "<content>/scenes/<name>.json", with the data
// files they refer to in "<content>/data".
//
//   auto& scenes = engine::SceneManager::Of(world);
//   scenes.LoadScene("Menu");                        // replaces the scene at the end of this frame
//   auto op = scenes.LoadSceneAsync("Flight1");      // over a few frames, with progress
//   op->allowSceneActivation = false;                // hold at 0.9 until the loading screen is done
//
// Loading a scene replaces the current one: every object that is not marked to survive
// (World::DontDestroyOnLoad, or "persistent" in the file) is destroyed, then the new scene's
// objects are created (all of them before the first Awake). A file that is refused, or a name
// with no file, leaves the current scene as it is; the operation finishes with its error.
// Loads finish in the order they were asked for; one held back by allowSceneActivation holds
// the ones behind it too.
#include <deque>
#include <memory>
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/world.h"
#include "engine/scene/scene_file.h"

namespace engine {

class AsyncOperation {
public:
    // 0 to 0.9 while loading; stays at 0.9 while allowSceneActivation is false; 1 when done.
    float progress() const { return progress_; }
    // True once the scene is active, or once it was refused (then error() says why).
    bool isDone() const { return isDone_; }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return sceneName_; }
    // Set to false to keep a loaded scene from replacing the current one until set back.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool isDone_ = false;
    std::string error_;
    std::string sceneName_;
};

// The content folder: $TTU_CONTENT_DIR when set; else the first "content" folder holding a
// "scenes" folder next to the executable or up to four folders above it; else ./content.
std::string DefaultContentRoot();

class SceneManager : public WorldSystem {
public:
    // The world's scene manager, made on first use.
    static SceneManager& Of(World& world);
    static SceneManager& Get() { return Of(World::Current()); }

    void SetContentRoot(std::string dir) { contentRoot_ = std::move(dir); }
    const std::string& ContentRoot();
    // The file a scene name stands for.
    std::string ScenePath(const std::string& name);
    // Where scenes' data references are read from: "<content>/data".
    std::string DataFolder();

    // Replaces the scene at the end of the current frame.
    std::shared_ptr<AsyncOperation> LoadScene(const std::string& name);
    // Reads and checks the scene over the next frames, then replaces the current scene at the
    // end of a frame once allowSceneActivation is true.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Replaces the scene right now. Only outside a frame (start-up, tools, tests); false, with
    // the reason in error, when the scene was refused.
    bool LoadSceneNow(const std::string& name, std::string* error = nullptr);

    // The name of the scene loaded last; "" before the first load.
    const std::string& ActiveSceneName() const { return activeScene_; }

    // Called with the scene's name once its objects exist and have had Awake and OnEnable.
    EventList<std::string> onSceneLoaded;

    int Order() const override { return 1000; }
    void EndFrame(World& world) override;

private:
    struct Load {
        std::shared_ptr<AsyncOperation> op;
        bool async = false;
        int stage = 0;  // 0: read the file, 1: parse and check it, 2: activate
        std::string text;
        SceneFile scene;
    };
    std::shared_ptr<AsyncOperation> Queue(const std::string& name, bool async);
    bool Advance(Load& load);  // one stage; false when the load cannot go on this frame
    void Fail(Load& load, const std::string& error);
    void Activate(Load& load);
    std::string SourceName(const std::string& name);

    World* world_ = nullptr;
    std::string contentRoot_;
    std::string activeScene_;
    std::deque<Load> queue_;
    long long lastFrame_ = -1;
};

}  // namespace engine
