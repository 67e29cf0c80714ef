#include "platform/io/Store.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Who is to blame for a failed open, which decides what happens to the file.
enum class Blame {
    Content,  // it holds something other than our settings: set it aside
    Access,   // it, or its folder, cannot be written: read what it holds
    Busy,     // another process holds it: leave it alone
    System,   // the disk or the system failed: leave it alone
};

Blame BlameOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Blame::Content;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH: return Blame::Access;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Blame::Busy;
        default: return Blame::System;
    }
}

// Why an open failed, and whether the settings were read before it did.
struct OpenFailure {
    std::string reason;
    Blame blame = Blame::Content;
    bool valuesRead = false;
};

using Values = std::map<std::string, int, std::less<>>;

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

// Why this process may not write the file, or empty when it may (or cannot tell). The file
// is checked first: a write-protected file is one in a read-only folder too.
std::string Unwritable(const std::filesystem::path& file) {
    if (::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return "the file is write-protected";
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return "its folder is read-only";
    return {};
}

// The file name as an SQLite URI, for opening with query parameters.
std::string FileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri;
}

// How SQLite records our table: the statement that made it, less "IF NOT EXISTS".
constexpr std::string_view kTableRecord =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// Checks the file and reads every row into `values`; writes nothing. A settings table made
// by anyone else (other columns, constraints, an index or trigger on it) is another schema:
// its rows could not be trusted, nor could a flush be sure of writing them back.
bool ReadSettings(sqlite3* db, Values& values, OpenFailure& failure) {
    auto fail = [&](int code, std::string what, Blame blame) {
        failure.reason = what + ": " + Describe(db, code);
        failure.blame = blame;
        return false;
    };
    auto wrong = [&](std::string what) {
        failure.reason = std::move(what);
        failure.blame = Blame::Content;
        return false;
    };
    int rc;
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
        Statement check(s);
        if (rc != SQLITE_OK) return fail(rc, "integrity check", BlameOf(rc));
        rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) return fail(rc, "integrity check", BlameOf(rc));
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!verdict || std::string_view(verdict) != "ok")
            return wrong("integrity check: " + FirstLine(verdict ? verdict : "no verdict"));
    }
    // From here on a plain SQL error means the schema is not ours.
    auto schemaBlame = [](int code) { return (code & 0xff) == SQLITE_ERROR ? Blame::Content : BlameOf(code); };
    bool hasTable = false;
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = 'settings'", -1, &s,
                                nullptr);
        Statement find(s);
        if (rc != SQLITE_OK) return fail(rc, "read schema", schemaBlame(rc));
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            const std::string_view kind = type ? type : "";
            if (kind == "table" && sql && std::string_view(sql) == kTableRecord) {
                hasTable = true;
                continue;
            }
            if (kind == "table") return wrong("schema: the settings table has other columns or constraints");
            return wrong("schema: " + std::string(kind) + " '" + (name ? name : "") + "' on the settings table");
        }
        if (rc != SQLITE_DONE) return fail(rc, "read schema", schemaBlame(rc));
    }
    if (hasTable) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &s, nullptr);
        Statement select(s);
        if (rc != SQLITE_OK) return fail(rc, "read settings", schemaBlame(rc));
        Values read;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            int keyBytes = sqlite3_column_bytes(s, 0);
            if (!key || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
                return wrong("read settings: key '" + std::string(key ? key : "") + "' holds no integer");
            sqlite3_int64 value = sqlite3_column_int64(s, 1);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return wrong("read settings: key '" + std::string(key) + "' is out of 32-bit range");
            read.emplace(std::string(key, static_cast<size_t>(keyBytes)), static_cast<int>(value));
        }
        if (rc != SQLITE_DONE) return fail(rc, "read settings", schemaBlame(rc));
        values = std::move(read);
    } else {
        values.clear();
    }
    failure.valuesRead = true;
    return true;
}

}  // namespace

// One open settings file with its two prepared statements. Open() reads every row into the
// caller's map and logs no error, so that the store decides what to say about a failure.
class Store::Database {
public:
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, Values& values, OpenFailure& failure);

    // Reads a file that cannot be opened for writing, without writing anything (not even the
    // shared-memory index beside a write-ahead log). True when `values` holds its settings.
    static bool Read(const std::filesystem::path& file, Values& values, OpenFailure& failure);

    // 0 on success, else the SQLite code; `reason` says what failed.
    int Write(const Values& values, std::string& reason);

private:
    int Exec(const char* sql) { return sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr); }

    Connection _db;
    Statement _deleteAll;
    Statement _insert;
};

std::unique_ptr<Store::Database> Store::Database::Open(const std::filesystem::path& file, Values& values,
                                                       OpenFailure& failure) {
    auto database = std::make_unique<Database>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database->_db.reset(raw);
    sqlite3* db = raw;
    auto fail = [&](int code, std::string what) -> std::unique_ptr<Database> {
        failure.reason = what + ": " + Describe(db, code);
        failure.blame = BlameOf(code);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Until the file is known to be good, closing must not fold its log into it: a bad file
    // is set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything is read and checked before anything is written.
    if (!ReadSettings(db, values, failure)) return nullptr;
    // SQLite quietly opens a write-protected file for reading only.
    if (sqlite3_db_readonly(db, "main") == 1) {
        failure.reason = "the file is write-protected";
        failure.blame = Blame::Access;
        return nullptr;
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

bool Store::Database::Read(const std::filesystem::path& file, Values& values, OpenFailure& failure) {
    // With no write-ahead log beside it the file is the whole state, and SQLite may take it
    // as immutable: it then makes no companion files, which a read-only folder would refuse.
    // A log is read through its existing shared-memory index, read-only.
    const bool hasLog = Exists(WithSuffix(file, "-wal"));
    const std::string name = hasLog ? file.string() : FileUri(file) + "?immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        failure.reason = "open for reading: " + Describe(raw, rc);
        failure.blame = BlameOf(rc);
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    return ReadSettings(raw, values, failure);
}

int Store::Database::Write(const Values& values, std::string& reason) {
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
    const std::string name = file.string();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        KeepInMemory("cannot use the data folder " + file.parent_path().string() + " for settings file " + name +
                         " (" + ec.message() + ")",
                     false);
        return;
    }

    const bool existed = Exists(file);
    OpenFailure failure;
    // A file we may not write is only read: opening it for writing would make companion
    // files beside it, or fail half way in a folder that refuses them.
    if (std::string why = Unwritable(file); existed && !why.empty()) {
        failure.reason = why;
        failure.blame = Blame::Access;
    } else {
        _database = Database::Open(file, _values, failure);
        if (_database) return;
    }

    if (failure.blame == Blame::Access && existed) {
        OpenFailure reading;
        if (Database::Read(file, _values, reading)) {
            KeepInMemory("settings file " + name + " cannot be written (" + failure.reason + ")", true);
            return;
        }
        if (reading.blame != Blame::Content) {
            KeepInMemory("settings file " + name + " can be neither written (" + failure.reason + ") nor read (" +
                             reading.reason + "); left as it is",
                         false);
            return;
        }
        failure = reading;  // damaged as well as write-protected: set aside if the folder allows
    }
    switch (failure.blame) {
        case Blame::Content: break;
        case Blame::Access:
            KeepInMemory("cannot create settings file " + name + " (" + failure.reason + ")", false);
            return;
        case Blame::Busy:
            KeepInMemory("settings file " + name + " is in use (" + failure.reason + ")", failure.valuesRead);
            return;
        case Blame::System:
            KeepInMemory(existed ? "cannot open settings file " + name + " (" + failure.reason + "); left as it is"
                                 : "cannot create settings file " + name + " (" + failure.reason + ")",
                         failure.valuesRead);
            return;
    }

    _values.clear();
    std::filesystem::path aside = SetAside(file, ec);
    if (ec) {
        KeepInMemory("settings file " + name + " is unreadable (" + failure.reason + ") and could not be set aside (" +
                         ec.message() + "); left as it is",
                     false);
        return;
    }
    OpenFailure fresh;
    _database = Database::Open(file, _values, fresh);
    if (!_database) {
        KeepInMemory("settings file " + name + " is unreadable (" + failure.reason + "), kept as " + aside.string() +
                         "; a fresh file failed too (" + fresh.reason + ")",
                     false);
        return;
    }
    log::Error("settings file {} is unreadable ({}); kept it as {} and started with defaults", name, failure.reason,
               aside.string());
}

void Store::KeepInMemory(std::string why, bool keepValuesRead) {
    _database.reset();
    if (!keepValuesRead) _values.clear();
    if (!_values.empty())
        log::Error("{}; kept its {} settings in memory, changes will not be saved", why, _values.size());
    else
        log::Error("{}; settings start from defaults in memory and will not be saved", why);
    _unwritable = std::move(why);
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

bool Store::Flush() {
    if (!_dirty || _file.empty()) return true;
    if (!_database) {
        // Said once when the store opened; a flush only answers.
        _error = _unwritable;
        return false;
    }
    std::string reason;
    if (_database->Write(_values, reason) != SQLITE_OK) {
        _error = "cannot write settings file " + _file.string() + ": " + reason;
        if (!_flushFailing) log::Error("{}; the settings stay in memory for the next flush to try again", _error);
        _flushFailing = true;
        return false;
    }
    _dirty = false;
    _flushFailing = false;
    _error.clear();
    return true;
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
