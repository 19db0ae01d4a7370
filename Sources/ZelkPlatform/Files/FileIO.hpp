#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// One read(2) into `buffer`, repeated while a signal interrupts it: the byte count, 0 at the end,
// or -1 with errno set for any other failure.
ssize_t readSome(int fd, char* buffer, std::size_t size) noexcept;

// Reads a whole file. Fails with ENOENT for a missing file, so callers can tell "absent" from
// "unreadable".
std::expected<std::string, FileError> readFile(const std::filesystem::path& path);

// Streams a file through `consume` in chunks of up to 64 KiB; reading stops early when it returns
// false. Fails like readFile.
std::expected<void, FileError> readFileInChunks(const std::filesystem::path& path,
                                                const std::function<bool(std::string_view)>& consume);

// Reads a whole file that must be a regular file of at most `maxBytes`. The open never blocks (a
// FIFO or a device in the file's place is refused, not waited on) and links are followed to what
// they name. Fails with ENOENT for a missing file, EINVAL for anything that is not a regular file
// and EFBIG beyond the limit, each with a message naming the path.
std::expected<std::string, FileError> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes a file atomically: a temporary file in the same folder, fsync, rename over the target,
// fsync of the folder. Readers see either the old or the new content, never a mix. The folder is
// created when missing. `mode` applies to the new file exactly, not narrowed by the umask (e.g.
// 0600 for secrets). The temporary file is hidden (".<name>.tmp-XXXXXX") and removed on failure.
std::expected<void, FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                   mode_t mode = 0644);

// Creates a file atomically and only if nothing is at `path` yet: the content is written to a
// temporary file that is then linked into place, so another writer's file that appeared meanwhile
// is never replaced (the call fails with EEXIST and leaves it alone). Created with `mode` exactly;
// the folder is created when missing.
std::expected<void, FileError> createFileExclusively(const std::filesystem::path& path, std::string_view bytes,
                                                     mode_t mode = 0600);

// Replaces the file at `path` atomically, as a user expects of a document: a link is followed
// and the file it names is replaced in its own folder (the link stays a link); an existing file
// keeps its permissions, a new one gets `newFileMode` exactly. A directory, device, FIFO or socket
// is refused (EISDIR or EINVAL) and left as it is. Returns the path of the file written.
std::expected<std::filesystem::path, FileError> replaceFileAtomically(const std::filesystem::path& path,
                                                                      std::string_view bytes,
                                                                      mode_t newFileMode = 0600);

// Appends bytes to a file in place (created with `mode` when missing).
std::expected<void, FileError> appendToFile(const std::filesystem::path& path, std::string_view bytes,
                                            mode_t mode = 0644);

// The entries of `folder` without dot names, in name order, so that a walk where the first one
// found wins does not depend on the file system's listing order. An unreadable folder has none.
std::vector<std::filesystem::path> visibleEntriesInNameOrder(const std::filesystem::path& folder);

} // namespace zelk::platform
