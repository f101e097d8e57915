// The headless game against hostile downloads served over loopback HTTP: an ids file and
// catalogues that name files of this machine, a picture in a format the game does not read and
// a weight no float holds. Each time the flight lands, the file the download names is never
// opened (the kernel is asked to report any open of it), and the fault is one clear log line.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_http_server.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A content folder that is the repository's but for the ads configuration, whose ids file
// link points at the loopback server: every other entry is a link to the shipped one.
fs::path ContentWithIdsLink(const fs::path& root, const std::string& idsUrl) {
    const fs::path content = fs::path(TTU_SOURCE_DIR) / "content";
    const fs::path out = root / "content";
    fs::remove_all(out);
    fs::create_directories(out / "ads");
    for (const auto& e : fs::directory_iterator(content))
        if (e.path().filename() != "ads") fs::create_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(content / "ads"))
        if (e.path().filename() != "AdsConfigAndroid.json") fs::create_symlink(e.path(), out / "ads" / e.path().filename());
    Json config = Json::parse(Read(content / "ads" / "AdsConfigAndroid.json"));
    config["JsonLink"] = idsUrl;
    std::ofstream(out / "ads" / "AdsConfigAndroid.json") << config.dump(2);
    return out;
}

// An ids file entry with the shipped units (so that only the members a case sets differ).
Json ShippedEntry() {
    Json entry = {{"DisableInHouse", "0"}};
    std::istringstream lines(Read(fs::path(TTU_SOURCE_DIR) / "content" / "ads" / "AndroidIds.txt"));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" X:X ");
        if (at != std::string::npos) entry[line.substr(0, at)] = line.substr(at + 5);
    }
    return entry;
}

std::string App(const std::string& id, const std::string& picture, double weight = 1) {
    return Json{{"AppTitle", id}, {"AppDescription", "Fun"}, {"Id", id}, {"IconUrl", {picture}},
                {"m_Probability", {{"m_ChanceWeight", weight}}}}
        .dump();
}

struct GameRun {
    int status = -1;
    std::string output;
    std::vector<std::string> troubles;  // warning and error lines
};

GameRun Headless(const fs::path& content) {
    const std::string command = std::string(TTU_BINARY_DIR) + "/app/tray_tables_up_headless --headless --autopilot --flights 1" +
                                " --seed 4 --content '" + content.string() + "' 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk;
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) run.output.append(chunk.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) run.troubles.push_back(line);
    return run;
}

class HostileDownloads : public ::testing::Test {
protected:
    HostileDownloads() {
        fs::create_directories(bait.parent_path());
        // A catalogue of its own, so that reading it as one would show in the game too.
        std::ofstream(bait) << R"({"AppsList-Android": [)" << App("com.bait", "bait.png") << "]}";
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch, bait.c_str(), IN_OPEN | IN_ACCESS);
        server.Serve("/good.png", Read(fs::path(TTU_SOURCE_DIR) / "content" / "ads" / "inhouse" / "paper_planes_icon.png"));
    }
    ~HostileDownloads() override {
        close(watch);
        fs::remove_all(root);
    }
    // Serves an ids file of one shipped entry with `members` changed, and plays a flight.
    GameRun Play(const Json& members) {
        Json entry = ShippedEntry();
        entry.update(members);
        server.Serve("/ids.json", Json{{"Android", {entry}}}.dump());
        return Headless(ContentWithIdsLink(root, server.Url("/ids.json")));
    }
    bool BaitOpened() const {
        alignas(inotify_event) char events[4096];
        return read(watch, events, sizeof events) > 0;
    }
    std::string BaitUrl(const char* scheme = "file") const { return std::string(scheme) + "://" + bait.string(); }

    fs::path root = fs::temp_directory_path() / ("ttu-hostile-downloads-" + std::to_string(getpid()));
    fs::path bait = root / "bait" / "catalogue.json";
    testsupport::LoopbackHttpServer server;
    int watch = -1;
};

void ExpectLanded(const GameRun& run) {
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_NE(run.output.find("All 1 flights landed and the money adds up"), std::string::npos);
    EXPECT_EQ(run.output.find("com.bait"), std::string::npos);
}

TEST_F(HostileDownloads, AnIdsFileNamingAFileAsTheCatalogue) {
    for (const char* scheme : {"file", "FILE"}) {
        SCOPED_TRACE(scheme);
        const GameRun run = Play({{"IconLink", BaitUrl(scheme)}, {"RenderLink", ""}});
        ExpectLanded(run);
        EXPECT_FALSE(BaitOpened());
        EXPECT_EQ(run.troubles, (std::vector<std::string>{"error: The ids file's IconLink '" + BaitUrl(scheme) +
                                                           "' is not an http or https link; the in-house catalogue keeps its link"}));
    }
}

TEST_F(HostileDownloads, CataloguesWithHostileApps) {
    std::string pnm = "P6\n4096 2048\n65535\n";  // 83 bytes that declare 4096x2048 16-bit pixels
    pnm.resize(83, '\x55');
    server.Serve("/big.pnm", pnm);
    const std::string good = App("com.good", server.Url("/good.png"));
    struct Case {
        const char* what;
        std::string hostile;
        std::vector<std::string> troubles;
    };
    for (const Case& c : std::vector<Case>{
             {"a file as a picture", App("com.file", BaitUrl("FILE")),
              {"error: Failed to download image: " + BaitUrl("FILE") + " is not a picture this catalogue may name",
               "warning: Failed to load image for app"}},
             {"a 16-bit PNM picture", App("com.pnm", server.Url("/big.pnm")),
              {"error: Failed to create sprite from downloaded texture. (" + server.Url("/big.pnm") +
                   ": not a PNG or JPEG picture)",
               "warning: Failed to load image for app"}},
             {"a weight of 1e39", App("com.huge", server.Url("/good.png"), 1e39),
              {"warning: In-house catalogue " + server.Url("/icons.json") +
               ": app 0 (com.huge) left out: its weight 1e+39 is not a finite number of at most 1000000"}},
         }) {
        SCOPED_TRACE(c.what);
        server.Serve("/icons.json", R"({"AppsList-Android": [)" + c.hostile + "," + good + "]}");
        const int pictures = server.hits("/good.png");
        const GameRun run = Play({{"IconLink", server.Url("/icons.json")}, {"RenderLink", ""}});
        ExpectLanded(run);
        EXPECT_FALSE(BaitOpened());
        EXPECT_EQ(run.troubles, c.troubles);
        EXPECT_GT(server.hits("/good.png"), pictures) << "the good app's picture was never asked for";
    }
}

}  // namespace
