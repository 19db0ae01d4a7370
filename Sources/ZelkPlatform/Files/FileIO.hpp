#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zelk::platform {

// The error of a file operation: "cannot <verb> <path>: <strerror>".
struct FileError {
    std::string message;
    int code = 0; // errno
};

// The system's text for an errno value ("Permission denied"), safe to call from any thread.
std::string systemErrorText(int code);

// Writes all of `bytes` to an open descriptor, retrying after EINTR and short writes; the error
// names `path`.
std::expected<void, FileError> writeAll(int fd, std::string_view bytes, const std::filesystem::path& path);

// Reads a whole file. Fails with ENOENT for a missing file, so callers can tell "absent" from
// "unreadable".
std::expected<std::string, FileError> readFile(const std::filesystem::path& path);

// Streams a file through `consume` in chunks of up to 64 KiB; reading stops early when it returns
// false. Fails like readFile.
std::expected<void, FileError> readFileInChunks(const std::filesystem::path& path,
                                                const std::function<bool(std::string_view)>& consume);

// Writes a file atomically: a temporary file in the same folder, fsync, rename over the target,
// fsync of the folder. Readers see either the old or the new content, never a mix. The folder is
// created when missing. `mode` applies to the new file exactly, not narrowed by the umask (e.g.
// 0600 for secrets). The temporary file is hidden (".<name>.tmp-XXXXXX") and removed on failure.
std::expected<void, FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                   mode_t mode = 0644);

// Appends bytes to a file in place (created with `mode` when missing).
std::expected<void, FileError> appendToFile(const std::filesystem::path& path, std::string_view bytes,
                                            mode_t mode = 0644);

} // namespace zelk::platform
