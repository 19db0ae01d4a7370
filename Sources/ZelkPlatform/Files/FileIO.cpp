#include "ZelkPlatform/Files/FileIO.hpp"

#include <cerrno>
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

std::expected<void, FileError> readFileInChunks(const fs::path& path,
                                                const std::function<bool(std::string_view)>& consume) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return std::unexpected(makeError("open", path, errno));
    }
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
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

std::expected<void, FileError> writeFileAtomically(const fs::path& path, std::string_view bytes,
                                                   mode_t mode) {
    if (path.filename().empty()) {
        return std::unexpected(makeError("write", path, EISDIR));
    }
    const fs::path parent = parentOf(path);
    if (auto created = createParent(parent); !created) {
        return created;
    }
    // Hidden and in the same folder, so the rename stays on one file system and directory
    // listings of the folder do not pick the half-written file up.
    std::string temporary = (parent / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        return std::unexpected(makeError("create a temporary file for", path, errno));
    }
    auto fail = [&](FileError error) -> std::expected<void, FileError> {
        fd.reset();
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(error));
    };
    // mkostemp creates the file 0600; the caller's mode is applied as given, not masked.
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
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(makeError("replace", path, errno));
    }
    // The rename itself is only durable once the folder's entry is on disk.
    UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) {
        fsyncRetrying(dir.get());
    }
    return {};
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

} // namespace zelk::platform
