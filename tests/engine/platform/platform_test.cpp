/*
 * Drives the platform layer by stepping a World by hand, covering work posted from other threads,
 * HTTP requests and the hooks that run ahead of the first scene. A request returns a shared object
 * at once; a test steps frames until its done flag is set and only then reads the result, except
 * for URLs refused inside the call. Answers come from a loopback server, a local file or a
 * scripted table. Queue, HTTP backend and scene manager are reached through the World, so each
 * test builds its own, while bootstrap hooks are registered without one and must be cleared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/bootstrap.h"
#include "engine/platform/http.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/http_pump.h"
#include "tests/support/loopback_http_server.h"

namespace {

using engine::World;

class FrameProbe : public engine::Component {
public:
    void Update() override { order->push_back("update"); }
    // Borrowed from the test; it has to be set before the first frame, because Update dereferences
    // it.
    std::vector<std::string>* order = nullptr;
};

TEST(MainThreadQueue, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    World w;
    std::vector<std::string> order;
    w.CreateGameObject("probe")->AddComponent<FrameProbe>()->order = &order;
    auto inbox = engine::MainThreadQueue::Of(w).inbox();
    // The worker holds its own shared reference to the inbox and never touches the World. Joining
    // here means the post is complete before the checks, and that the vector is never used by two
    // threads at once.
    std::thread([inbox, &order] { inbox->Post([&order] { order.push_back("posted"); }); }).join();
    EXPECT_TRUE(order.empty());  // nothing runs on the worker or before the frame
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "update"}));
}

TEST(MainThreadQueue, WorkPostedAfterTheWorldIsGoneIsDropped) {
    std::shared_ptr<engine::MainThreadInbox> inbox;
    {
        World w;
        inbox = engine::MainThreadQueue::Of(w).inbox();
    }
    bool ran = false;
    inbox->Post([&ran] { ran = true; });
    // No world is left to step, so the inbox is drained by hand; work that had merely been kept
    // waiting would run here and set the flag.
    inbox->Drain();
    EXPECT_FALSE(ran);
}

class HttpOverLoopback : public ::testing::Test {
protected:
    std::shared_ptr<engine::HttpRequest> Fetch(const std::string& path, engine::HttpOptions o = {}) {
        auto req = engine::Http::Get(w, server.Url(path), o);
        // A negative result means the request never finished. The check is non-fatal because
        // gtest's ASSERT macros need a function returning void, and this one returns the request.
        EXPECT_GE(testsupport::StepUntil(w, [&] { return req->done; }), 0) << path;
        return req;
    }
    // Members are destroyed in reverse order, so the server declared before the world outlives it
    // and any request still running there.
    testsupport::LoopbackHttpServer server;
    World w;
    engine::LogCapture log;
};

TEST_F(HttpOverLoopback, AGoodFileArrivesOnTheMainThread) {
    server.Serve("/ids.json", R"({"Android": []})");
    auto req = Fetch("/ids.json");
    EXPECT_TRUE(req->ok) << req->error;
    EXPECT_EQ(req->status, 200);
    EXPECT_EQ(req->body, R"({"Android": []})");
}

TEST_F(HttpOverLoopback, FaultsAreFailuresWithAReason) {
    server.Status("/gone", 404);
    server.Truncate("/cut.json", std::string(4000, 'x'));
    server.Serve("/big.json", std::string(5000, 'y'));
    struct Case {
        const char* path;
        size_t cap;
        const char* reason;
    };
    // The 1 << 20 cap (1048576 bytes) is far above the 4000-byte body, so size cannot be why
    // /cut.json fails; /big.json has 5000 bytes against a cap of 1000. /missing was never
    // registered with the server.
    for (const Case& c : {Case{"/gone", 1 << 20, "404"}, Case{"/missing", 1 << 20, "404"},
                          Case{"/cut.json", 1 << 20, ""}, Case{"/big.json", 1000, "larger than 1000 bytes"}}) {
        engine::HttpOptions o;
        o.maxBodyBytes = c.cap;
        auto req = Fetch(c.path, o);
        EXPECT_FALSE(req->ok) << c.path;
        EXPECT_TRUE(req->body.empty()) << c.path;
        EXPECT_NE(req->error.find(c.reason), std::string::npos) << c.path << ": " << req->error;
        EXPECT_FALSE(req->error.empty()) << c.path;
    }
}

TEST_F(HttpOverLoopback, AStalledAnswerTimesOutWhileFramesGoOn) {
    server.Stall("/slow.json");
    engine::HttpOptions o;
    o.timeoutSeconds = 0.3;
    auto req = engine::Http::Get(w, server.Url("/slow.json"), o);
    w.StepFrames(30);  // the frames do not wait for the answer
    EXPECT_EQ(w.time().frameCount, 30);
    const long long frames = testsupport::StepUntil(w, [&] { return req->done; });
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(req->ok);
    EXPECT_NE(req->error.find("timed out"), std::string::npos) << req->error;
}

TEST(Http, OnlyHttpHttpsAndFileUrlsAreFetched) {
    World w;
    for (const char* url : {"ftp://example.com/x", "gopher://x", "javascript:alert(1)", "/etc/passwd", ""}) {
        auto req = engine::Http::Get(w, url);
        EXPECT_TRUE(req->done) << url;  // refused at once, nothing starts
        EXPECT_FALSE(req->ok) << url;
        EXPECT_NE(req->error.find("unsupported URL"), std::string::npos) << url;
    }
    const auto path = std::filesystem::temp_directory_path() / "ttu_platform_file_url.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // request reads it.
    std::ofstream(path) << "local";
    auto req = engine::Http::Get(w, "file://" + path.string());
    ASSERT_GE(testsupport::StepUntil(w, [&] { return req->done; }), 0);
    EXPECT_TRUE(req->ok) << req->error;
    EXPECT_EQ(req->body, "local");
    std::filesystem::remove(path);
}

TEST(Http, AScriptedBackendAnswersFromItsTableNextFrame) {
    World w;
    auto scripted = std::make_unique<engine::ScriptedHttpBackend>();
    scripted->Set("http://ids/good", {true, 200, "body", ""});
    scripted->Set("http://ids/down", {false, 0, "", "Could not resolve host"});
    // The pointer is taken before the move empties the unique_ptr, and is valid only while the
    // world keeps this backend.
    engine::ScriptedHttpBackend* backend = scripted.get();
    engine::Http::SetBackend(w, std::move(scripted));
    auto good = engine::Http::Get(w, "http://ids/good");
    auto down = engine::Http::Get(w, "http://ids/down");
    auto unknown = engine::Http::Get(w, "http://ids/other");
    EXPECT_FALSE(good->done);  // never inside the call
    w.Step();
    EXPECT_TRUE(good->ok);
    EXPECT_EQ(good->body, "body");
    EXPECT_FALSE(down->ok);
    EXPECT_EQ(down->error, "Could not resolve host");
    EXPECT_FALSE(unknown->ok);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(backend->requested().size(), 3u);
}

TEST(Bootstrap, HooksRunBeforeTheFirstSceneAndATemplateSurvivesSceneChanges) {
    const auto root = std::filesystem::temp_directory_path() / "ttu_platform_content";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "pkg");
    std::ofstream(root / "pkg" / "Kit.json") << R"({"format": 1, "objects": [{"name": "Kit"}]})";
    std::ofstream(root / "scenes" / "A.json") << R"({"format": 1, "objects": [{"name": "Floor"}]})";

    World w;
    engine::SceneManager::Of(w).SetContentRoot(root.string());
    engine::Bootstrap::ClearHooks();
    std::string error;
    // The hook captures the local error string by reference, so it must be cleared before this
    // test returns.
    engine::Bootstrap::BeforeFirstScene("kit", [&](World& world) {
        engine::InstantiatePackagedTemplate(world, "pkg/Kit", error);
    });
    engine::Bootstrap::RunBeforeFirstScene(w);
    engine::Bootstrap::ClearHooks();
    ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("A"));
    // Kit was created before the scene load, so finding it afterwards shows that the load did not
    // remove it.
    EXPECT_NE(w.Find("Kit"), nullptr) << error;
    EXPECT_NE(w.Find("Floor"), nullptr);

    engine::LogCapture log;
    EXPECT_EQ(engine::InstantiatePackagedTemplate(w, "pkg/Nothing", error), nullptr);
    EXPECT_NE(error.find("Nothing"), std::string::npos);
    EXPECT_EQ(engine::InstantiatePackagedTemplate(w, "../outside", error), nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace
