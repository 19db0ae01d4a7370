#include "ZelkPlatform/Files/FileIO.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using zelk::testing::TempHome;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
    TempHome home;
    const fs::path file = home.path() / "state.json";
    ASSERT_TRUE(writeFileAtomically(file, "first version, longer than the second"));
    ASSERT_TRUE(writeFileAtomically(file, "second"));
    EXPECT_EQ(readFile(file).value(), "second");
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{".cache", ".config", ".local", "state.json"}));
}

TEST(AtomicWrite, AppliesTheModeToTheNewFile) {
    TempHome home;
    const fs::path file = home.path() / "secret";
    ASSERT_TRUE(writeFileAtomically(file, "a", 0644));
    EXPECT_EQ(modeOf(file), 0644u);
    ASSERT_TRUE(writeFileAtomically(file, "b", 0600));
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_TRUE(writeFileAtomically(home.path() / "other", "c", 0640));
    EXPECT_EQ(modeOf(home.path() / "other"), 0640u);
}

TEST(AtomicWrite, CreatesMissingFolders) {
    TempHome home;
    const fs::path file = home.path() / "a/b/c/file.txt";
    ASSERT_TRUE(writeFileAtomically(file, "deep"));
    EXPECT_EQ(readFile(file).value(), "deep");
}

TEST(AtomicWrite, FolderThatIsAFileGivesAnErrorNamingThePath) {
    TempHome home;
    zelk::testing::writeTextFile(home.path() / "blocker", "x");
    const fs::path file = home.path() / "blocker/inner/file.json";
    auto result = writeFileAtomically(file, "data");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOTDIR);
    EXPECT_NE(result.error().message.find((home.path() / "blocker").string()), std::string::npos)
        << result.error().message;
    EXPECT_NE(result.error().message.find("Not a directory"), std::string::npos) << result.error().message;
}

TEST(AtomicWrite, UnwritableFolderGivesAnErrorNamingThePath) {
    TempHome home;
    // Root writes into any read-only folder, but sysfs refuses new files even to root.
    const bool root = ::geteuid() == 0;
    const fs::path dir = root ? fs::path("/sys") : home.path() / "locked";
    if (!root) {
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const fs::path file = dir / "zelk-unwritable-test.json";
    auto result = writeFileAtomically(file, "data");
    if (!root) {
        fs::permissions(dir, fs::perms::owner_all);
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, EACCES);
    EXPECT_NE(result.error().message.find(file.string() + ": Permission denied"), std::string::npos)
        << result.error().message;
    EXPECT_FALSE(fs::exists(file));
}

TEST(AtomicWrite, FailedRenameRemovesTheTemporaryFile) {
    TempHome home;
    const fs::path target = home.path() / "dir";
    fs::create_directories(target / "inside");
    auto result = writeFileAtomically(target, "data");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("cannot replace " + target.string()), std::string::npos)
        << result.error().message;
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{".cache", ".config", ".local", "dir"}));
}

TEST(ReadFile, MissingFileFailsWithEnoentAndThePath) {
    TempHome home;
    auto result = readFile(home.path() / "absent.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_EQ(result.error().message,
              "cannot open " + (home.path() / "absent.json").string() + ": No such file or directory");
}

TEST(ReadFile, ReadsBinaryContentLargerThanOneChunk) {
    TempHome home;
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7);
    }
    ASSERT_TRUE(writeFileAtomically(home.path() / "blob", content));
    EXPECT_EQ(readFile(home.path() / "blob").value(), content);
}

TEST(ReadFile, ChunkedReadingStopsWhenAsked) {
    TempHome home;
    ASSERT_TRUE(writeFileAtomically(home.path() / "blob", std::string(300000, 'x')));
    std::size_t chunks = 0, bytes = 0;
    ASSERT_TRUE(readFileInChunks(home.path() / "blob", [&](std::string_view piece) {
        bytes += piece.size();
        return ++chunks < 2;
    }));
    EXPECT_EQ(chunks, 2u);
    EXPECT_LT(bytes, 300000u);
    EXPECT_EQ(readFileInChunks(home.path() / "none", [](std::string_view) { return true; }).error().code,
              ENOENT);
}

// Sets the umask for the lifetime of the object.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t previous_;
};

// A bound Unix socket at `path`, as a running program leaves one.
void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Every shape that is not a regular file is refused without blocking and without being read.
TEST(ReadRegularFile, RefusesWhatIsNotASmallRegularFile) {
    TempHome home;
    const fs::path dir = home.path();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    makeSocket(dir / "socket");
    {
        std::ofstream sparse(dir / "huge");
    }
    fs::resize_file(dir / "huge", 1025); // sparse: nothing is written
    struct Case {
        const char* name;
        int code;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"fifo", EINVAL, "not a regular file but a FIFO"},
        {"folder", EISDIR, "not a regular file but a directory"},
        {"zero", EINVAL, "not a regular file but a device"},
        {"socket", EINVAL, "not a regular file but a socket"},
        {"huge", EFBIG, "larger than 1024 bytes"},
        {"absent", ENOENT, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readRegularFile(dir / c.name, 1024);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.code);
        EXPECT_NE(read.error().message.find((dir / c.name).string() + ": " + c.reason), std::string::npos)
            << read.error().message;
    }
    zelk::testing::writeTextFile(dir / "small", std::string(1024, 'x'));
    fs::create_symlink(dir / "small", dir / "link");
    EXPECT_EQ(readRegularFile(dir / "link", 1024).value(), std::string(1024, 'x'));
}

TEST(CreateExclusively, NeverReplacesWhatIsAlreadyThere) {
    TempHome home;
    ScopedUmask umask(022);
    const fs::path file = home.path() / "new/state.json";
    ASSERT_TRUE(createFileExclusively(file, "first", 0600));
    EXPECT_EQ(modeOf(file), 0600u);
    fs::create_symlink(home.path() / "nowhere", home.path() / "dangling");
    for (const fs::path& taken : {file, home.path() / "dangling"}) {
        const auto again = createFileExclusively(taken, "second", 0600);
        ASSERT_FALSE(again) << taken;
        EXPECT_EQ(again.error().code, EEXIST);
    }
    EXPECT_EQ(readFile(file).value(), "first");
    EXPECT_FALSE(fs::exists(home.path() / "nowhere"));
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"state.json"});
}

TEST(ReplaceFile, NewFilesArePrivateAndReplacedFilesKeepTheirMode) {
    TempHome home;
    ScopedUmask umask(022);
    const fs::path file = home.path() / "backup.json";
    ASSERT_TRUE(replaceFileAtomically(file, "one", 0600));
    EXPECT_EQ(modeOf(file), 0600u);
    fs::permissions(file, fs::perms(0640));
    ASSERT_TRUE(replaceFileAtomically(file, "two", 0600));
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(readFile(file).value(), "two");
}

// A link is followed: the file it names is replaced in its own folder and the link stays.
TEST(ReplaceFile, FollowsLinksToTheFileTheyName) {
    TempHome home;
    const fs::path real = zelk::testing::writeTextFile(home.path() / "dotfiles/state.json", "old");
    fs::permissions(real, fs::perms(0640));
    fs::create_directories(home.path() / "links");
    fs::create_symlink("../dotfiles/state.json", home.path() / "links/first");
    fs::create_symlink(home.path() / "links/first", home.path() / "links/second");
    const auto written = replaceFileAtomically(home.path() / "links/second", "new", 0600);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(fs::weakly_canonical(*written), fs::weakly_canonical(real));
    EXPECT_TRUE(fs::is_symlink(home.path() / "links/first"));
    EXPECT_TRUE(fs::is_symlink(home.path() / "links/second"));
    EXPECT_EQ(readFile(real).value(), "new");
    EXPECT_EQ(modeOf(real), 0640u);
    EXPECT_EQ(namesIn(home.path() / "links"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(namesIn(home.path() / "dotfiles"), std::vector<std::string>{"state.json"});

    fs::create_symlink("loop", home.path() / "loop");
    EXPECT_EQ(replaceFileAtomically(home.path() / "loop", "x", 0600).error().code, ELOOP);
}

TEST(ReplaceFile, RefusesDirectoriesDevicesFifosAndSockets) {
    TempHome home;
    const fs::path dir = home.path();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder/inside");
    fs::create_symlink("/dev/null", dir / "null");
    makeSocket(dir / "socket");
    struct Case {
        fs::path target;
        fs::path shownAs;
        const char* reason;
        std::function<bool()> untouched;
    };
    const std::vector<Case> cases = {
        {dir / "fifo", dir / "fifo", "a FIFO", [&] { return fs::is_fifo(dir / "fifo"); }},
        {dir / "folder", dir / "folder", "a directory", [&] { return fs::exists(dir / "folder/inside"); }},
        {dir / "null", "/dev/null", "a device",
         [&] { return fs::is_symlink(dir / "null") && fs::is_character_file("/dev/null"); }},
        {dir / "socket", dir / "socket", "a socket", [&] { return fs::is_socket(dir / "socket"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const auto written = replaceFileAtomically(c.target, "data", 0600);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message,
                  "cannot replace " + c.shownAs.string() + ": not a regular file but " + c.reason);
        EXPECT_TRUE(c.untouched());
    }
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".cache", ".config", ".local", "fifo", "folder", "null",
                                                      "socket"}));
}

TEST(AppendToFile, CreatesThenAppends) {
    TempHome home;
    const fs::path file = home.path() / "logs/app.log";
    ASSERT_TRUE(appendToFile(file, "one\n", 0600));
    ASSERT_TRUE(appendToFile(file, "two\n"));
    EXPECT_EQ(readFile(file).value(), "one\ntwo\n");
    EXPECT_EQ(modeOf(file), 0600u);
}

} // namespace
} // namespace zelk::platform

namespace zelk::platform {
namespace {

std::atomic<int> interruptsSeen{0};
void countInterrupt(int) { interruptsSeen.fetch_add(1); }

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) {
            ::close(read);
        }
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

TEST(ReadSome, GivesTheCountZeroAtTheEndOrTheFailure) {
    struct Row {
        const char* name;
        std::function<int(Pipe&)> prepare; // the descriptor to read from
        ssize_t result;
        int error;
    };
    const Row rows[] = {
        {"waiting bytes", [](Pipe& p) { return ::write(p.write, "abc", 3) == 3 ? p.read : -1; }, 3, 0},
        {"more bytes than room", [](Pipe& p) { return ::write(p.write, "0123456789", 10) == 10 ? p.read : -1; },
         8, 0},
        {"end of input", [](Pipe& p) { p.closeWrite(); return p.read; }, 0, 0},
        {"no descriptor", [](Pipe&) { return -1; }, -1, EBADF},
        {"a write end", [](Pipe& p) { return p.write; }, -1, EBADF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pipe pipe;
        ASSERT_GE(pipe.read, 0);
        const int fd = row.prepare(pipe);
        char buffer[8];
        errno = 0;
        const ssize_t got = readSome(fd, buffer, sizeof buffer);
        const int error = errno;
        EXPECT_EQ(got, row.result);
        if (row.result < 0) {
            EXPECT_EQ(error, row.error);
        }
    }
}

TEST(ReadSome, ResumesAReadThatASignalInterrupts) {
    // Without SA_RESTART the kernel ends a blocked read(2) with EINTR when the handler runs.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = countInterrupt;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    std::atomic<bool> done{false};
    ssize_t got = 0;
    int error = 0;
    std::thread reader([&] {
        char buffer[8];
        got = readSome(pipe.read, buffer, sizeof buffer);
        error = errno;
        done = true;
    });
    interruptsSeen = 0;
    // The reader blocks in read(2) right after it starts; a few signals land while it waits.
    for (int sent = 0; sent < 200 && interruptsSeen.load() < 5 && !done; ++sent) {
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(interruptsSeen.load(), 5);
    EXPECT_FALSE(done.load()) << "the read ended on a signal: " << got << ", errno " << error;
    ASSERT_EQ(::write(pipe.write, "x", 1), 1);
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(got, 1);
}

TEST(VisibleEntries, LeaveOutDotNamesAndComeInNameOrder) {
    TempHome home;
    const fs::path folder = home.path() / "apps";
    fs::create_directories(folder / "sub");
    for (const char* name : {"b.desktop", ".hidden.desktop", "a.desktop", "Z.desktop", "a.desktop~", "..."}) {
        std::ofstream(folder / name) << "x";
    }
    struct Row {
        fs::path folder;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {folder, {"Z.desktop", "a.desktop", "a.desktop~", "b.desktop", "sub"}},
        {folder / "sub", {}},
        {folder / "missing", {}},
        {folder / "a.desktop", {}}, // a file has no entries
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder.string());
        std::vector<std::string> names;
        for (const fs::path& entry : visibleEntriesInNameOrder(row.folder)) {
            EXPECT_EQ(entry.parent_path(), row.folder);
            names.push_back(entry.filename().string());
        }
        EXPECT_EQ(names, row.names);
    }
}

} // namespace
} // namespace zelk::platform
