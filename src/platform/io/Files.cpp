/*
 * Reads whole files and replaces them through POSIX calls, turning a failure into a FileError that
 * carries the system's text for it. Replacing follows a strict order: write a temporary file, sync
 * it, close it, rename it over the target, sync the folder. FileDescriptor owns each open
 * descriptor along the way.
 */
#include "platform/io/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Closes on every way out, so an error path never leaks a descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // 0, or the errno of a failed close (which can carry a delayed write error).
    int Close() {
        if (_fd < 0) return 0;
        int rc = ::close(_fd);
        // Cleared even when close fails, so the destructor cannot close a number that has since
        // been given to another file.
        _fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int _fd;
};

int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal came before any byte was taken; the same write is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take less than asked: if 4 of 10 bytes go out, the next round sends the
        // other 6.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Unique within the process and across processes writing the same folder.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file;
    // Appended to the file name, so `a.json` gives `a.json.tmp-123-0` in the same folder, where
    // rename can replace the target in one step.
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return tmp;
}

}  // namespace

FileError::FileError(const std::filesystem::path& path, std::string_view action, std::string_view reason)
    : std::runtime_error("cannot " + std::string(action) + " " + path.string() + ": " + std::string(reason)),
      _path(path) {}

// _streamingAssetsDir reads the member _dataDir, not the moved-from parameter, so _dataDir must
// stay declared before it.
Files::Files(std::filesystem::path assetsDir, std::filesystem::path dataDir)
    : _assetsDir(std::move(assetsDir)),
      _dataDir(std::move(dataDir)),
      _streamingAssetsDir(_dataDir / kStreamingAssetsFolder) {}

std::string Files::ReadText(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) throw FileError(file, "read", ErrnoText(errno));
    struct stat info {};
    // Opening a directory for reading succeeds, so it is refused here.
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) throw FileError(file, "read", ErrnoText(EISDIR));

    std::string text;
    // Only a hint; the loop reads to the end whatever size was reported.
    if (info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(file, "read", ErrnoText(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

void Files::WriteAtomic(const std::filesystem::path& file, std::string_view contents) {
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileError(file, "write", ec.message());

    const std::filesystem::path tmp = TemporaryBeside(file);
    // O_EXCL refuses a name already taken instead of overwriting that file.
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.valid()) throw FileError(file, "write", ErrnoText(errno));

    int error = WriteAll(fd.get(), contents);
    // Synced before the rename, so the final name never points at contents not yet on disk.
    // `error` keeps the first failure, and later steps are skipped while it is set.
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        throw FileError(file, "write", ErrnoText(error));
    }

    // The rename is only durable once the folder's entry is on disk.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place here; this failure means only that the rename may not
    // outlast a power cut.
    if (!dir.valid() || ::fsync(dir.get()) != 0) throw FileError(file, "sync the folder of", ErrnoText(errno));
}

}  // namespace platform
