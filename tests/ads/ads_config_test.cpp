/*
 * Checks how ad settings get from a local text file and a downloaded JSON file into the config,
 * the ads flags and the version check. The LocalIdsFile tests feed text or single fields straight
 * to the loader, or run one frame of a package that has no link. The IdsFile tests serve bodies
 * from a loopback server and step the world until downloadFinished is set, through the fixture's
 * Download or through a separate Package for each row of a table. Flags and local ids are given
 * known values before the first step, so an assertion can tell an applied file from a refused one.
 */
#include <gtest/gtest.h>

#include "tests/ads/ads_world.h"
#include "tests/support/http_pump.h"
#include "tests/support/loopback_http_server.h"

namespace {

using adstest::AdsWorld;
using engine::LogLevel;

class LocalIdsFile : public AdsWorld {};

// Each line of the text tries one form. Spaces and the carriage return around name and value are
// trimmed, and the separator needs no spaces around it; a line with a bare colon, with two
// separators or with none leaves its field at the default.
TEST_F(LocalIdsFile, OnlyLinesWithExactlyOneSeparatorSetAField) {
    AdsConfigAndroid c;
    AdsConfigLoader::LoadIdsFromText(
        "  BannerID  X:X  abc  \r\n"
        "AppOpenID: colon-only\n"
        "InterstitialID X:X one X:X two\n"
        "\n"
        "no separator here\n"
        "MAXSDKKey X:X\n"
        "RewardedIDX:Xrw\r\n",
        c);
    EXPECT_EQ(c.BannerID, "abc");
    EXPECT_EQ(c.AppOpenID, "default");
    EXPECT_EQ(c.InterstitialID, "default");
    EXPECT_EQ(c.MAXSDKKey, "");  // an empty value is still a value
    EXPECT_EQ(c.RewardedID, "rw");
    EXPECT_TRUE(log.Lines().empty());  // ignored lines say nothing
}

TEST_F(LocalIdsFile, IntegerAndUnknownFieldErrorsSkipOnlyTheirLine) {
    AdsConfigAndroid c;
    // The second line fails after 12 is stored, so 12 must survive it. The third differs from a
    // real field only in case, which shows that names match exactly, and the fourth shows that
    // reading goes on after errors.
    AdsConfigLoader::LoadIdsFromText("BundleCode X:X 12\nBundleCode X:X 1.2\nbannerid X:X x\nBannerID X:X kept\n", c);
    EXPECT_EQ(c.BundleCode, 12);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to parse '1.2' as an integer for field BundleCode"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Field bannerid not found in AdsConfig"));
    EXPECT_EQ(c.BannerID, "kept");

    struct Case {
        const char* value;
        int expected;
    };
    // All rows share one config, so a refused value shows up as the last accepted one. -7 and then
    // 3 are taken; 2147483648 is one above the largest 32-bit int, and it, the empty text and "4x"
    // leave the 3 in place.
    for (const Case& k : {Case{" -7 ", -7}, Case{"+3", 3}, Case{"2147483648", 3}, Case{"", 3}, Case{"4x", 3}}) {
        AdsConfigLoader::SetField(c, "BundleCode", k.value);
        EXPECT_EQ(c.BundleCode, k.expected) << "'" << k.value << "'";
    }
}

// Both ways in are tried, the single-field setter and the JSON reader. Neither may store the
// value, and neither may repeat it in the log or in the error text.
TEST_F(LocalIdsFile, TheSigningPasswordIsNeverTakenAtRunTime) {
    AdsConfigAndroid c;
    AdsConfigLoader::SetField(c, "KeystorePassword", "hunter2");
    EXPECT_EQ(c.KeystorePassword, "");
    EXPECT_FALSE(log.ContainsSubstring("hunter2"));
    std::string error;
    EXPECT_FALSE(ReadAdsConfig(engine::Json{{"KeystorePassword", "hunter2"}}, c, error));
    EXPECT_EQ(c.KeystorePassword, "");
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
}

TEST_F(LocalIdsFile, TheLoaderAppliesTheTextFileAndStopsWithoutALink) {
    // The JsonLink line has a blank value, so there is nothing to fetch. The loader must still
    // report itself finished, or whatever waits for downloadFinished would wait forever.
    MakePackage("", "BannerID X:X local-banner\nJsonLink X:X \n");
    w.Step();
    EXPECT_EQ(android->BannerID, "local-banner");
    EXPECT_EQ(loader->AdIdsJson, "");
    EXPECT_TRUE(loader->downloadFinished);
}

// ---- the remote ids file over a loopback server ----

class IdsFile : public AdsWorld {
protected:
    // The flags are set after the package is made and before the first frame. One more frame runs
    // after the finish, ahead of the caller's checks. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    void Download(const std::string& path, const std::string& localIds = "BannerID X:X local\n") {
        MakePackage(server.Url(path), localIds);
        // The template's flags, which a failed download must leave alone.
        ads->ShowAds50Percent = true;
        ads->DisableInhouse = true;
        ASSERT_GE(testsupport::StepUntil(w, [&] { return loader->downloadFinished; }), 0);
        w.Step();
    }
    // Starts each entry with a valid DisableInHouse, because an entry without one stops the whole
    // file. The comma is added only when members follow, which keeps the JSON valid.
    static std::string Entry(const std::string& members) {
        return "{\"DisableInHouse\": \"0\"" + (members.empty() ? "" : ", " + members) + "}";
    }
    testsupport::LoopbackHttpServer server;
};

// The two entries disagree on purpose. MAXBannerID is only in the first, so its empty result shows
// that the second entry overwrites even what it does not mention. The counts of 2 show that the
// follow-up calls run once per entry and not once per file.
TEST_F(IdsFile, TwoEntriesApplyInOrderAndTheSecondWins) {
    server.Serve("/ids.json", R"({"Android": [)" +
                                  Entry(R"("BannerID": "a1", "MAXBannerID": "m1", "LatestVersion": "2.0", "ShowAds50Percent": "1")") +
                                  "," +
                                  Entry(R"("BannerID": "a2", "IconLink": "http://icons", "LatestVersion": "1.0", "ShowAds50Percent": 1)") +
                                  R"(], "iOS": [{"BannerID": "ios"}]})");
    Download("/ids.json");
    EXPECT_EQ(android->BannerID, "a2");
    EXPECT_EQ(android->MAXBannerID, "");  // a missing member reads as empty
    EXPECT_EQ(android->IconLink, "http://icons");
    EXPECT_TRUE(ads->ShowAds50Percent);   // the number 1 reads as "1"
    EXPECT_FALSE(version->UpdateAvailable);  // 2.0 then 1.0 against 1.5: the last decides
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "in-house icon"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "MAX ids"), 2);
    EXPECT_FALSE(ads->Disable);
}

// The entry names the running version, 1.5, as the one to switch off. Download has set both flags
// to true, so finding them false proves that the entry was applied.
TEST_F(IdsFile, TheDisableVersionSwitchesAdsOffAndHidesTheBanners) {
    server.Serve("/off.json", R"({"Android": [)" + Entry(R"("DisableAdsVersion": "1.5")") + "]}");
    Download("/off.json");
    EXPECT_TRUE(ads->Disable);
    EXPECT_FALSE(natives->CanShowBanner);
    EXPECT_FALSE(ads->ShowAds50Percent);  // no member: the rule is off
    EXPECT_FALSE(ads->DisableInhouse);
    // Comparing the whole filtered list checks the order of the hide calls and also that no other
    // banner call was made.
    std::vector<std::string> hides;
    for (const auto& c : calls)
        if (c.find("banner") != std::string::npos) hides.push_back(c);
    EXPECT_EQ(hides, (std::vector<std::string>{"hide AdMob banner", "hide LevelPlay banner", "hide MAX banner"}));
}

TEST_F(IdsFile, AnotherVersionSwitchesAdsOnWithoutTouchingTheBannerSwitch) {
    // This entry holds DisableInHouse twice, "0" from Entry and then the number 1; the later one
    // counts, so the flag ends up true.
    server.Serve("/on.json", R"({"Android": [)" + Entry(R"("DisableAdsVersion": "1.4", "DisableInHouse": 1)") + "]}");
    MakePackage(server.Url("/on.json"));
    // The opposite of the expected outcome is set before any frame runs. Disable must be cleared,
    // since 1.4 is not the running version, while CanShowBanner must stay false. Download is not
    // used because it steps the world before a test could set these.
    ads->Disable = true;
    natives->CanShowBanner = false;
    ASSERT_GE(testsupport::StepUntil(w, [&] { return loader->downloadFinished; }), 0);
    w.Step();
    EXPECT_FALSE(ads->Disable);
    EXPECT_FALSE(natives->CanShowBanner);
    EXPECT_TRUE(ads->DisableInhouse);
}

// A package in a world of its own, for tables of downloads.
struct Package {
    explicit Package(const std::string& url, const std::string& localIds = "") {
        engine::Platform::Of(w).app.version = "1.5";
        config->JsonLink = url;
        engine::GameObject* go = w.CreateGameObject("QuilloAds");
        // The object stays switched off while it is put together, so the config, the timeout and
        // the local ids are in place before its components start.
        go->SetActive(false);
        loader = go->AddComponent<AdsConfigLoader>();
        loader->adsConfigAndroid = config;
        // Short, so that the stalled reply in the table of failed downloads ends soon.
        loader->DownloadTimeout = 0.3f;
        // Without local ids no text file is attached, and the config keeps its "default" values
        // unless the download changes them.
        if (!localIds.empty()) {
            loader->androidIdsTextFile = std::make_shared<AdsTextFile>();
            loader->androidIdsTextFile->text = localIds;
        }
        ads = go->AddComponent<AdsManager>();
        version = go->AddComponent<VersionChecker>();
        go->SetActive(true);
        ads->ShowAds50Percent = true;  // as a template might set them
        ads->DisableInhouse = true;
    }
    // Good for one call per Package, because it expects the frame count to be exactly 5 after its
    // own five frames. It returns false instead of asserting, so that the test can stop itself
    // with ASSERT_TRUE.
    bool Finish() {
        w.StepFrames(5);  // the frames run while the request is out
        return w.time().frameCount == 5 && testsupport::StepUntil(w, [&] { return loader->downloadFinished; }) >= 0;
    }
    // Declared first so that it is destroyed last; the raw pointers below refer to components
    // created in it.
    engine::World w;
    std::shared_ptr<AdsConfigAndroid> config = std::make_shared<AdsConfigAndroid>();
    AdsConfigLoader* loader = nullptr;
    AdsManager* ads = nullptr;
    VersionChecker* version = nullptr;
};

// The first entry is written out in full because Entry would supply a valid DisableInHouse.
// "first" in BannerID shows that the second entry was not reached, and UpdateAvailable staying
// false shows that 9.0 was compared in neither entry.
TEST_F(IdsFile, ABadDisableInHouseOrLatestVersionStopsTheFileThere) {
    struct Case {
        const char* name;
        std::string first;
        const char* error;
    };
    for (const Case& c : {
             Case{"bad in-house", R"({"BannerID": "first", "DisableInHouse": "yes", "LatestVersion": "9.0"})",
                  "Bad DisableInHouse value 'yes'"},
             Case{"missing in-house", R"({"BannerID": "first", "LatestVersion": "9.0"})", "Bad DisableInHouse value ''"},
             Case{"bad version", R"({"BannerID": "first", "DisableInHouse": "0", "LatestVersion": "1.x"})",
                  "Bad LatestVersion '1.x'"},
         }) {
        SCOPED_TRACE(c.name);
        log.Clear();
        server.Serve("/ids.json", R"({"Android": [)" + c.first + "," + Entry(R"("BannerID": "second", "LatestVersion": "9.0")") + "]}");
        Package p(server.Url("/ids.json"));
        ASSERT_TRUE(p.Finish());
        EXPECT_EQ(p.config->BannerID, "first");  // the entry's ids went in before it stopped
        EXPECT_FALSE(p.version->UpdateAvailable);  // no 9.0 was checked
        EXPECT_TRUE(log.ContainsSubstring(c.error));
    }
}

TEST_F(IdsFile, AFailedDownloadKeepsTheLocalIdsAndTheTemplateFlags) {
    // Applying this file would change all three checked values: BannerID to "remote", and both
    // flags to false, since it has "0" for one and no member for the other.
    const std::string good = R"({"Android": [)" + Entry(R"("BannerID": "remote")") + "]}";
    server.Status("/down.json", 500);
    server.Stall("/stall.json");
    server.Truncate("/cut.json", good + std::string(200, ' '));
    // Adds 2 << 20 = 2097152 spaces. JSON allows whitespace after the document, so the body is
    // well-formed and only its size can get it refused.
    server.Serve("/huge.json", good + std::string(2 << 20, ' '));
    for (const char* path : {"/missing.json", "/down.json", "/stall.json", "/cut.json", "/huge.json"}) {
        SCOPED_TRACE(path);
        log.Clear();
        Package p(server.Url(path), "BannerID X:X local\n");
        ASSERT_TRUE(p.Finish());
        EXPECT_EQ(p.config->BannerID, "local");
        EXPECT_TRUE(p.ads->ShowAds50Percent);
        EXPECT_TRUE(p.ads->DisableInhouse);
        EXPECT_TRUE(log.ContainsSubstring("Error downloading JSON file: "));
    }
}

TEST_F(IdsFile, AnIdsFileNestedTooDeepIsRefusedAndTheSavedIdsStay) {
    // Well-formed, with a usable entry: only the nesting refuses it.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    server.Serve("/deep.json", R"({"Android": [)" + Entry(R"("BannerID": "remote")") + R"(], "x": )" + deep + "}");
    Package p(server.Url("/deep.json"), "BannerID X:X local\n");
    ASSERT_TRUE(p.Finish());
    EXPECT_EQ(p.config->BannerID, "local");
    EXPECT_TRUE(p.ads->DisableInhouse);
    EXPECT_TRUE(log.ContainsSubstring("The ids file " + server.Url("/deep.json") +
                                      " is not valid JSON: nested deeper than 128 levels at byte "));
}

TEST_F(IdsFile, ABodyThatIsNotAnIdsFileAppliesNothing) {
    // In turn: text that is not JSON, an object without Android, an Android that is an object
    // instead of a list, and a list at the top level. The transfer itself succeeds each time, so
    // no download error may be logged.
    for (const char* body : {"not json", R"({"iOS": []})", R"({"Android": {"BannerID": "x"}})", "[1, 2]"}) {
        SCOPED_TRACE(body);
        log.Clear();
        server.Serve("/ids.json", body);
        Package p(server.Url("/ids.json"));
        ASSERT_TRUE(p.Finish());
        EXPECT_EQ(p.config->BannerID, "default");
        EXPECT_TRUE(p.ads->ShowAds50Percent);
        EXPECT_FALSE(log.ContainsSubstring("Error downloading JSON file"));
    }
}

TEST_F(IdsFile, CatalogueLinksFromTheFileAreHttpOrHttpsOnly) {
    struct Case {
        std::string link;
        bool taken;
    };
    for (const Case& c : std::vector<Case>{
             {"file:///etc/passwd", false},
             {"FILE:///etc/passwd", false},
             {"File:/etc/passwd", false},
             {"/etc/passwd", false},
             {"inhouse/../../../etc/passwd", false},
             {"ftp://cdn/icons.json", false},
             {"file:///etc/passwd\nIn-house catalogue ready", false},
             {"http://cdn/icons.json", true},
             {"HTTPS://cdn/icons.json", true},
             {"", true},  // no catalogue at all
         }) {
        SCOPED_TRACE(c.link);
        log.Clear();
        // Dumping the link as JSON adds the quotes and escapes the line break in one of the rows,
        // so the body stays valid and the loader sees the link exactly as listed.
        const std::string json = engine::Json(c.link).dump();
        server.Serve("/ids.json", R"({"Android": [)" + Entry(R"("IconLink": )" + json + R"(, "RenderLink": )" + json) + "]}");
        Package p(server.Url("/ids.json"), "IconLink X:X inhouse/IconCatalogue.json\nRenderLink X:X inhouse/RenderCatalogue.json\n");
        ASSERT_TRUE(p.Finish());
        // A refused link leaves the local file's value standing. An accepted one replaces it, even
        // when it is empty. The scheme is matched without regard to case, as the upper-case rows
        // show for both outcomes.
        EXPECT_EQ(p.config->IconLink, c.taken ? c.link : "inhouse/IconCatalogue.json");
        EXPECT_EQ(p.config->RenderLink, c.taken ? c.link : "inhouse/RenderCatalogue.json");
        // One line for each link refused (this package has no adapters, which says so apart).
        int refusals = 0;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.text.find("ids file") == std::string::npos) continue;
            ++refusals;
            // The refused link is quoted in the message, so its line break must not reach the log,
            // where it would make one entry look like two.
            EXPECT_EQ(line.text.find('\n'), std::string::npos);
        }
        EXPECT_EQ(refusals, c.taken ? 0 : 2);
        if (!c.taken) {
            EXPECT_TRUE(log.ContainsSubstring("The ids file's IconLink '"));
            EXPECT_TRUE(log.ContainsSubstring("' is not an http or https link; the in-house catalogue keeps its link"));
        }
    }
}

}  // namespace
