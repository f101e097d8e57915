// The SQLite store on disk: what survives a reopen, a killed process, a damaged file and a
// location that cannot be written.
#include <gtest/gtest.h>

#include <ostream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "store_fixtures.h"

namespace {

using engine::LogCapture;
using engine::OpenSqliteStore;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;
namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }
    TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::string path_ = dir_.File("saves/store.sqlite");
};

using Value = std::variant<int, float, std::string>;

bool SameFloat(float a, float b) {
    // NaN is unequal even to itself, so it needs its own rule. Any NaN matches any other here; the
    // payload bits are not compared.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // bit for bit, so -0.0 and +0.0 differ
}

// Writes one value per row, saves, and reads all of them through a second store, so the values
// must come from the file and not from memory.
TEST_F(SqliteStoreTest, SavedValuesComeBackExactlyAfterReopen) {
    // Keys must stay distinct, because the key count is compared with the number of rows. Strings
    // with an embedded NUL are given an explicit length, without which they would end at the NUL.
    // "Task\0" and "1" are separate literals because "\01" would be read as one octal escape; the
    // key has 6 bytes and must not collide with "Task". SQLite turns a NaN double into NULL, so
    // the NaN row needs more than a plain REAL column.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Money", 1250},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Zero", 0},
        {"Tenth", 0.1f},
        {"WholeFloat", 3.0f},
        {"NegativeZero", -0.0f},
        {"Denormal", std::numeric_limits<float>::denorm_min()},
        {"FloatMax", std::numeric_limits<float>::max()},
        {"Lowest", std::numeric_limits<float>::lowest()},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"MinusInfinity", -std::numeric_limits<float>::infinity()},
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
        {"ProfileName", "Ana María ✈"},
        {"EmptyString", ""},
        {"Binary", std::string("a\0b\xff\xfe", 5)},
        {"Long", std::string(100000, 'x')},
        {"", 7},                                     // the empty key is a key like any other
        {"'); DROP TABLE kv; --", "quoted"},         // keys are outside input
        {std::string("Task\0" "1", 6), 11},          // an embedded NUL does not shorten the key
        {"Task", 12},
    };
    {
        auto store = OpenSqliteStore(path_);
        for (const auto& [key, value] : cases) {
            // The variant holds one type at a time, so exactly one of the three branches runs for
            // a row.
            if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
            if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
            if (const std::string* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
        }
        ASSERT_TRUE(store->Save());
    }
    LogCapture capture;
    auto store = OpenSqliteStore(path_);
    // Opening a healthy file logs nothing.
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(store->Keys().size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key '" + key + "'");
        ASSERT_TRUE(store->HasKey(key));
        if (const int* i = std::get_if<int>(&value)) {
            // The fallback -1 is not among the saved ints, so a lost value cannot pass for a found
            // one.
            EXPECT_EQ(store->GetInt(key, -1), *i);
        }
        if (const float* f = std::get_if<float>(&value)) {
            EXPECT_TRUE(SameFloat(store->GetFloat(key, -1.0f), *f)) << store->GetFloat(key, -1.0f);
            EXPECT_EQ(store->GetInt(key, -1), -1);  // still a float, not an int
        }
        if (const std::string* s = std::get_if<std::string>(&value)) {
            EXPECT_EQ(store->GetString(key, "?"), *s);
        }
    }
}

// The store is destroyed with four changes pending, and none may appear afterwards: closing is not
// saving. Each pending change is of a different kind, since each could leak in its own way.
TEST_F(SqliteStoreTest, OnlySavedChangesReachTheFile) {
    {
        auto store = OpenSqliteStore(path_);
        store->SetInt("Money", 100);
        store->SetString("ProfileName", "Ana");
        store->SetInt("Level", 3);
        ASSERT_TRUE(store->Save());
        store->SetInt("Money", 999);          // unsaved overwrite
        store->SetString("Level", "three");   // unsaved type change
        store->DeleteKey("ProfileName");      // unsaved delete
        store->SetInt("Day", 4);              // unsaved new key
    }
    auto store = OpenSqliteStore(path_);
    // Day is absent and ProfileName is back. The list is expected in sorted order, not in the
    // order the keys were set.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Level", "Money", "ProfileName"}));
    EXPECT_EQ(store->GetInt("Money"), 100);
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetString("ProfileName"), "Ana");
}

TEST_F(SqliteStoreTest, DeletesAndTypeChangesAreSaved) {
    // The assertion returns from the lambda only, so after a failed save the test carries on with
    // the old store.
    auto reopen = [&](std::unique_ptr<engine::Store>& store) {
        ASSERT_TRUE(store->Save());
        // Closes the first store before the second opens. Assigning directly would open the new
        // one while the old still held the file.
        store.reset();
        store = OpenSqliteStore(path_);
    };
    auto store = OpenSqliteStore(path_);
    store->SetInt("Money", 50);
    store->SetInt("Experience", 7);
    store->SetFloat("MouseSensivity", 0.75f);
    reopen(store);

    store->DeleteKey("Experience");
    store->SetString("MouseSensivity", "high");
    reopen(store);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Money", "MouseSensivity"}));
    EXPECT_EQ(store->GetString("MouseSensivity"), "high");
    // Once the key holds a string, reading it as a float gives the fallback: the old 0.75 must not
    // linger.
    EXPECT_EQ(store->GetFloat("MouseSensivity", -1.0f), -1.0f);

    store->DeleteAll();
    reopen(store);
    EXPECT_TRUE(store->Keys().empty());

    // A clear followed by writes keeps exactly the writes made after it.
    store->SetInt("Money", 60);
    // Saved and then not written again after the clear, so this is the key that must vanish.
    store->SetInt("Task1", 1);
    reopen(store);
    store->DeleteAll();
    // The same value that is already in the file. A store that skipped it as unchanged would lose
    // it to the clear.
    store->SetInt("Money", 60);
    reopen(store);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Money"}));
    EXPECT_EQ(store->GetInt("Money"), 60);
}

// Kills the child when the test leaves early, so a failed assertion never leaves it running.
struct ChildGuard {
    // Zero or less disarms the guard. The parent sets it to 0 once it has reaped the child, as the
    // system may then give the number to another process.
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The child saves, reports through a pipe and keeps saving; the parent waits for the report, kills
// it with SIGKILL and opens the file itself. SIGKILL cannot be caught, so the child gets no chance
// to close the store or tidy up.
TEST_F(SqliteStoreTest, ASaveSurvivesTheProcessBeingKilledRightAfter) {
    constexpr int kCount = 500;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        auto store = OpenSqliteStore(path_);
        for (int i = 0; i < kCount; ++i) {
            store->SetInt("int" + std::to_string(i), i * 7);
            store->SetFloat("float" + std::to_string(i), static_cast<float>(i) * 0.1f);
            store->SetString("string" + std::to_string(i), "value " + std::to_string(i));
        }
        // The child leaves through _exit, here and below, so it does not run the destructors it
        // shares with the parent, such as the one for the temporary folder, nor the test
        // framework's exit work. Codes 2 and 3 tell a failed save from a failed report.
        if (!store->Save()) _exit(2);
        const char byte = 1;
        // Sent only after Save has returned true, so from this byte on the 1500 values must
        // survive.
        if (write(pipeFds[1], &byte, 1) != 1) _exit(3);
        // Keep saving while the kill lands: a save cut short must leave the file whole.
        for (int round = 1; round < 100000; ++round) {
            for (int i = 0; i < 50; ++i) store->SetInt("late" + std::to_string(i), round);
            store->Save();
        }
        _exit(0);
    }
    ChildGuard guard{pid};
    // The parent has to drop its own write end. While it is open, the read below would block
    // forever if the child died without reporting; with it closed, the read returns 0.
    close(pipeFds[1]);
    char byte = 0;
    const ssize_t got = read(pipeFds[0], &byte, 1);
    // Sent whatever the read returned. Until waitpid the child's number stays reserved even if it
    // has already exited, so the signal cannot reach a stranger.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    guard.pid = 0;
    close(pipeFds[0]);
    ASSERT_EQ(got, 1) << "the child did not save (exit status " << status << ")";
    // Shows that the kill really ended the child. Had it run through all its rounds and exited by
    // itself, no save could have been interrupted.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    LogCapture capture;
    auto store = OpenSqliteStore(path_);
    // Whatever the kill left half done must be recovered silently and not be taken for damage.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(store->GetInt("int" + std::to_string(i), -1), i * 7) << i;
        // Exact comparison works because both processes compute the same float expression.
        ASSERT_EQ(store->GetFloat("float" + std::to_string(i), -1.0f), static_cast<float>(i) * 0.1f) << i;
        ASSERT_EQ(store->GetString("string" + std::to_string(i)), "value " + std::to_string(i)) << i;
    }
    // Each save is all or nothing: the late keys come from one round, or none was saved yet.
    const int round = store->GetInt("late0", 0);
    // If late0 is 12, the other 49 must be 12 as well; a single 11 would mean that half a save was
    // kept. When no late save got through, every read gives the fallback 0 and the check still
    // holds.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->GetInt("late" + std::to_string(i), 0), round) << i;
}

// Files next to the store whose names say they were set aside.
std::vector<fs::path> AsideFiles(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

std::string RandomBytes(std::size_t size) {
    // The fixed seed makes each call with the same size return the same bytes. A later test relies
    // on this to recognise its junk by generating it again.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A healthy store file at `path` holding one saved value.
void WriteSavedStore(const std::string& path) {
    auto store = OpenSqliteStore(path);
    store->SetInt("Money", 5);
    // This assertion returns from the helper only; the caller has to check for the failure itself.
    // The store closes on return, so the file is ready to be altered.
    ASSERT_TRUE(store->Save());
}

// A plain function pointer, so the lambdas in the table cannot capture and get everything from the
// path.
struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path);
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// The damage goes from crude to subtle: no database at all, valid databases with the wrong tables
// or columns, a file cut short, and finally rows or an index that only a look at the content
// reveals. All of them must end the same way.
const DamagedFile kDamagedFiles[] = {
    {"random bytes", [](const std::string& path) { WriteBytes(path, RandomBytes(8192)); }},
    {"another program's database",
     [](const std::string& path) {
         ASSERT_TRUE(store_test::RawExec(
             path, "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO players VALUES (1, 'x');"));
     }},
    {"store table with other columns",
     [](const std::string& path) {
         ASSERT_NO_FATAL_FAILURE(WriteSavedStore(path));
         ASSERT_TRUE(store_test::RawExec(path, "ALTER TABLE kv ADD COLUMN extra TEXT"));
     }},
    {"truncated store",
     [](const std::string& path) {
         auto store = OpenSqliteStore(path);
         // 400 values of 200 characters are 80000 bytes, so cutting the file in half removes real
         // content.
         for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
         ASSERT_TRUE(store->Save());
         store.reset();
         // With a write-ahead log left beside it, the main file would not hold the whole store,
         // and halving it would be a different kind of damage.
         ASSERT_FALSE(fs::exists(path + "-wal"));
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"store row whose key is not text",
     [](const std::string& path) {
         ASSERT_NO_FATAL_FAILURE(WriteSavedStore(path));
         // The same letters as a text key but stored as a blob, which SQLite treats as a different
         // value from the text 'Level'.
         ASSERT_TRUE(store_test::RawExec(path, "INSERT INTO kv VALUES (CAST('Level' AS BLOB), 0, 3, NULL, NULL)"));
     }},
    // The key's index entry no longer matches its row: the page format is intact, but a delete
    // looks the key up through the index, misses it, and the key would come back after a save.
    {"store with a damaged index",
     [](const std::string& path) {
         ASSERT_NO_FATAL_FAILURE(WriteSavedStore(path));
         ASSERT_FALSE(fs::exists(path + "-wal"));
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         sqlite3_stmt* query = nullptr;
         // Asks for the page where the index begins and for the page size; together they give the
         // byte range to search.
         ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'kv'),"
                                          " (SELECT page_size FROM pragma_page_size)", -1, &query, nullptr), SQLITE_OK);
         ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
         const long page = sqlite3_column_int(query, 0);
         const long pageSize = sqlite3_column_int(query, 1);
         // The statement goes first, as sqlite3_close refuses while one is still open. Both must
         // be gone before the file is rewritten underneath.
         sqlite3_finalize(query);
         sqlite3_close(db);
         ASSERT_GT(page, 0);
         std::string bytes = ReadBytes(path);
         // Pages count from 1: page 3 of 4096 bytes starts at 2 * 4096 = 8192 and ends before
         // 12288. Starting there skips the copy of the key in the table, if its page comes
         // earlier.
         const std::size_t at = bytes.find("Money", static_cast<std::size_t>((page - 1) * pageSize));
         // Also covers a failed search, since npos is larger than any page end.
         ASSERT_LT(at, static_cast<std::size_t>(page * pageSize));
         // Money becomes Monez in the index alone. The length stays the same, so the page still
         // reads correctly, and a lone entry cannot be out of order.
         bytes[at + 4] = 'z';
         WriteBytes(path, bytes);
     }},
};

class DamagedStoreFile : public SqliteStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedStoreFile, IsSetAsideUnchangedAndAFreshStoreStarts) {
    fs::create_directories(fs::path(path_).parent_path());
    GetParam().make(path_);
    // An assertion that fails inside make leaves only make, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    const std::string original = ReadBytes(path_);
    ASSERT_FALSE(original.empty());

    LogCapture capture;
    auto store = OpenSqliteStore(path_);

    const std::vector<fs::path> aside = AsideFiles(path_);
    ASSERT_EQ(aside.size(), 1u);
    // What follows the fixed prefix must be digits only: store.sqlite.corrupt-123 leaves 123.
    const std::string stamp = aside[0].filename().string().substr(std::string("store.sqlite.corrupt-").size());
    EXPECT_TRUE(!stamp.empty() && std::all_of(stamp.begin(), stamp.end(), ::isdigit)) << aside[0];
    // Byte for byte the same, so the damaged data can still be rescued from the copy.
    EXPECT_EQ(ReadBytes(aside[0]), original);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(capture.Lines()[0].text.find("'" + path_ + "'"), std::string::npos) << capture.Lines()[0].text;
    EXPECT_NE(capture.Lines()[0].text.find(aside[0].string()), std::string::npos) << capture.Lines()[0].text;

    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("Money", 77);
    ASSERT_TRUE(store->Save());
    store.reset();
    // Drops the line about the damaged file, so the next check sees only the second opening. That
    // one must be silent, which shows that the replacement is a sound store.
    capture.Clear();
    store = OpenSqliteStore(path_);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(store->GetInt("Money"), 77);
}

// "random bytes" -> "random_bytes": test names allow letters, digits and underscores only.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name = param.param.name;
    // The cast matters because isalnum is undefined for a negative char. "another program's
    // database" becomes another_program_s_database.
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreFile, ::testing::ValuesIn(kDamagedFiles), CaseName<DamagedFile>);

// Occupies the names that the store would choose, then makes it set a file aside. It has to find a
// free name instead of overwriting one.
TEST_F(SqliteStoreTest, SettingAsideNeverReplacesAnEarlierCopy) {
    fs::create_directories(fs::path(path_).parent_path());
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<std::string> earlier;
    // Seven names, one per second from just before now to five seconds ahead, so the right one is
    // taken even if the clock ticks before the store opens. With now at 1000 they run from 999 to
    // 1005.
    for (long long t = now - 1; t <= now + 5; ++t) {
        earlier.push_back(path_ + ".corrupt-" + std::to_string(t));
        WriteBytes(earlier.back(), "earlier " + std::to_string(t));
    }
    WriteBytes(path_, RandomBytes(4096));

    LogCapture capture;
    auto store = OpenSqliteStore(path_);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        EXPECT_EQ(ReadBytes(earlier[i]), "earlier " + std::to_string(now - 1 + static_cast<long long>(i)));
    }
    const std::vector<fs::path> aside = AsideFiles(path_);
    // The seven earlier copies and one new file, whose name must still begin with the usual prefix
    // to be counted.
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    int withJunk = 0;
    for (const fs::path& file : aside) withJunk += ReadBytes(file) == RandomBytes(4096) ? 1 : 0;
    EXPECT_EQ(withJunk, 1);
    EXPECT_TRUE(store->Save());
}

struct BlockedLocation {
    const char* name;
    // Builds the obstacle and returns the store path to open.
    std::string (*make)(const TempDir& dir);
    bool needsNonRoot;  // file permissions do not stop root
};
void PrintTo(const BlockedLocation& c, std::ostream* os) { *os << c.name; }

// Places where the store cannot write, or must not. Unlike damaged files these are left where they
// are, including the database marked as newer, which is intact and merely unknown to this store.
const BlockedLocation kBlockedLocations[] = {
    {"directory in the way",
     [](const TempDir& dir) {
         fs::create_directories(dir.Path() / "store.sqlite");
         WriteBytes(dir.Path() / "store.sqlite" / "keep.txt", "keep");
         return dir.File("store.sqlite");
     },
     false},
    {"parent is a file",
     [](const TempDir& dir) {
         WriteBytes(dir.Path() / "saves", "not a folder");
         return dir.File("saves/store.sqlite");
     },
     false},
    {"written by a newer version",
     [](const TempDir& dir) {
         const std::string path = dir.File("store.sqlite");
         WriteSavedStore(path);
         // Only the EXPECT form compiles here, because a failing ASSERT returns nothing and this
         // lambda returns a string.
         EXPECT_TRUE(store_test::RawExec(path, "PRAGMA user_version = 99"));
         return path;
     },
     false},
    {"read-only folder",
     [](const TempDir& dir) {
         fs::create_directories(dir.Path() / "locked");
         // Without write permission, files in the folder can be listed and opened but none can be
         // created.
         fs::permissions(dir.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return dir.File("locked/store.sqlite");
     },
     true},
    {"read-only file",
     [](const TempDir& dir) {
         const std::string path = dir.File("store.sqlite");
         WriteSavedStore(path);
         fs::permissions(path, fs::perms::owner_read);
         return path;
     },
     true},
};

// Every file below `root` with its bytes, to show that nothing already there was changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories get a marker instead of content, so one that vanishes or turns into a file
        // is noticed too.
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<dir>";
    }
    return files;
}

class BlockedStoreLocation : public SqliteStoreTest, public ::testing::WithParamInterface<BlockedLocation> {};

TEST_P(BlockedStoreLocation, WorksInMemoryAndRefusesToSave) {
    if (GetParam().needsNonRoot && geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    const std::string path = GetParam().make(dir_);
    // Any failure counts, not just a fatal one, because the table's builders also use EXPECT.
    if (HasFailure()) return;
    const auto before = Snapshot(dir_.Path());

    LogCapture capture;
    auto store = OpenSqliteStore(path);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(capture.Lines()[0].text.find("'" + path + "'"), std::string::npos) << capture.Lines()[0].text;

    store->SetInt("Money", 42);
    EXPECT_EQ(store->GetInt("Money"), 42);
    // Opening has already logged its line; clearing it lets the refused Save be checked for
    // exactly one line of its own.
    capture.Clear();
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(capture.Lines()[0].text.find("'" + path + "'"), std::string::npos) << capture.Lines()[0].text;
    // Closed before the second snapshot, so whatever closing does to the folder is part of the
    // comparison.
    store.reset();

    const auto after = Snapshot(dir_.Path());
    // Walks the earlier files only: each must exist with the same bytes, while a file that is new
    // would not fail the test.
    for (const auto& [file, bytes] : before) {
        auto it = after.find(file);
        ASSERT_NE(it, after.end()) << file << " is gone";
        EXPECT_EQ(it->second, bytes) << file << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlockedStoreLocation, ::testing::ValuesIn(kBlockedLocations),
                         CaseName<BlockedLocation>);

}  // namespace
