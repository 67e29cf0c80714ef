#pragma once
// Stored settings: 32-bit integers by key. Reads and writes touch only memory; Flush writes
// the whole state to an SQLite file as one transaction (WAL journal, synchronous=FULL), so a
// crash at any point leaves the previous flush or this one, never a mix. The destructor
// flushes, which covers a clean exit. Game code calls Get/Set freely; whoever changes a
// setting the player expects to keep (a purchase, a volume switch) calls Flush.
//
// A default-constructed store lives in memory only (tests, and the world before the app
// opens the real file). A corrupt or unreadable file never stops the game: it is renamed
// aside (with its -wal and -shm companions), one error line names it, and a fresh file
// starts from defaults.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Store {
public:
    static constexpr std::string_view kFileName = "settings.db";  // inside the data folder

    Store();
    // Opens or creates the file (and its folder); falls back to memory if even a fresh file
    // cannot be made, with an error line.
    explicit Store(const std::filesystem::path& file);
    static std::unique_ptr<Store> Open(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // No allocation and no file access: safe in per-frame code.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void DeleteAll();

    // Writes the in-memory state if it changed since the last flush. A failed write is
    // logged (once until a write succeeds again) and the values stay in memory to retry.
    void Flush();

    // False for the in-memory store and for a file that could not be opened.
    bool persistent() const { return _database != nullptr; }
    const std::filesystem::path& file() const { return _file; }

    // The user's data folder: $XDG_DATA_HOME/arena, else ~/.local/share/arena.
    static std::filesystem::path DefaultDataDir();

private:
    class Database;

    std::map<std::string, int, std::less<>> _values;
    bool _dirty = false;          // memory differs from the file
    bool _flushFailing = false;   // the last flush failed and was logged
    std::filesystem::path _file;  // empty for the in-memory store
    std::unique_ptr<Database> _database;
};

}  // namespace platform
