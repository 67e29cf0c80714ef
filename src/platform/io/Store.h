#pragma once
// Stored settings: 32-bit integers by key. Reads and writes touch only memory; Flush writes
// the whole state to an SQLite file as one transaction (WAL journal, synchronous=FULL), so a
// crash at any point leaves the previous flush or this one, never a mix. The destructor
// flushes, which covers a clean exit. Game code calls Get/Set freely; whoever changes a
// setting the player expects to keep (a purchase, a volume switch) calls Flush.
//
// A default-constructed store lives in memory only (tests, and the world before the app
// opens the real file). No file stops the game, and each kind of trouble is one error line
// naming the file:
// - a file that holds something other than settings (damaged pages, another schema) is
//   renamed aside with its -wal and -shm companions, and a fresh file starts from defaults;
// - a file that is good but cannot be written (a read-only file or folder) is read, and the
//   store keeps its values in memory;
// - a file in use by another process, a data folder that cannot be made, or a disk that
//   fails is left exactly as it is, and the store keeps to memory (with what it could read).
// A store kept in memory that way never writes: each Flush of changed values fails.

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
    // Opens or creates the file (and its folder); never throws (see above for what each kind
    // of trouble does).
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
    // Every key and its value, in key order (a recording keeps them as the run starts).
    const std::map<std::string, int, std::less<>>& values() const { return _values; }

    // Writes the in-memory state if it changed since the last flush; true when nothing is
    // left unsaved. On failure the values stay in memory, the next flush tries again, error()
    // says why, and one log line says so (once until a write succeeds again). The in-memory
    // store has nothing to write to and always answers true.
    bool Flush();

    // Values changed since the last successful flush that a flush could not write yet.
    bool unsaved() const { return _dirty && !_file.empty(); }
    // Why the last flush failed, naming the file or its folder; empty after one that succeeded.
    const std::string& error() const { return _error; }

    // False for the in-memory store and for a file that could not be opened for writing.
    bool persistent() const { return _database != nullptr; }
    const std::filesystem::path& file() const { return _file; }

    // The user's data folder: $XDG_DATA_HOME/arena, else ~/.local/share/arena.
    static std::filesystem::path DefaultDataDir();

private:
    class Database;

    // Gives up on writing `file` for this run; `why` names the file and the cause.
    void KeepInMemory(std::string why, bool keepValuesRead);

    std::map<std::string, int, std::less<>> _values;
    bool _dirty = false;          // memory differs from the file
    bool _flushFailing = false;   // the last flush failed and was logged
    std::string _error;           // why the last flush failed
    std::string _unwritable;      // why a store with a file has no database; empty otherwise
    std::filesystem::path _file;  // empty for the in-memory store
    std::unique_ptr<Database> _database;
};

}  // namespace platform
