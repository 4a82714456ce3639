/*
 * Keeps named blocks of bytes as files in one folder and replaces a file as a whole. Write fills a
 * temporary file beside the target, syncs it and renames it over the target, so a failure before
 * the rename leaves the old content in place. Names must pass IsPlainName before a path is built
 * from them. A pending fault_ makes one Write fail at a chosen step, through the same cleanup as a
 * real error.
 */
#include "engine/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

// "save.json" passes; "a/b" and ".." do not. A null character is refused because c_str() would end
// the path there.
bool Storage::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

namespace {

StorageResult BadName(std::string_view name) {
    return StorageResult::Failure("Storage: '" + std::string(name) +
                                  "' is not a plain file name (no folders, no . or ..)");
}

bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
        // remaining 6.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FolderStorage::FolderStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string FolderStorage::Where(std::string_view name) const {
    return (folder_ / std::string(name)).string();
}

StorageResult FolderStorage::Write(std::string_view name, std::string_view bytes) {
    if (!IsPlainName(name)) return BadName(name);
    // Reading the fault also clears it, so it affects a single Write. A bad name returns earlier
    // and leaves it pending.
    const Fault fault = std::exchange(fault_, Fault::None);
    const std::string path = Where(name);
    // The process id keeps two processes from sharing a temporary file, and the same folder keeps
    // the rename within one file system.
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    // The error is not checked here: if the folder is missing, the open below fails and reports
    // it.
    std::filesystem::create_directories(folder_, ec);

    int fd = fault == Fault::Open
                 ? (errno = EACCES, -1)
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return StorageResult::Failure("cannot write " + tmp + ": " + std::strerror(errno));
    bool ok = true;
    if (fault == Fault::Write) {
        // Half the bytes reach the temporary file before the failure, as on a full disk.
        ok = WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        ok = false;
    } else {
        ok = WriteAll(fd, bytes);
    }
    // Synced before the rename; otherwise a crash could leave the final name on data that never
    // reached the disk.
    if (ok) ok = fault == Fault::Sync ? (errno = EIO, false) : ::fsync(fd) == 0;
    // Saved now because close and unlink may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        return StorageResult::Failure("cannot write " + tmp + ": " + std::strerror(err));
    }
    if (fault == Fault::Rename ? (errno = EIO, true) : ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(tmp.c_str());
        return StorageResult::Failure("cannot replace " + path + ": " + std::strerror(renameErr));
    }
    // Syncing the folder makes the rename itself durable. This is best effort and doesn't change
    // the result.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return StorageResult::Success();
}

StorageRead FolderStorage::Read(std::string_view name) {
    StorageRead out;
    if (!IsPlainName(name)) {
        out.state = StorageRead::State::Failed;
        out.error = BadName(name).error;
        return out;
    }
    const std::string path = Where(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return out;  // Missing: it cannot be there
        out.state = StorageRead::State::Failed;
        out.error = "cannot read " + path + ": " + std::strerror(errno);
        return out;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.state = StorageRead::State::Failed;
            out.error = "cannot read " + path + ": " + std::strerror(errno);
            // Drops what was read so far, so a failed read doesn't hand back part of a file.
            out.data.clear();
            ::close(fd);
            return out;
        }
        // Zero means end of file. An empty file thus ends as Found with no data, distinct from a
        // missing one.
        if (n == 0) break;
        out.data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.state = StorageRead::State::Found;
    return out;
}

StorageResult FolderStorage::Remove(std::string_view name) {
    if (!IsPlainName(name)) return BadName(name);
    const std::string path = Where(name);
    // A file that is already gone counts as removed, so removing twice succeeds.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return StorageResult::Failure("cannot remove " + path + ": " + std::strerror(errno));
    return StorageResult::Success();
}

}  // namespace engine
