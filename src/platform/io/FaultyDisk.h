#pragma once
// A disk that fails on purpose, for the store's tests: an SQLite file layer over the system's
// own that counts every write, truncation and sync SQLite makes and, once armed, fails at the
// K-th of them in the chosen way. While one FaultyDisk lives, connections opened from then on
// go through it; the game never makes one.
//
// Only file contents are modelled. Creating, deleting and renaming files take effect at once,
// and the shared-memory index SQLite keeps beside a write-ahead log is left as the process
// left it (SQLite rebuilds it from the log when the next process opens the file).

namespace platform {

class FaultyDisk {
public:
    enum class Fault {
        None,           // count only
        Kill,           // the process dies (SIGKILL) before the K-th operation runs
        PowerLoss,      // as Kill, after undoing every write that no sync has made durable
        LoseLastWrite,  // as Kill, after undoing only the latest write no sync covers
        Full,           // the K-th and every later write answers "disk full"; syncs succeed
    };

    // Makes this disk SQLite's default file layer; the destructor gives the default back.
    // Connections opened meanwhile keep working through it (disarmed) after it is gone.
    // At most one lives at a time.
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Counting restarts: the next write, truncation or sync is operation 1. `atOperation`
    // is 1-based; Fault::None ignores it.
    void Arm(Fault fault, int atOperation);
    void Disarm() { Arm(Fault::None, 0); }

    // Operations counted since the last Arm.
    int operations() const;

    // Runs the fault now, as if the next operation were the one armed: Kill and the power
    // faults stop the process here. For the moment just after the last operation.
    [[noreturn]] void StopNow(Fault fault);
};

}  // namespace platform
