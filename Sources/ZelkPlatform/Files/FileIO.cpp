#include "ZelkPlatform/Files/FileIO.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

FileError makeError(std::string_view verb, const fs::path& path, int code) {
    return FileError{"cannot " + std::string(verb) + " " + path.string() + ": " + systemErrorText(code),
                     code};
}

std::expected<void, FileError> createParent(const fs::path& parent) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
        return std::unexpected(makeError("create folder", parent, ec.value()));
    }
    return {};
}

fs::path parentOf(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

int fsyncRetrying(int fd) {
    int rc = 0;
    do {
        rc = ::fsync(fd);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// A hidden, complete and synced temporary file in the folder of `path`, with `mode` exactly (not
// narrowed by the umask). Hidden and in the same folder, so the final rename or link stays on one
// file system and directory listings do not pick up the half-written file.
std::expected<std::string, FileError> writeTemporaryBeside(const fs::path& path, std::string_view bytes,
                                                           mode_t mode) {
    // Appended piece by piece: GCC 12 at -O3 takes `"." + name` (an insert at the front) for an
    // overlapping memcpy and warns, a known false positive of its -Wrestrict.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    std::string temporary = (parentOf(path) / name).string();
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        return std::unexpected(makeError("create a temporary file for", path, errno));
    }
    auto fail = [&](FileError error) -> std::expected<std::string, FileError> {
        fd.reset();
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(error));
    };
    if (::fchmod(fd.get(), mode) != 0) {
        return fail(makeError("set the permissions of", path, errno));
    }
    if (auto written = writeAll(fd.get(), bytes, path); !written) {
        return fail(written.error());
    }
    if (fsyncRetrying(fd.get()) != 0) {
        return fail(makeError("sync", path, errno));
    }
    if (fd.close() != 0) {
        return fail(makeError("write", path, errno));
    }
    return temporary;
}

void syncFolder(const fs::path& folder) {
    // A rename or link is only durable once the folder's entry is on disk.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) {
        fsyncRetrying(dir.get());
    }
}

std::string_view fileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

FileError notRegularError(std::string_view verb, const fs::path& path, mode_t mode) {
    const std::string_view kind = fileKind(mode);
    const std::string reason = kind.starts_with("not") ? std::string(kind)
                                                       : "not a regular file but " + std::string(kind);
    return FileError{"cannot " + std::string(verb) + " " + path.string() + ": " + reason,
                     S_ISDIR(mode) ? EISDIR : EINVAL};
}

} // namespace

std::string systemErrorText(int code) {
    char buffer[256];
    // The GNU strerror_r returns a pointer that may or may not point into the buffer.
    return std::string(::strerror_r(code, buffer, sizeof buffer));
}

std::expected<void, FileError> writeAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(makeError("write", path, errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

ssize_t readSome(int fd, char* buffer, std::size_t size) noexcept {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::expected<void, FileError> readFileInChunks(const fs::path& path,
                                                const std::function<bool(std::string_view)>& consume) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return std::unexpected(makeError("open", path, errno));
    }
    char chunk[65536];
    while (true) {
        const ssize_t got = readSome(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            return std::unexpected(makeError("read", path, errno));
        }
        if (got == 0 || !consume(std::string_view(chunk, static_cast<std::size_t>(got)))) {
            return {};
        }
    }
}

std::expected<std::string, FileError> readFile(const fs::path& path) {
    std::string content;
    std::error_code ec;
    if (const auto size = fs::file_size(path, ec); !ec) {
        content.reserve(size);
    }
    auto read = readFileInChunks(path, [&](std::string_view piece) {
        content.append(piece);
        return true;
    });
    if (!read) {
        return std::unexpected(read.error());
    }
    return content;
}

std::expected<std::string, FileError> readRegularFile(const fs::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one for good.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        const int code = errno;
        struct stat info {};
        if (code == ENXIO && ::stat(path.c_str(), &info) == 0) {
            return std::unexpected(notRegularError("read", path, info.st_mode));
        }
        return std::unexpected(makeError("open", path, code));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return std::unexpected(makeError("read", path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(notRegularError("read", path, info.st_mode));
    }
    auto tooLarge = [&] {
        return FileError{"cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes",
                         EFBIG};
    };
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return std::unexpected(tooLarge());
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t got = readSome(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            return std::unexpected(makeError("read", path, errno));
        }
        if (got == 0) {
            return content;
        }
        // The file may grow while it is read; the limit holds for what is read, not what was seen.
        if (static_cast<std::size_t>(got) > maxBytes - content.size()) {
            return std::unexpected(tooLarge());
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

// The first half of every replacing write: the parent folder made, and the complete new content in
// a temporary file beside `path`, synced, for the caller to move into place.
namespace {

std::expected<std::string, FileError> stageBeside(const fs::path& path, std::string_view bytes, mode_t mode,
                                                  const char* verb) {
    if (path.filename().empty()) {
        return std::unexpected(makeError(verb, path, EISDIR));
    }
    if (auto created = createParent(parentOf(path)); !created) {
        return std::unexpected(created.error());
    }
    return writeTemporaryBeside(path, bytes, mode);
}

} // namespace

std::expected<void, FileError> writeFileAtomically(const fs::path& path, std::string_view bytes,
                                                   mode_t mode) {
    const fs::path parent = parentOf(path);
    auto temporary = stageBeside(path, bytes, mode, "write");
    if (!temporary) {
        return std::unexpected(temporary.error());
    }
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary->c_str());
        return std::unexpected(makeError("replace", path, code));
    }
    syncFolder(parent);
    return {};
}

std::expected<void, FileError> createFileExclusively(const fs::path& path, std::string_view bytes, mode_t mode) {
    const fs::path parent = parentOf(path);
    auto temporary = stageBeside(path, bytes, mode, "create");
    if (!temporary) {
        return std::unexpected(temporary.error());
    }
    // link() never replaces an entry, so the complete file appears at once or not at all. File
    // systems without hard links get the same promise from a rename that refuses to replace.
    int rc = ::link(temporary->c_str(), path.c_str());
    int code = rc == 0 ? 0 : errno;
    if (rc != 0 && (code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == EMLINK)) {
        rc = ::renameat2(AT_FDCWD, temporary->c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        code = rc == 0 ? 0 : errno;
    }
    ::unlink(temporary->c_str());
    if (rc != 0) {
        return std::unexpected(makeError("create", path, code));
    }
    syncFolder(parent);
    return {};
}

std::expected<fs::path, FileError> replaceFileAtomically(const fs::path& path, std::string_view bytes,
                                                         mode_t newFileMode) {
    fs::path target = path;
    mode_t mode = newFileMode;
    // The same bound the kernel puts on following links.
    for (int hops = 0;; ++hops) {
        if (hops > 40) {
            return std::unexpected(makeError("replace", path, ELOOP));
        }
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return std::unexpected(makeError("replace", target, errno));
            }
            break; // a new file, possibly where a dangling link points
        }
        if (S_ISLNK(info.st_mode)) {
            std::error_code ec;
            const fs::path next = fs::read_symlink(target, ec);
            if (ec) {
                return std::unexpected(makeError("follow the link", target, ec.value()));
            }
            target = next.is_absolute() ? next : parentOf(target) / next;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            return std::unexpected(notRegularError("replace", target, info.st_mode));
        }
        mode = info.st_mode & 0777;
        break;
    }
    if (auto written = writeFileAtomically(target, bytes, mode); !written) {
        return std::unexpected(written.error());
    }
    return target;
}

std::expected<void, FileError> appendToFile(const fs::path& path, std::string_view bytes, mode_t mode) {
    if (auto created = createParent(parentOf(path)); !created) {
        return created;
    }
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, mode));
    if (!fd) {
        return std::unexpected(makeError("open", path, errno));
    }
    if (auto written = writeAll(fd.get(), bytes, path); !written) {
        return written;
    }
    if (fd.close() != 0) {
        return std::unexpected(makeError("write", path, errno));
    }
    return {};
}

std::vector<fs::path> visibleEntriesInNameOrder(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') {
            entries.push_back(it->path());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace zelk::platform
