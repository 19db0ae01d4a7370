// The studio's text expander page as a person uses it, on the real X server with the window
// manager: the program runs as a child over a temporary home and is driven from outside with
// synthetic keys and clicks; what it stores is read back from the state file and through
// zelkora-cli, the way the other programs of the family see it.
#include <chrono>
#include <filesystem>
#include <string>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zelk::testing::commandOutput;

// Where the page's controls sit in the 1200 × 760 window: under the 52-point header the page
// starts with its 22-point margin, the banner (two lines of explanation at this width), then the
// editor card and the list with the newest snippet first; the sandbox heads the right column.
struct Spot {
    int x;
    int y;
};
constexpr Spot triggerField{123, 228};
constexpr Spot titleField{487, 228};
constexpr Spot templateField{397, 276};
constexpr Spot commitButton{697, 325};
constexpr Spot sandboxEditor{983, 330};
constexpr Spot firstRowDelete{731, 442};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

class StudioExpanderEndToEndX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "xclip"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        fs::create_directories(home.path() / "no-system-data");
        environment = "HOME=" + quoted(home.path().string()) +
                      " XDG_DATA_HOME=" + quoted(home.dataHome().string()) +
                      " XDG_CONFIG_HOME=" + quoted(home.configHome().string()) +
                      " XDG_CACHE_HOME=" + quoted(home.cacheHome().string()) +
                      " XDG_DATA_DIRS=" + quoted((home.path() / "no-system-data").string());
        stateFile = home.dataHome() / "Halvero/Zelkora/launch-state.json";

        // The state starts as zelkora-cli writes it, the system-wide expander on as it ships: the
        // page's own fields must keep the triggers typed into them.
        ASSERT_TRUE(cli("snippets").has_value());
        ASSERT_TRUE(readState().is_object());
        ASSERT_EQ(readState()["config"]["expanderEnabled"], true);

        ASSERT_TRUE(startZelkoraChild(app, home));
    }

    void TearDown() override { stopZelkoraChild(app); }

    std::optional<std::string> cli(const std::string& arguments) const {
        return commandOutput("env " + environment + " " + quoted(ZELK_BINARY_DIR "/bin/zelkora-cli") + " " +
                             arguments);
    }
    static std::optional<std::string> xdotool(const std::string& arguments) {
        return commandOutput("xdotool " + arguments + " 2>/dev/null");
    }

    zelk::json::Value readState() const {
        const auto parsed = zelk::json::parse(zelk::testing::readTextFile(stateFile));
        return parsed ? *parsed : zelk::json::Value();
    }
    // The stored snippet with that trigger, or null.
    zelk::json::Value storedSnippet(const std::string& trigger) const {
        const zelk::json::Value state = readState();
        if (state.is_object() && state.contains("snippets") && state["snippets"].is_array()) {
            for (const auto& snippet : state["snippets"]) {
                const auto* value =
                    snippet.contains("trigger") ? snippet["trigger"].get_ptr<const std::string*>() : nullptr;
                if (value != nullptr && *value == trigger) {
                    return snippet;
                }
            }
        }
        return zelk::json::Value();
    }

    std::string studioWindow() const {
        const auto found =
            xdotool("search --onlyvisible --pid " + std::to_string(app.processId()) + " --name 'by Halvero'");
        return found ? found->substr(0, found->find('\n')) : std::string();
    }
    void clickAt(const std::string& window, Spot spot) const {
        xdotool("mousemove --sync --window " + window + " " + std::to_string(spot.x) + " " +
                std::to_string(spot.y) + " click 1");
        runEventLoop(150ms);
    }
    void type(const std::string& text) const { xdotool("type --delay 30 " + quoted(text)); }
    static std::string clipboard() {
        return commandOutput("xclip -o -selection clipboard 2>/dev/null").value_or(std::string());
    }
    void screenshot(const std::string& name) const {
        QDir().mkpath(QStringLiteral(ZELK_BINARY_DIR "/screenshots"));
        commandOutput("import -window root " +
                      quoted(std::string(ZELK_BINARY_DIR "/screenshots/") + name + ".png") + " 2>/dev/null");
    }

    zelk::testing::TempHome home;
    std::string environment;
    fs::path stateFile;
    QProcess app;
};

TEST_F(StudioExpanderEndToEndX11Tests, AddExpandAndDeleteASnippetThroughTheExpanderPage) {
    // Ctrl+Alt+Space opens the studio on the suite hub; the app may not hold the key yet at first.
    std::string window;
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool("key ctrl+alt+space");
            return waitUntil([&] { return !(window = studioWindow()).empty(); }, 500ms);
        },
        20s))
        << "the studio window did not show";
    xdotool("windowactivate --sync " + window);
    ASSERT_TRUE(waitUntil([&] { return xdotool("getactivewindow").value_or("").starts_with(window); }));
    xdotool("key ctrl+2");
    runEventLoop(400ms);
    screenshot("studio-expander-e2e-open");

    // The editor: a trigger, a title and a template typed into their fields, then Add Snippet.
    clickAt(window, triggerField);
    type(";e2e");
    clickAt(window, titleField);
    type("End to end ;shrug");
    clickAt(window, templateField);
    type("Hello from the editor");
    clickAt(window, commitButton);
    ASSERT_TRUE(waitUntil([&] { return !storedSnippet(";e2e").is_null(); }, 10s))
        << "the snippet is not in " << stateFile;
    const zelk::json::Value stored = storedSnippet(";e2e");
    EXPECT_EQ(stored["title"], "End to end ;shrug") << "a trigger typed into a studio field stays";
    EXPECT_EQ(stored["template"], "Hello from the editor");
    EXPECT_EQ(stored["isEnabled"], true);
    const auto listed = cli("snippets");
    ASSERT_TRUE(listed.has_value());
    EXPECT_NE(listed->find("[ON] ;e2e — End to end ;shrug (0 uses)"), std::string::npos) << *listed;

    // The sandbox: its text replaced by a typed trigger, which comes back expanded.
    clickAt(window, sandboxEditor);
    xdotool("key ctrl+a");
    type("say ;e2e");
    runEventLoop(300ms);
    xdotool("key ctrl+a");
    xdotool("key ctrl+c");
    EXPECT_TRUE(waitUntil([&] { return clipboard() == "say Hello from the editor"; }))
        << "the sandbox shows one expansion, not " << clipboard();
    screenshot("studio-expander-e2e-sandbox");
    EXPECT_EQ(storedSnippet(";e2e")["usageCount"], 0) << "the sandbox counts no use";

    // The newest snippet heads the list: its delete button removes it from the file.
    clickAt(window, firstRowDelete);
    EXPECT_TRUE(waitUntil([&] { return storedSnippet(";e2e").is_null(); }, 10s));
    EXPECT_EQ(cli("snippets").value_or("").find(";e2e"), std::string::npos);
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace
} // namespace zelkora::testing
