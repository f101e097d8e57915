/*
 * Drives InHouseManager from a catalogue link to the finished app list: the JSON is fetched, its
 * Android list read, each app's pictures downloaded and decoded, and an app that fails a step is
 * left out while the others stay. Most tests answer requests from a scripted HTTP backend held by
 * the world, so they advance only as the world steps; one uses a real loopback server. What a load
 * did is read from three places: the manager's Apps, the captured log and the backend's record of
 * requested links.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <thread>

#include "ads/crosspromo/inhouse_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/installed_apps.h"
#include "tests/ads/ads_pictures.h"

namespace {

// Builds one app entry by splicing text. `pictures` is the inside of a JSON array, so its links
// come already quoted and comma-separated; `weight` goes in unquoted, which lets a test write a
// number such as 1e39 that a float cannot hold.
std::string App(const std::string& id, const std::string& pictures, const std::string& weight = "1") {
    return R"({"AppTitle":"Title )" + id + R"(","AppDescription":"Fun","Id":")" + id + R"(","IconUrl":[)" + pictures +
           R"(],"m_Probability":{"m_ChanceWeight":)" + weight + "}}";
}

class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() {
        // A fixed seed makes the random picks the same on each run, so the share checks cannot
        // pass one time and fail the next.
        engine::Random::InitState(11);
        auto backend = std::make_unique<engine::ScriptedHttpBackend>();
        // The pointer is taken before the move: from then on the world holds the backend, and
        // `http` is only a borrowed view for scripting answers and reading requests.
        http = backend.get();
        engine::Http::SetBackend(w, std::move(backend));
        http->Set("http://cdn/good.png", {true, 200, adstest::Png(8, 4), ""});
        http->Set("http://cdn/corrupt.png", {true, 200, "\x89PNG not really", ""});
    }
    // Scripts the catalogue's answer, then runs one second of world time so that the catalogue and
    // its pictures are done on return. The manager belongs to its game object, so the pointer dies
    // with that object.
    InHouseManager* Load(const std::string& catalogue) {
        http->Set("http://cdn/apps.json", {true, 200, catalogue, ""});
        auto* go = w.CreateGameObject("Icon");
        // Kept inactive until `ads` and its link are set, so the component does not start without
        // a configuration to read.
        go->SetActive(false);
        auto* m = go->AddComponent<InHouseManager>();
        m->ads = std::make_shared<AdsConfigAndroid>();
        m->ads->IconLink = "http://cdn/apps.json";
        go->SetActive(true);
        w.RunFor(1);
        return m;
    }
    static std::vector<std::string> Ids(const InHouseManager& m) {
        std::vector<std::string> ids;
        for (auto& a : m.Apps) ids.push_back(a->Id);
        return ids;
    }

    engine::World w;
    engine::LogCapture log;
    // Not owned; valid only while the world keeps the backend it was given.
    engine::ScriptedHttpBackend* http = nullptr;
};

TEST_F(CatalogueTest, LoadsAppsInOrderWithTheirPictures) {
    // The iOS list comes first and holds a loadable app, so reading the wrong list, or both, would
    // show up as "ios.only" in the result.
    auto* m = Load(R"({"AppsList-iOS":[)" + App("ios.only", R"("http://cdn/good.png")") + R"(],"AppsList-Android":[)" +
                   App("com.a", R"("http://cdn/good.png","http://cdn/good.png")") + "," +
                   App("com.b", R"("http://cdn/good.png")") + "]}");
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"com.a", "com.b"}));
    ASSERT_EQ(m->Apps[0]->AdImage.size(), 2u);
    // The second sprite is checked, from the same link as the first: a repeated link still gives
    // one sprite per entry. Its 8 by 4 size is that of the scripted PNG.
    const auto& sprite = *m->Apps[0]->AdImage[1];
    EXPECT_EQ(sprite.rect.width, 8);
    EXPECT_EQ(sprite.rect.height, 4);
    EXPECT_EQ(sprite.pivot.x, 0.5f);
    // Counts the two Android entries only; with the iOS one it would be 3.
    EXPECT_EQ(m->descriptor.AppsCount, 2);
}

TEST_F(CatalogueTest, AppsLeftOut) {
    // An empty `logged` means the log is not checked for that case, not that it must be silent.
    struct Case {
        const char* what;
        std::string catalogue;
        std::vector<std::string> ids;
        std::string logged;
    };
    engine::InstalledApps::Of(w).packages = {"com.installed"};
    const std::string good = R"("http://cdn/good.png")";
    // One bad picture drops its whole app, even beside a good one, as com.a shows in the corrupt
    // case; missing.png is never scripted and so answers 404. Bad JSON drops everything: in the
    // nested case com.b is fine and the 10000 brackets sit in an unrelated member, yet no app is
    // kept.
    for (const Case& c : std::vector<Case>{
             {"no Android list", R"({"AppsList-iOS":[]})", {}, ""},
             {"installed", R"({"AppsList-Android":[)" + App("com.installed", good) + "," + App("com.b", good) + "]}",
              {"com.b"}, ""},
             {"failing picture",
              R"({"AppsList-Android":[)" + App("com.a", R"("http://cdn/missing.png")") + "," + App("com.b", good) + "]}",
              {"com.b"}, "Failed to download image: HTTP/1.1 404 Not Found"},
             {"corrupt picture",
              R"({"AppsList-Android":[)" + App("com.a", good + R"(,"http://cdn/corrupt.png")") + "," + App("com.b", good) + "]}",
              {"com.b"}, "Failed to create sprite from downloaded texture."},
             {"no JSON", "{oops", {}, "In-house catalogue http://cdn/apps.json: the catalogue is not valid JSON"},
             {"nested too deep",
              R"({"AppsList-Android":[)" + App("com.b", good) + R"(], "x": )" + std::string(10000, '[') +
                  std::string(10000, ']') + "}",
              {}, "the catalogue is not valid JSON: nested deeper than 128 levels at byte "},
         }) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so an expected line cannot come from an earlier load.
        log.Clear();
        auto* m = Load(c.catalogue);
        EXPECT_EQ(Ids(*m), c.ids);
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.ContainsSubstring(c.logged)) << c.logged;
        }
        w.DestroyImmediate(&m->gameObject());
    }
    // Without the Android list not one picture was asked for.
    EXPECT_EQ(http->requested().front(), "http://cdn/apps.json");
    // The request record runs on across all cases, so the second entry is the second case's
    // catalogue only if the first case asked for nothing more. The case without an Android list
    // must therefore stay first.
    EXPECT_EQ(http->requested()[1], "http://cdn/apps.json");
}

TEST_F(CatalogueTest, MissingCatalogueOrLinkGivesNoApps) {
    http->Set("http://cdn/apps.json", {false, 404, "", "HTTP/1.1 404 Not Found"});
    auto* go = w.CreateGameObject("Icon");
    auto* m = go->AddComponent<InHouseManager>();
    m->DescriptorUrl = "http://cdn/none.json";
    w.RunFor(1);
    EXPECT_TRUE(m->Apps.empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Failed to download descriptor: HTTP/1.1 404 Not Found"));

    const size_t asked = http->requested().size();
    m->DescriptorUrl.clear();
    // Init starts a load again on a living component, this time with the link cleared.
    m->Init();
    w.RunFor(1);
    EXPECT_EQ(http->requested().size(), asked);  // an empty link asks for nothing
}

// Checks shares by counting. Weights 1, 0, 3 sum to 4 and give 0.25, 0 and 0.75; with all weights
// 0 the first app takes every pick; -2, 1, 1 counts as 0, 1, 1.
TEST_F(CatalogueTest, WeightedPicks) {
    struct Case {
        std::vector<float> weights;
        std::vector<double> shares;  // expected share of the picks per app
    };
    for (const Case& c : std::vector<Case>{{{1, 0, 3}, {0.25, 0, 0.75}},
                                           {{0, 0, 0}, {1, 0, 0}},
                                           {{-2, 1, 1}, {0, 0.5, 0.5}},
                                           {{5}, {1}}}) {
        // Made outside a world and filled by hand, so the weights reach GetRandomAd without
        // passing through catalogue loading.
        InHouseManager m;
        for (float wgt : c.weights) {
            auto app = std::make_shared<AppItem>();
            app->m_Probability.m_ChanceWeight = wgt;
            m.Apps.push_back(app);
        }
        std::map<AppItem*, int> count;
        const int picks = 8000;
        for (int i = 0; i < picks; ++i) ++count[m.GetRandomAd().get()];
        for (size_t i = 0; i < c.weights.size(); ++i) {
            SCOPED_TRACE(i);
            // With 8000 picks a share of 0.5 has a standard deviation of about 0.0056, so 0.02
            // leaves room for chance. Indexing the map gives 0 for an app that was never picked.
            EXPECT_NEAR(count[m.Apps[i].get()] / double(picks), c.shares[i], 0.02);
            EXPECT_GE(m.Apps[i]->m_Probability.m_ChanceWeight, 0);  // a negative weight became 0 and stays
        }
    }
    InHouseManager empty;
    EXPECT_EQ(empty.GetRandomAd(), nullptr);
}

// The real client against a loopback server: a picture over the size cap is refused like a
// broken one, and the rest of the catalogue still shows.
TEST(CatalogueOverHttp, OversizedPictureLeavesItsAppOut) {
    httplib::Server server;
    const std::string small = adstest::Png(4, 4), big = adstest::Png(300, 300);
    int port = 0;
    // `port` is captured by reference because it is still 0 here; the handler reads it when a
    // request arrives, after the bind has set it.
    server.Get("/apps.json", [&](const httplib::Request&, httplib::Response& res) {
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        res.set_content(R"({"AppsList-Android":[)" + App("com.big", "\"" + base + "/big.png\"") + "," +
                            App("com.small", "\"" + base + "/small.png\"") + "]}",
                        "application/json");
    });
    server.Get("/small.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(small, "image/png"); });
    server.Get("/big.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "image/png"); });
    port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    engine::World w;
    engine::LogCapture log;
    auto* m = w.CreateGameObject("Render")->AddComponent<InHouseManager>();
    // The cap applies to the encoded size, not the pixels: the small PNG fits with 64 bytes to
    // spare, and the 300 by 300 one must stay larger than that even though its single colour
    // compresses well.
    m->MaxPictureBytes = static_cast<int>(small.size()) + 64;
    m->DescriptorUrl = "http://127.0.0.1:" + std::to_string(port) + "/apps.json";
    // The answers come from worker threads; step frames until both apps have been dealt with.
    for (int i = 0; i < 200000 && !(m->Apps.size() == 1 && log.ContainsSubstring("Failed to load image for app")); ++i) {
        // The step limit turns a load that never finishes into failed checks below instead of a
        // hang.
        w.Step();
        std::this_thread::yield();
    }
    // Stop and join come before any ASSERT: a failed one returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    server.stop();
    serving.join();
    ASSERT_EQ(m->Apps.size(), 1u);
    EXPECT_EQ(m->Apps[0]->Id, "com.small");
    EXPECT_TRUE(log.ContainsSubstring("Failed to download image: "));
}

TEST(CatalogueLinks, ADownloadedCatalogueNamesNetworkPicturesOnly) {
    // The content folder is shared beyond this test, so it is emptied again at the end; the loop
    // uses only EXPECT, which lets a failing case still reach that reset.
    SetAdsContentFolder("/game/content/ads");
    struct Case {
        const char* base;
        const char* link;
        const char* resolved;  // "" refused
    };
    // Relative links replace what follows the last slash of the base, with its query dropped, and
    // ".." is passed on unresolved for network links. Beside a content catalogue,
    // "../../secret.png" would lead to /game/content/secret.png, outside /game/content/ads, and is
    // refused.
    for (const Case& c : std::vector<Case>{
             // A catalogue from the network: network links, whatever their case; relative ones
             // against the catalogue's address; never a file.
             {"http://cdn/promo/apps.json", "https://img/a.png", "https://img/a.png"},
             {"http://cdn/promo/apps.json", "HTTP://img/a.png", "HTTP://img/a.png"},
             {"http://cdn/promo/apps.json", "file:///etc/passwd", ""},
             {"http://cdn/promo/apps.json", "FILE:///etc/passwd", ""},
             {"HTTPS://cdn/promo/apps.json", "File:/etc/passwd", ""},
             {"http://cdn/promo/apps.json", "ftp://cdn/a.png", ""},
             {"http://cdn/promo/apps.json", "https:/cdn/a.png", ""},
             {"http://cdn/promo/apps.json", "a.png", "http://cdn/promo/a.png"},
             {"http://cdn/promo/apps.json?v=2", "../a.png", "http://cdn/promo/../a.png"},
             {"http://cdn/promo/apps.json", "/etc/passwd", "http://cdn/etc/passwd"},
             {"http://cdn", "a.png", "http://cdn/a.png"},
             {"https://cdn/promo/apps.json", "//img/a.png", "https://img/a.png"},
             {"http://cdn/promo/apps.json", "", ""},
             // A catalogue of the game's content: network links, and files beside it.
             {"file:///game/content/ads/inhouse/Icon.json", "a.png", "file:///game/content/ads/inhouse/a.png"},
             {"file:///game/content/ads/inhouse/Icon.json", "../../secret.png", ""},
             {"file:///game/content/ads/inhouse/Icon.json", "https://img/a.png", "https://img/a.png"},
             // The configuration's own links (content, or a checked download).
             {"", "inhouse/Icon.json", "file:///game/content/ads/inhouse/Icon.json"},
             {"", "https://cdn/apps.json", "https://cdn/apps.json"},
         }) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.link);
        EXPECT_EQ(ResolveCatalogueLink(c.base, c.link), c.resolved);
    }
    SetAdsContentFolder("");
}

TEST_F(CatalogueTest, HostileAppsAreLeftOutWithOneLineEach) {
    http->Set("http://cdn/rel.png", {true, 200, adstest::Png(2, 2), ""});
    // A 16-bit PNM of 83 bytes that declares 4096x2048 pixels.
    std::string pnm = "P6\n4096 2048\n65535\n";
    // The header takes 19 bytes, leaving 64 of pixel data, while the declared size would need 4096
    // x 2048 x 6 bytes, about 50 million.
    pnm.resize(83, '\x55');
    http->Set("http://cdn/big.pnm", {true, 200, pnm, ""});
    const std::string good = R"("http://cdn/good.png")";
    auto* m = Load(R"({"AppsList-Android":[)" + App("com.file", R"("FILE:///etc/passwd")") + "," +
                   App("com.file2", R"("file:/etc/passwd")") + "," + App("com.pnm", R"("http://cdn/big.pnm")") + "," +
                   App("com.huge", good, "1e39") + "," + App("com.tiny", good, "-1e39") + "," +
                   App("com.rel", R"("rel.png")", "2") + "," + App("com.ok", good, "3") + "]}");
    // "rel.png" lies beside the catalogue, http://cdn/apps.json.
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"com.rel", "com.ok"}));
    // Seven entries, less the two refused for their weight, leave 5; the three that fail on their
    // pictures are still counted.
    EXPECT_EQ(m->descriptor.AppsCount, 5);
    // The file links were refused before any request was made, not after a failed one.
    for (const std::string& url : http->requested()) EXPECT_TRUE(engine::Http::IsNetworkUrl(url)) << url;
    for (const char* line : {"Failed to download image: FILE:///etc/passwd is not a picture this catalogue may name",
                             "Failed to download image: file:/etc/passwd is not a picture this catalogue may name",
                             "Failed to create sprite from downloaded texture. (http://cdn/big.pnm: not a PNG or JPEG picture)",
                             "In-house catalogue http://cdn/apps.json: app 3 (com.huge) left out: its weight 1e+39 is not a "
                             "finite number of at most 1000000",
                             "In-house catalogue http://cdn/apps.json: app 4 (com.tiny) left out: its weight -1e+39 is not a "
                             "finite number of at most 1000000"}) {
        // Exactly one line each, so a refusal is neither silent nor repeated. App numbers in the
        // weight lines start at 0: com.huge is the fourth entry and is logged as 3.
        EXPECT_EQ(log.Count(line), 1) << line;
    }
    // com.file, com.file2 and com.pnm; the apps refused for their weight never reach picture
    // loading.
    EXPECT_EQ(log.Count("Failed to load image for app"), 3);
    // The shares of the pick stay numbers.
    ASSERT_TRUE(m->GetRandomAd());
    // The remaining weights 2 and 3 sum to 5, giving 40 and 60 percent; an infinite weight in the
    // sum would have spoilt both.
    EXPECT_FLOAT_EQ(m->Apps[0]->m_Probability.m_ChancePercent, 40);
    EXPECT_FLOAT_EQ(m->Apps[1]->m_Probability.m_ChancePercent, 60);
}

TEST_F(CatalogueTest, ANewCatalogueStopsTheOldDownload) {
    for (const char* name : {"a1", "a2", "a3", "b1"})
        http->Set(std::string("http://cdn/") + name + ".png", {true, 200, adstest::Png(2, 2), ""});
    http->Set("http://cdn/a.json", {true, 200,
                                    R"({"AppsList-Android":[)" + App("com.a1", R"("a1.png")") + "," + App("com.a2", R"("a2.png")") +
                                        "," + App("com.a3", R"("a3.png")") + "]}",
                                    ""});
    http->Set("http://other/b.json", {true, 200, R"({"AppsList-Android":[)" + App("com.b1", R"("http://cdn/b1.png")") + "]}", ""});
    auto* go = w.CreateGameObject("Icon");
    go->SetActive(false);
    auto* m = go->AddComponent<InHouseManager>();
    m->ads = std::make_shared<AdsConfigAndroid>();
    m->ads->IconLink = "http://cdn/a.json";
    go->SetActive(true);
    // Stops at the first app to arrive, which catches the old catalogue half loaded; running a
    // full second here would finish it and leave nothing to interrupt.
    for (int i = 0; i < 60 && m->Apps.empty(); ++i) w.Step();
    ASSERT_EQ(Ids(*m), (std::vector<std::string>{"com.a1"}));
    const size_t asked = http->requested().size();
    m->ads->IconLink = "http://other/b.json";
    // Init reads the changed link and must both drop com.a1 and end the download still under way.
    m->Init();
    w.RunFor(1);
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"com.b1"}));
    // Only requests made after the switch. A full second has passed, so an old download still
    // alive would have added a3.png here or its apps to the list above.
    const std::vector<std::string> later(http->requested().begin() + static_cast<long>(asked), http->requested().end());
    EXPECT_EQ(later, (std::vector<std::string>{"http://other/b.json", "http://cdn/b1.png"}));
}

}  // namespace
