/*
 * Maps scene names to JSON files under the content folder and replaces the world's scene in three
 * stages: read, parse, activate. LoadScene and LoadSceneAsync only append to queue_; EndFrame then
 * works on the front entry, running a plain load through all its stages and an async one by a
 * single stage a frame. LoadSceneNow goes round the queue but drives the same Advance steps. The
 * world's objects are touched only in Activate, after parsing has succeeded, which is why a
 * refused scene leaves the current one standing.
 */
#include "engine/scene/scene_manager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

std::string DefaultContentRoot() {
    if (const char* env = std::getenv("TTU_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A build tree sits inside the repository, a few folders below its content folder.
        fs::path dir = exe.parent_path();
        // Tries the executable's own folder and up to four above it: /repo/build/bin/game checks
        // /repo/build/bin, /repo/build, then /repo. The parent of the root is the root itself, so
        // the loop stops there.
        for (int up = 0; up <= 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (fs::is_directory(dir / "content" / "scenes", ec)) return (dir / "content").string();
            if (dir == dir.root_path()) break;
        }
    }
    return (fs::current_path(ec) / "content").string();
}

SceneManager& SceneManager::Of(World& world) {
    SceneManager& s = world.System<SceneManager>();
    s.world_ = &world;
    return s;
}

const std::string& SceneManager::ContentRoot() {
    if (contentRoot_.empty()) contentRoot_ = DefaultContentRoot();
    return contentRoot_;
}

std::string SceneManager::ScenePath(const std::string& name) {
    fs::path file = fs::path(ContentRoot()) / "scenes" / name;
    // Appends rather than replaces: "Menu" and "Menu.json" both give Menu.json, while "Level.1"
    // gives Level.1.json.
    if (file.extension() != ".json") file += ".json";
    return file.string();
}

namespace {
// Messages name files relative to the working folder when they lie inside it.
std::string ShownPath(const fs::path& file) {
    std::error_code ec;
    fs::path rel = fs::relative(file, fs::current_path(ec), ec);
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.string();
    return file.string();
}
}  // namespace

std::string SceneManager::SourceName(const std::string& name) { return ShownPath(ScenePath(name)); }

std::string SceneManager::DataFolder() { return ShownPath(fs::path(ContentRoot()) / "data"); }

std::shared_ptr<AsyncOperation> SceneManager::Queue(const std::string& name, bool async) {
    Load load;
    load.op = std::make_shared<AsyncOperation>();
    load.op->sceneName_ = name;
    load.async = async;
    queue_.push_back(std::move(load));
    return queue_.back().op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name) { return Queue(name, false); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) { return Queue(name, true); }

bool SceneManager::LoadSceneNow(const std::string& name, std::string* error) {
    if (!world_) world_ = &World::Current();
    Load load;
    load.op = std::make_shared<AsyncOperation>();
    load.op->sceneName_ = name;
    // This operation never leaves the function, so allowSceneActivation keeps its default of true
    // and the loop ends either activated or refused.
    while (Advance(load)) {
    }
    if (error) *error = load.op->error_;
    return load.op->error_.empty();
}

void SceneManager::Fail(Load& load, const std::string& error) {
    Log::Error(error);
    load.op->error_ = error;
    load.op->isDone_ = true;
}

// Runs the current stage. False means refused, held back or finished; isDone_ and error_ tell
// these apart.
bool SceneManager::Advance(Load& load) {
    AsyncOperation& op = *load.op;
    const std::string& name = op.sceneName_;
    switch (load.stage) {
        case 0: {
            if (!IsNameInsideFolder(name)) {
                Fail(load, "Scene '" + name + "' couldn't be loaded: scene names are relative to the scenes folder");
                return false;
            }
            std::ifstream in(ScenePath(name), std::ios::binary);
            if (!in) {
                Fail(load, "Scene '" + name + "' couldn't be loaded: there is no file \"" + SourceName(name) +
                               "\" in the content folder");
                return false;
            }
            std::ostringstream text;
            text << in.rdbuf();
            load.text = text.str();
            load.stage = 1;
            op.progress_ = 0.45f;
            return true;
        }
        case 1: {
            std::string err;
            if (!ParseScene(load.text, SourceName(name), load.scene, err, DataFolder())) {
                Fail(load, "Scene '" + name + "' was not loaded" +
                               (activeScene_.empty() ? std::string(": ") : ", the current scene stays: ") + err);
                return false;
            }
            load.text.clear();
            load.stage = 2;
            op.progress_ = 0.9f;
            return true;
        }
        default:
            // The stage stays at 2, so a held load comes back here at the next frame's end.
            if (!op.allowSceneActivation) return false;
            Activate(load);
            return false;
    }
}

void SceneManager::Activate(Load& load) {
    World& w = *world_;
    w.UnloadSceneObjects();
    w.BeginNewScene();
    InstantiateScene(load.scene, w);
    activeScene_ = load.op->sceneName_;
    load.op->progress_ = 1;
    load.op->isDone_ = true;
    onSceneLoaded.Invoke(activeScene_);
}

void SceneManager::EndFrame(World& world) {
    world_ = &world;
    // A scene's Awake may add systems, which re-sorts the list this call comes from; never
    // advance twice in one frame.
    if (world.time().frameCount == lastFrame_) return;
    // Recorded before any load runs, because activation can bring a second call in the same frame.
    lastFrame_ = world.time().frameCount;
    if (queue_.empty()) return;
    // Scripts may queue further scenes during activation; adding at the back of a deque leaves
    // this reference valid.
    Load& load = queue_.front();
    if (load.async) {
        Advance(load);  // one stage a frame, so progress can be shown
    } else {
        while (Advance(load)) {
        }
    }
    // A load leaves the queue only when activated or refused, and at most one does per frame, so
    // two queued plain loads activate on successive frames.
    if (load.op->isDone_) queue_.pop_front();
}

}  // namespace engine
