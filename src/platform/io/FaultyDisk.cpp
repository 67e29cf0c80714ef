/*
 * Puts a counting layer that can fail between SQLite and its default VFS. Open pairs each system
 * file with a File whose method table passes calls down, while Write, Truncate and Sync go through
 * Count first, which fires the armed fault. Before a write or truncation the old bytes go on an
 * undo list; a successful sync drops that file's entries, and a simulated power cut plays the rest
 * backwards. All of this state sits in one Disk for the process, with no lock of its own.
 */
#include "platform/io/FaultyDisk.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// What a write or truncation replaced, so that a simulated power cut can put it back: the
// file's size before, and the bytes that were at `offset` before.
struct Undo {
    std::string path;
    sqlite3_int64 sizeBefore = 0;
    sqlite3_int64 offset = 0;
    std::string bytesBefore;
};

struct Disk {
    sqlite3_vfs* system = nullptr;  // the layer underneath, SQLite's default before ours
    sqlite3_vfs vfs{};
    FaultyDisk::Fault fault = FaultyDisk::Fault::None;
    int at = 0;
    int count = 0;
    std::vector<Undo> unsynced;  // oldest first, over every file
};

// Static rather than part of FaultyDisk, because connections may outlive that object and still use
// `vfs`.
Disk& TheDisk() {
    static Disk disk;
    return disk;
}

// SQLite allocates `szOsFile` bytes per open file: ours first, the system's file after it.
struct File {
    // Must stay first: SQLite sees only a pointer to this member, and Of casts it back to the
    // whole File.
    sqlite3_file base;
    sqlite3_file* system;
    const char* path;  // SQLite keeps the name valid until xClose; null for temporary files
};
static_assert(sizeof(File) % 8 == 0, "the system's file that follows must stay aligned");

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

void UndoOne(const Undo& u) {
    // Opened afresh by path, and without O_CREAT, so a deleted file is not brought back.
    int fd = ::open(u.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;  // deleted since: nothing of it to lose
    // Size first. After an append this cuts off the added tail; after a truncation it grows the
    // file again, and the saved bytes then fill the regrown part.
    if (::ftruncate(fd, u.sizeBefore) == 0 && !u.bytesBefore.empty())
        (void)::pwrite(fd, u.bytesBefore.data(), u.bytesBefore.size(), u.offset);
    ::close(fd);
}

// SIGKILL lets no destructor or exit handler run, so SQLite gets no chance to tidy its files.
[[noreturn]] void Stop(FaultyDisk::Fault fault) {
    Disk& d = TheDisk();
    if (fault == FaultyDisk::Fault::PowerLoss) {
        // Newest first: where A was overwritten by B and then by C, undoing C brings back B, and
        // undoing B brings back A.
        for (auto it = d.unsynced.rbegin(); it != d.unsynced.rend(); ++it) UndoOne(*it);
    } else if (fault == FaultyDisk::Fault::LoseLastWrite && !d.unsynced.empty()) {
        UndoOne(d.unsynced.back());
    }
    ::kill(::getpid(), SIGKILL);
    ::_exit(128 + SIGKILL);
}

// Counts one operation; stops the process when it is the one armed. True when a write
// must answer "disk full" instead.
bool Count() {
    Disk& d = TheDisk();
    ++d.count;
    // With Full armed at 3, operations 1 and 2 pass and each one from 3 on gets true. Counting
    // goes on with nothing armed, so a trial run can tell how many operations there are to fail.
    if (d.fault == FaultyDisk::Fault::None || d.count < d.at) return false;
    if (d.fault == FaultyDisk::Fault::Full) return true;
    if (d.count == d.at) Stop(d.fault);
    return false;
}

// Keeps what [offset, offset + length) of the file holds now, before it changes.
void Remember(File* f, sqlite3_int64 offset, sqlite3_int64 length) {
    // A temporary file has no name by which the undo could reopen it.
    if (!f->path) return;
    Undo u;
    u.path = f->path;
    u.offset = offset;
    if (f->system->pMethods->xFileSize(f->system, &u.sizeBefore) != SQLITE_OK) return;
    // Only bytes that exist can be saved. A 50-byte write at offset 80 of a 100-byte file keeps
    // the 20 bytes from 80 to 99, and undoing it also cuts the file back to 100. A write wholly
    // past the end keeps just the size.
    const sqlite3_int64 end = std::min(offset + length, u.sizeBefore);
    if (end > offset) {
        u.bytesBefore.resize(static_cast<size_t>(end - offset));
        if (f->system->pMethods->xRead(f->system, u.bytesBefore.data(), static_cast<int>(end - offset), offset) !=
            SQLITE_OK)
            return;
    }
    TheDisk().unsynced.push_back(std::move(u));
}

void Forget(const char* path) {
    auto& list = TheDisk().unsynced;
    // Matched by path, not by handle: a sync through one connection also covers what others wrote
    // to the same file.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Undo& u) { return u.path == path; }), list.end());
}

int Close(sqlite3_file* f) {
    File* file = Of(f);
    int rc = file->system->pMethods ? file->system->pMethods->xClose(file->system) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xRead(s, buffer, amount, offset);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    File* file = Of(f);
    // Comes before Remember, so a process stopped here has not listed this write, and
    // LoseLastWrite undoes the one before it.
    if (Count()) return SQLITE_FULL;
    Remember(file, offset, amount);
    return file->system->pMethods->xWrite(file->system, buffer, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    File* file = Of(f);
    // The answer is dropped: under Full a truncation is counted but still goes through.
    Count();
    sqlite3_int64 now = 0;
    if (file->system->pMethods->xFileSize(file->system, &now) == SQLITE_OK && now > size)
        Remember(file, size, now - size);
    return file->system->pMethods->xTruncate(file->system, size);
}

int Sync(sqlite3_file* f, int flags) {
    File* file = Of(f);
    // Counted before the real sync, so a power cut armed at a sync still loses the writes it would
    // have made durable.
    Count();
    int rc = file->system->pMethods->xSync(file->system, flags);
    if (rc == SQLITE_OK && file->path) Forget(file->path);
    return rc;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xFileSize(s, size);
}
int Lock(sqlite3_file* f, int level) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xLock(s, level);
}
int Unlock(sqlite3_file* f, int level) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xUnlock(s, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xCheckReservedLock(s, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xFileControl(s, op, arg);
}
int SectorSize(sqlite3_file* f) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xSectorSize(s);
}
int DeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* s = Of(f)->system;
    return s->pMethods->xDeviceCharacteristics(s);
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    sqlite3_file* s = Of(f)->system;
    // kMethods announces version 3 whatever the system's file offers, so the calls added in
    // versions 2 and 3 check the real version before using a method that may not exist.
    if (s->pMethods->iVersion < 2) return SQLITE_IOERR_SHMMAP;
    return s->pMethods->xShmMap(s, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* s = Of(f)->system;
    if (s->pMethods->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
    return s->pMethods->xShmLock(s, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    sqlite3_file* s = Of(f)->system;
    if (s->pMethods->iVersion >= 2) s->pMethods->xShmBarrier(s);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* s = Of(f)->system;
    if (s->pMethods->iVersion < 2) return SQLITE_OK;
    return s->pMethods->xShmUnmap(s, deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* s = Of(f)->system;
    // A null pointer with SQLITE_OK makes SQLite fall back to xRead.
    if (s->pMethods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return s->pMethods->xFetch(s, offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    sqlite3_file* s = Of(f)->system;
    if (s->pMethods->iVersion < 3) return SQLITE_OK;
    return s->pMethods->xUnfetch(s, offset, p);
}

const sqlite3_io_methods kMethods = {
    3,  // with shared memory and memory-mapped reads, as the system's own files
    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    Disk& d = TheDisk();
    File* file = Of(f);
    // The system's file lies directly after ours, in the extra room that szOsFile asks for.
    file->system = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared first, so a failed open that sets no methods is seen as not open below.
    file->system->pMethods = nullptr;
    file->path = name;
    int rc = d.system->xOpen(d.system, name, file->system, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    f->pMethods = file->system->pMethods ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
    Disk& d = TheDisk();
    // Otherwise old entries could later be played onto a new file of the same name.
    Forget(name);
    return d.system->xDelete(d.system, name, syncDirectory);
}

}  // namespace

FaultyDisk::FaultyDisk() {
    Disk& d = TheDisk();
    // Filled in once per process, as connections from an earlier FaultyDisk may still be using
    // `vfs`.
    if (!d.system) {
        d.system = sqlite3_vfs_find(nullptr);
        d.vfs = *d.system;  // every call not overridden below goes to the system's own
        d.vfs.szOsFile = static_cast<int>(sizeof(File)) + d.system->szOsFile;
        d.vfs.zName = "faulty-disk";
        d.vfs.pNext = nullptr;
        d.vfs.xOpen = Open;
        d.vfs.xDelete = Delete;
    }
    sqlite3_vfs_register(&d.vfs, 1);
    Disarm();
}

FaultyDisk::~FaultyDisk() {
    Disk& d = TheDisk();
    Disarm();
    // Undo entries must not carry over to the next FaultyDisk.
    d.unsynced.clear();
    // Makes the system's layer the default again; ours stays registered.
    sqlite3_vfs_register(d.system, 1);
}

void FaultyDisk::Arm(Fault fault, int atOperation) {
    Disk& d = TheDisk();
    d.fault = fault;
    d.at = atOperation;
    // The undo list is kept: writes made before arming and not yet synced are lost in a power cut
    // too.
    d.count = 0;
}

int FaultyDisk::operations() const { return TheDisk().count; }

void FaultyDisk::StopNow(Fault fault) { Stop(fault); }

}  // namespace platform
