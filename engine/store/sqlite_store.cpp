// SQLite backend of the key-value store.
//
// Values live in memory; the file is read once at open and written at Save(), in one
// transaction holding only what changed since the last save. The file is in WAL mode with
// synchronous=FULL, so once Save() returns the commit is on disk and survives a killed process.
//
// The file has one table:
//   kv(key TEXT PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue, svalue TEXT)
// `type` says which value column holds the key's value (0 int, 1 float, 2 string). `fvalue` has
// no declared type on purpose: a REAL-affinity column stores whole numbers as integers and
// reads -0.0 back as +0.0. SQLite turns NaN into NULL, so a float row with a NULL is NaN.
// The header's application_id marks files this store wrote; user_version is the schema version.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/map_store.h"
#include "engine/store/store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x54545550;  // "TTUP"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kSideSuffixes[] = {"-wal", "-journal", "-shm"};

enum ValueType { kIntValue = 0, kFloatValue = 1, kStringValue = 2 };

struct ColumnSpec {
    const char* name;
    const char* type;
    int primaryKey;
};
constexpr ColumnSpec kColumns[] = {
    {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"ivalue", "INTEGER", 0}, {"fvalue", "", 0}, {"svalue", "TEXT", 0},
};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

enum class OpenStatus { Ok, NotAStore, Unavailable };
struct OpenResult {
    OpenStatus status;
    std::string why;
};
const OpenResult kOpened{OpenStatus::Ok, ""};

std::string ColumnString(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

bool Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT: the statement is reused after the caller's string is gone.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool Exists(const std::string& path) {
    // A name that cannot even be looked at counts as taken.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse to replace; the caller checked that `to` is free.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

class SqliteStore final : public MapStore {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    ~SqliteStore() override { Close(); }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void Open();
    bool Save() override;

private:
    void Changed(const std::string& key) override { dirty_.insert(key); }
    void Cleared() override {
        cleared_ = true;
        dirty_.clear();
    }

    OpenResult TryOpen();
    OpenResult Validate(bool& fresh);
    OpenResult Load();
    OpenResult Setup(bool fresh);
    // NotAStore when SQLite says the bytes are not a database or are damaged, else Unavailable.
    OpenResult Failed(int rc, std::string_view doing) const;
    bool QueryInt(const char* sql, int& out, int& rc);
    bool Prepare(Statement& out, const char* sql, int& rc);
    bool Run(sqlite3_stmt* statement);
    std::string SetAside(std::string& error);
    std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }
    void Close();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::string unavailable_;  // why the file cannot be used; empty while it can
    Statement upsert_, erase_, eraseAll_;
    std::set<std::string, std::less<>> dirty_;
    bool cleared_ = false;
    std::set<std::string, std::less<>> hadSideFiles_;
};

void SqliteStore::Open() {
    // Reading a WAL file creates empty journal files next to it; only those that were there
    // before belong to the file's bytes.
    for (const char* suffix : kSideSuffixes) {
        if (Exists(path_ + suffix)) hadSideFiles_.insert(suffix);
    }
    OpenResult result = TryOpen();
    if (result.status == OpenStatus::NotAStore) {
        Close();
        std::string error;
        const std::string aside = SetAside(error);
        if (aside.empty()) {
            result = {OpenStatus::Unavailable, "it is not a valid store (" + result.why +
                                                   ") and could not be moved aside: " + error};
        } else {
            Log::Error("store '" + path_ + "' is not a valid store (" + result.why + "); moved it to '" + aside +
                       "' and started an empty store");
            result = TryOpen();
        }
    }
    if (result.status != OpenStatus::Ok) {
        Close();
        unavailable_ = result.why;
        Log::Error("store '" + path_ + "' cannot be used: " + unavailable_ +
                   "; values are kept in memory for this run and will not be saved");
    }
}

OpenResult SqliteStore::TryOpen() {
    const fs::path file(path_);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return {OpenStatus::Unavailable, "cannot create folder '" + file.parent_path().string() + "': " + ec.message()};
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) return {OpenStatus::Unavailable, "a directory is in the way"};
    if (fs::exists(status) && !fs::is_regular_file(status)) return {OpenStatus::Unavailable, "not a regular file"};

    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return {OpenStatus::Unavailable, std::string("cannot open: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))};
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not checkpoint a WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));

    bool fresh = false;
    OpenResult result = Validate(fresh);
    if (result.status == OpenStatus::Ok && !fresh) result = Load();
    if (result.status != OpenStatus::Ok) return result;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    // A write-protected file opens read-only: its values are readable, but nothing can be saved.
    if (sqlite3_db_readonly(db_, "main") == 1) return {OpenStatus::Unavailable, "the file is read-only"};
    return Setup(fresh);
}

OpenResult SqliteStore::Validate(bool& fresh) {
    int rc = SQLITE_OK;
    int applicationId = 0;
    int version = 0;
    // The header is read first: bytes that are not SQLite at all fail here.
    if (!QueryInt("PRAGMA application_id", applicationId, rc)) return Failed(rc, "reading the header");
    if (!QueryInt("PRAGMA user_version", version, rc)) return Failed(rc, "reading the header");

    Statement tables;
    if (!Prepare(tables, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", rc)) {
        return Failed(rc, "reading the schema");
    }
    std::string tableList;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        tableList += (tableList.empty() ? "" : ", ") + ColumnString(tables.get(), 0);
    }
    if (rc != SQLITE_DONE) return Failed(rc, "reading the schema");

    // The full check, not quick_check: only it compares each index with its table, and a key
    // missing from the index would survive its own delete (the delete looks it up there).
    Statement check;
    if (!Prepare(check, "PRAGMA integrity_check(1)", rc)) return Failed(rc, "checking integrity");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Failed(rc, "checking integrity");
    const std::string verdict = ColumnString(check.get(), 0);
    if (verdict != "ok") return {OpenStatus::NotAStore, "integrity check failed: " + verdict};

    if (applicationId == 0 && version == 0 && tableList.empty()) {
        fresh = true;  // a new or empty SQLite file
        return kOpened;
    }
    if (applicationId != kApplicationId) {
        return {OpenStatus::NotAStore, "not a store file: application id " + std::to_string(applicationId) +
                                           ", tables: " + (tableList.empty() ? "none" : tableList)};
    }
    if (version > kSchemaVersion) {
        // Left alone: a newer build of the game may still want it. It is ours and whole, so
        // closing may tidy its journal as any client would.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
        return {OpenStatus::Unavailable, "written by a newer version (schema " + std::to_string(version) + ")"};
    }
    if (version < 1) return {OpenStatus::NotAStore, "unknown schema version " + std::to_string(version)};

    Statement columns;
    if (!Prepare(columns, "SELECT name, type, pk FROM pragma_table_info('kv') ORDER BY cid", rc)) {
        return Failed(rc, "reading the schema");
    }
    std::size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        if (count < std::size(kColumns)) {
            const ColumnSpec& want = kColumns[count];
            matches = matches && ColumnString(columns.get(), 0) == want.name &&
                      ColumnString(columns.get(), 1) == want.type && sqlite3_column_int(columns.get(), 2) == want.primaryKey;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return Failed(rc, "reading the schema");
    if (!matches || count != std::size(kColumns)) {
        return {OpenStatus::NotAStore, "wrong schema: table kv missing or with other columns (tables: " +
                                           (tableList.empty() ? std::string("none") : tableList) + ")"};
    }
    return kOpened;
}

OpenResult SqliteStore::Load() {
    int rc = SQLITE_OK;
    Statement rows;
    if (!Prepare(rows, "SELECT key, type, ivalue, fvalue, svalue FROM kv", rc)) return Failed(rc, "reading values");
    ValueMap loaded;
    sqlite3_stmt* row = rows.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        // Keys are text; any other key would be read as text but never matched by a delete. (The
        // storage type is asked first: reading a value as text converts it.)
        const bool textKey = sqlite3_column_type(row, 0) == SQLITE_TEXT;
        std::string key = ColumnString(row, 0);
        const int type = sqlite3_column_int(row, 1);
        bool good = false;
        if (!textKey) {
            good = false;
        } else if (type == kIntValue && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            good = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
            if (good) loaded.insert_or_assign(std::move(key), Value(static_cast<int>(value)));
        } else if (type == kFloatValue) {
            const int storage = sqlite3_column_type(row, 3);
            good = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL;
            const float value = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                       : static_cast<float>(sqlite3_column_double(row, 3));
            if (good) loaded.insert_or_assign(std::move(key), Value(value));
        } else if (type == kStringValue && sqlite3_column_type(row, 4) == SQLITE_TEXT) {
            good = true;
            loaded.insert_or_assign(std::move(key), Value(ColumnString(row, 4)));
        }
        if (!good) {
            return {OpenStatus::NotAStore, "bad row for key '" + ColumnString(row, 0) + "' (type " + std::to_string(type) + ")"};
        }
    }
    if (rc != SQLITE_DONE) return Failed(rc, "reading values");
    values_ = std::move(loaded);
    return kOpened;
}

OpenResult SqliteStore::Setup(bool fresh) {
    // Fixed statements without outside input; everything else goes through bound parameters.
    if (sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return {OpenStatus::Unavailable, "cannot set up the journal: " + Error()};
    }
    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
            " ivalue INTEGER, fvalue, svalue TEXT);"
            "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
            "COMMIT";
        if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string error = Error();
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return {OpenStatus::Unavailable, "cannot create the table: " + error};
        }
    }
    int rc = SQLITE_OK;
    if (!Prepare(upsert_, "INSERT OR REPLACE INTO kv (key, type, ivalue, fvalue, svalue) VALUES (?1, ?2, ?3, ?4, ?5)", rc) ||
        !Prepare(erase_, "DELETE FROM kv WHERE key = ?1", rc) || !Prepare(eraseAll_, "DELETE FROM kv", rc)) {
        return {OpenStatus::Unavailable, "cannot prepare statements: " + Error()};
    }
    return kOpened;
}

bool SqliteStore::Save() {
    if (!unavailable_.empty()) {
        Log::Error("store '" + path_ + "' not saved: " + unavailable_);
        return false;
    }
    if (!cleared_ && dirty_.empty()) return true;

    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && cleared_) ok = Run(eraseAll_.get());
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
        auto it = values_.find(*key);
        if (it == values_.end()) {
            ok = Bind(erase_.get(), 1, *key) && Run(erase_.get());
            continue;
        }
        sqlite3_stmt* upsert = upsert_.get();
        sqlite3_clear_bindings(upsert);
        ok = Bind(upsert, 1, *key);
        if (const int* i = std::get_if<int>(&it->second)) {
            ok = ok && sqlite3_bind_int(upsert, 2, kIntValue) == SQLITE_OK && sqlite3_bind_int64(upsert, 3, *i) == SQLITE_OK;
        } else if (const float* f = std::get_if<float>(&it->second)) {
            ok = ok && sqlite3_bind_int(upsert, 2, kFloatValue) == SQLITE_OK &&
                 (std::isnan(*f) || sqlite3_bind_double(upsert, 4, static_cast<double>(*f)) == SQLITE_OK);
        } else {
            ok = ok && sqlite3_bind_int(upsert, 2, kStringValue) == SQLITE_OK &&
                 Bind(upsert, 5, std::get<std::string>(it->second));
        }
        ok = ok && Run(upsert);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string error = Error();
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The changes stay pending, so a later Save() tries them again.
        Log::Error("store '" + path_ + "' not saved: " + error);
        return false;
    }
    cleared_ = false;
    dirty_.clear();
    return true;
}

OpenResult SqliteStore::Failed(int rc, std::string_view doing) const {
    const int primary = rc & 0xff;
    const OpenStatus status = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::NotAStore
                                                                                    : OpenStatus::Unavailable;
    return {status, std::string(doing) + ": " + Error()};
}

bool SqliteStore::QueryInt(const char* sql, int& out, int& rc) {
    Statement statement;
    if (!Prepare(statement, sql, rc)) return false;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return false;
    out = sqlite3_column_int(statement.get(), 0);
    return true;
}

bool SqliteStore::Prepare(Statement& out, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK;
}

bool SqliteStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

std::string SqliteStore::SetAside(std::string& error) {
    const std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? base : base + "." + std::to_string(n);
        bool taken = Exists(aside);
        for (const char* suffix : kSideSuffixes) taken = taken || Exists(aside + suffix);
        if (taken) continue;
        int err = MoveNoReplace(path_, aside);
        if (err == EEXIST) continue;
        if (err != 0) {
            error = std::strerror(err);
            return {};
        }
        // Journal files belong to the bytes they were written for; they follow the file, or a
        // fresh store would replay them. Those our own look created hold nothing.
        for (const char* suffix : kSideSuffixes) {
            if (!Exists(path_ + suffix)) continue;
            if (hadSideFiles_.count(suffix) == 0) {
                std::error_code ec;
                fs::remove(path_ + suffix, ec);
                continue;
            }
            err = MoveNoReplace(path_ + suffix, aside + suffix);
            if (err != 0) {
                error = "moved the file to '" + aside + "' but not its '" + suffix + "' file: " + std::strerror(err);
                return {};
            }
        }
        return aside;
    }
    error = "no free name next to it";
    return {};
}

void SqliteStore::Close() {
    upsert_.reset();
    erase_.reset();
    eraseAll_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    auto store = std::make_unique<SqliteStore>(path);
    store->Open();
    return store;
}

}  // namespace engine
