#include "platform/io/Store.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/io/Log.h"

namespace platform {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

// Why an open failed, and whether the file itself is to blame. A file locked by another
// process is left where it is; anything else is set aside.
struct OpenFailure {
    std::string reason;
    bool fileIsBad = true;
};

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

// SQLite's integrity report runs over several lines; the log gets the first.
std::string FirstLine(std::string_view text) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, end)) + " ...";
}

bool IsLockError(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Renames the file and its companions to "<file>.corrupt-<time>[-n]" (companions keep their
// -wal/-shm ending, so the set still opens together). The companions go first: a fresh file
// must never pick up the old write-ahead log. Returns the new name of the main file.
std::filesystem::path SetAside(const std::filesystem::path& file, std::error_code& ec) {
    const std::string stem = ".corrupt-" + Timestamp();
    std::filesystem::path aside = WithSuffix(file, stem);
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n)
        aside = WithSuffix(file, stem + "-" + std::to_string(n));
    for (std::string_view companion : {"-wal", "-shm"}) {
        std::filesystem::path from = WithSuffix(file, companion);
        if (!Exists(from)) continue;
        std::filesystem::rename(from, WithSuffix(aside, companion), ec);
        if (ec) return {};
    }
    std::filesystem::rename(file, aside, ec);
    return aside;
}

}  // namespace

// One open settings file with its two prepared statements. Open() reads every row into the
// caller's map and logs no error, so that the store decides what to say about a failure.
class Store::Database {
public:
    static std::unique_ptr<Database> Open(const std::filesystem::path& file,
                                          std::map<std::string, int, std::less<>>& values,
                                          OpenFailure& failure);

    // 0 on success, else the SQLite code; `reason` says what failed.
    int Write(const std::map<std::string, int, std::less<>>& values, std::string& reason);

private:
    int Exec(const char* sql) { return sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr); }

    Connection _db;
    Statement _deleteAll;
    Statement _insert;
};

std::unique_ptr<Store::Database> Store::Database::Open(const std::filesystem::path& file,
                                                       std::map<std::string, int, std::less<>>& values,
                                                       OpenFailure& failure) {
    auto database = std::make_unique<Database>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database->_db.reset(raw);
    sqlite3* db = raw;
    auto fail = [&](int code, std::string what) -> std::unique_ptr<Database> {
        failure.reason = what + ": " + Describe(db, code);
        failure.fileIsBad = !IsLockError(code);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Until the file is known to be good, closing must not fold its log into it: a bad file
    // is set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
        Statement check(s);
        if (rc != SQLITE_OK) return fail(rc, "integrity check");
        rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) return fail(rc, "integrity check");
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            failure.reason = "integrity check: " + FirstLine(verdict ? verdict : "no verdict");
            failure.fileIsBad = true;
            return nullptr;
        }
    }
    // Everything is read and checked before anything is written.
    bool hasTable = false;
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                                -1, &s, nullptr);
        Statement find(s);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "read schema");
        hasTable = rc == SQLITE_ROW;
    }
    if (hasTable) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &s, nullptr);
        Statement select(s);
        if (rc != SQLITE_OK) return fail(rc, "read settings");
        std::map<std::string, int, std::less<>> read;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            int keyBytes = sqlite3_column_bytes(s, 0);
            if (!key || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
                failure.reason = "read settings: key '" + std::string(key ? key : "") + "' holds no integer";
                failure.fileIsBad = true;
                return nullptr;
            }
            sqlite3_int64 value = sqlite3_column_int64(s, 1);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                failure.reason = "read settings: key '" + std::string(key) + "' is out of 32-bit range";
                failure.fileIsBad = true;
                return nullptr;
            }
            read.emplace(std::string(key, static_cast<size_t>(keyBytes)), static_cast<int>(value));
        }
        if (rc != SQLITE_DONE) return fail(rc, "read settings");
        values = std::move(read);
    }

    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
        Statement mode(s);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) return fail(rc, "journal mode");
        // A file system without shared memory keeps the rollback journal: still one atomic
        // transaction per flush, only slower.
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!name || std::string_view(name) != "wal")
            log::Info("settings file {} keeps journal mode {}", file.string(), name ? name : "?");
    }
    if ((rc = database->Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous mode");
    if ((rc = database->Exec(kCreateTable)) != SQLITE_OK) return fail(rc, "create table");

    sqlite3_stmt* s = nullptr;
    if ((rc = sqlite3_prepare_v3(db, "DELETE FROM settings", -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr)) != SQLITE_OK)
        return fail(rc, "prepare");
    database->_deleteAll.reset(s);
    if ((rc = sqlite3_prepare_v3(db, "INSERT INTO settings(key, value) VALUES(?1, ?2)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &s, nullptr)) != SQLITE_OK)
        return fail(rc, "prepare");
    database->_insert.reset(s);

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return database;
}

int Store::Database::Write(const std::map<std::string, int, std::less<>>& values, std::string& reason) {
    sqlite3* db = _db.get();
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        reason = "begin: " + Describe(db, rc);
        return rc;
    }
    auto rollback = [&](const char* what, int code) {
        reason = std::string(what) + ": " + Describe(db, code);
        sqlite3_reset(_deleteAll.get());
        sqlite3_reset(_insert.get());
        if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK");
        return code;
    };

    rc = sqlite3_step(_deleteAll.get());
    sqlite3_reset(_deleteAll.get());
    if (rc != SQLITE_DONE) return rollback("delete", rc);
    for (const auto& [key, value] : values) {
        sqlite3_stmt* insert = _insert.get();
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, value);
        rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) return rollback("insert", rc);
    }
    sqlite3_clear_bindings(_insert.get());
    rc = Exec("COMMIT");
    if (rc != SQLITE_OK) return rollback("commit", rc);
    return SQLITE_OK;
}

Store::Store() = default;

Store::Store(const std::filesystem::path& file) : _file(file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        log::Error("cannot create the folder of settings file {}: {}; settings will not be saved",
                   file.string(), ec.message());
        return;
    }

    OpenFailure failure;
    _database = Database::Open(file, _values, failure);
    if (_database) return;
    _values.clear();

    if (!failure.fileIsBad) {
        log::Error("settings file {} is in use ({}); starting with defaults, settings will not be saved",
                   file.string(), failure.reason);
        return;
    }
    if (!Exists(file)) {
        log::Error("cannot create settings file {} ({}); settings will not be saved", file.string(),
                   failure.reason);
        return;
    }
    std::filesystem::path aside = SetAside(file, ec);
    if (ec) {
        log::Error("settings file {} is unreadable ({}) and could not be set aside ({}); starting with "
                   "defaults, settings will not be saved",
                   file.string(), failure.reason, ec.message());
        return;
    }
    OpenFailure fresh;
    _database = Database::Open(file, _values, fresh);
    if (!_database) {
        _values.clear();
        log::Error("settings file {} is unreadable ({}), kept as {}; a fresh file failed too ({}); "
                   "settings will not be saved",
                   file.string(), failure.reason, aside.string(), fresh.reason);
        return;
    }
    log::Error("settings file {} is unreadable ({}); kept it as {} and started with defaults",
               file.string(), failure.reason, aside.string());
}

std::unique_ptr<Store> Store::Open(const std::filesystem::path& file) { return std::make_unique<Store>(file); }

Store::~Store() { Flush(); }

int Store::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool Store::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Store::SetInt(std::string_view key, int value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), value);
        _dirty = true;
    } else if (it->second != value) {
        it->second = value;
        _dirty = true;
    }
}

void Store::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

void Store::Flush() {
    if (!_database || !_dirty) return;
    std::string reason;
    if (_database->Write(_values, reason) != SQLITE_OK) {
        if (!_flushFailing) log::Error("cannot write settings file {}: {}", _file.string(), reason);
        _flushFailing = true;
        return;
    }
    _dirty = false;
    _flushFailing = false;
}

std::filesystem::path Store::DefaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "arena";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "arena";
    return std::filesystem::current_path() / "arena-data";
}

}  // namespace platform
