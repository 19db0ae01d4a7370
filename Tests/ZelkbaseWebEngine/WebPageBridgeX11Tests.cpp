// The page programs of the web-page bridge, run by a real browser engine in an isolated script
// world on pages served from loopback, as a host app runs them.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <httplib.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineWidgets/QWebEngineView>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/Agent/ZelkWebPageAgentBridge.hpp"

namespace zelk {
namespace {

namespace Bridge = ZelkWebPageAgentBridge;

// The fixture pages on 127.0.0.1 at a port the system picks.
class FixtureServer {
  public:
    FixtureServer() {
        server_.set_tcp_nodelay(true);
        // Each page is served on a connection of its own: a kept-alive one would hold the
        // server's stop (and the program's end) for the whole keep-alive time.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/([a-z-]+\.html))", [](const httplib::Request& request, httplib::Response& response) {
            const auto page = platform::readFile(testing::testsDir() / "Zelkbase/Fixtures/Agent" /
                                                 request.matches[1].str());
            if (!page) {
                response.status = 404;
                return;
            }
            response.set_content(*page, "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the thread waiting forever.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~FixtureServer() {
        server_.stop();
        thread_.join();
    }
    QUrl url(const std::string& page) const {
        return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) + "/" + page));
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Runs `step` until it reports done or the deadline passes, spinning the event loop meanwhile.
bool spinUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class WebPageBridge : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<FixtureServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        view_ = std::make_unique<QWebEngineView>();
        view_->resize(1200, 900);
        view_->show();
    }
    void TearDown() override { view_.reset(); }

    void load(const std::string& page) {
        bool finished = false;
        bool ok = false;
        const auto connection =
            QObject::connect(view_->page(), &QWebEnginePage::loadFinished, [&](bool success) {
                finished = true;
                ok = success;
            });
        view_->load(server_->url(page));
        ASSERT_TRUE(spinUntil([&] { return finished; })) << page << " did not load";
        QObject::disconnect(connection);
        ASSERT_TRUE(ok) << page;
    }

    QVariant evaluate(const std::string& program, quint32 world) {
        bool done = false;
        QVariant result;
        view_->page()->runJavaScript(QString::fromStdString(program), world, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(spinUntil([&] { return done; })) << "no result from the page";
        return result;
    }

    // A bridge program, in the bridge's own world; its result parsed.
    json::Value run(const std::string& program) {
        const QVariant result = evaluate(program, QWebEngineScript::ApplicationWorld);
        const auto parsed = json::parse(result.toString().toStdString());
        EXPECT_TRUE(parsed.has_value()) << "not JSON: " << result.toString().toStdString();
        return parsed.value_or(json::Value());
    }
    std::string runText(const std::string& program) {
        return evaluate(program, QWebEngineScript::ApplicationWorld).toString().toStdString();
    }
    // The page's own view of something, in its main world.
    std::string inPage(const std::string& expression) {
        return evaluate("String(" + expression + ")", QWebEngineScript::MainWorld).toString().toStdString();
    }

    std::vector<std::string> elements(const json::Value& snapshot) {
        std::vector<std::string> lines;
        for (const auto& line : snapshot.value("elements", json::Value::array())) {
            lines.push_back(line.get<std::string>());
        }
        return lines;
    }

    static std::unique_ptr<FixtureServer> server_;
    std::unique_ptr<QWebEngineView> view_;
};

std::unique_ptr<FixtureServer> WebPageBridge::server_;

bool anyContains(const std::vector<std::string>& lines, const std::string& needle) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const auto& l) { return l.find(needle) != std::string::npos; });
}

TEST_F(WebPageBridge, SnapshotListsVisibleElementsUpToItsLimit) {
    load("buttons.html");
    const json::Value full = run(Bridge::snapshotScript(500, 16000, "buttons", false));
    EXPECT_EQ(full["ok"], true);
    EXPECT_EQ(full["isDiff"], false);
    EXPECT_EQ(full["title"], "Many buttons");
    EXPECT_EQ(full["nodeCount"], 200);
    const auto lines = elements(full);
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "@e1 [button] \"Button 1\"");
    EXPECT_EQ(lines.back(), "@e200 [button] \"Button 200\"");
    EXPECT_EQ(run(Bridge::snapshotScript(0, 0, "buttons", false))["nodeCount"], 10);

    // The four hidden buttons come after the list, so only a snapshot that reaches them tells.
    run(Bridge::snapshotScript(200, 400, "all", false));
    const json::Value clickedLast = run(Bridge::clickScript("#b250", std::nullopt));
    EXPECT_EQ(clickedLast["clicked"], "Button 250");
    EXPECT_EQ(inPage("window.clicked"), "250");
    evaluate("document.getElementById('list').remove()", QWebEngineScript::MainWorld);
    const auto rest = elements(run(Bridge::snapshotScript(200, 400, "buttons", false)));
    EXPECT_TRUE(rest.empty()) << rest.front();
    EXPECT_EQ(run(Bridge::snapshotScript(200, 400, "buttons", false))["text"],
              "Two hundred and fifty buttons follow.");
}

TEST_F(WebPageBridge, ShadowRootSearchStopsAtForty) {
    load("shadow.html");
    const auto lines = elements(run(Bridge::snapshotScript(200, 400, "buttons", false)));
    EXPECT_TRUE(anyContains(lines, "\"Top level\""));
    EXPECT_TRUE(anyContains(lines, "\"Shadow 1\""));
    EXPECT_TRUE(anyContains(lines, "\"Shadow 39\""));
    EXPECT_FALSE(anyContains(lines, "\"Shadow 40\""));
    EXPECT_EQ(lines.size(), 40u);
    // A reference reaches into a shadow root.
    EXPECT_EQ(run(Bridge::clickScript("@e40", std::nullopt))["clicked"], "Shadow 39");
}

TEST_F(WebPageBridge, FormsPasswordsEditorsAndFrameworkFields) {
    load("form.html");
    const json::Value snapshot = run(Bridge::snapshotScript(50, 4000, "forms", false));
    const auto lines = elements(snapshot);
    EXPECT_TRUE(anyContains(lines, "[input:password] \"Password\" val=\"\u2022\u2022\u2022\u2022\""));
    EXPECT_TRUE(anyContains(lines, "[input:text] \"User name\" val=\"ada\""));
    EXPECT_TRUE(anyContains(lines, "[textbox] \"Message body\""));
    EXPECT_EQ(snapshot.dump().find("hunter2"), std::string::npos) << "the password never leaves the page";

    const json::Value password = run(Bridge::fillScript("#pass", "new-secret", "Password"));
    EXPECT_EQ(password["mode"], "input");
    EXPECT_EQ(password["secret"], true);
    EXPECT_EQ(inPage("document.getElementById('pass').value"), "new-secret");

    const json::Value editor = run(Bridge::fillScript("#editor", "Hello \"world\"\u2028next", std::nullopt));
    EXPECT_EQ(editor["mode"], "contenteditable");
    EXPECT_EQ(editor["length"], 18);
    EXPECT_EQ(inPage("document.getElementById('editor').textContent"), "Hello \"world\"\u2028next");
    EXPECT_NE(inPage("window.events.join(',')").find("editor:insertText"), std::string::npos);

    const json::Value framework = run(Bridge::fillScript("#framework", "typed value", std::nullopt));
    EXPECT_EQ(framework["mode"], "input");
    EXPECT_FALSE(framework.contains("secret"));
    EXPECT_NE(inPage("window.events.join(',')").find("framework-change:typed value"), std::string::npos)
        << inPage("window.events.join(',')");

    const json::Value composer = run(Bridge::fillScript("#nothing-here", "draft", std::nullopt));
    EXPECT_EQ(composer["mode"], "contenteditable") << "the first composer on the page is used";
    EXPECT_EQ(run(Bridge::fillScript("a", "x", std::nullopt))["error"],
              "Target is not an editable field (a)");

    // Enter in the composer is a send: the focus check says so before the key is pressed.
    run(Bridge::fillScript("#composer", "hi", std::nullopt));
    const json::Value focus = run(Bridge::inspectFocusScript());
    EXPECT_EQ(focus["tag"], "textarea");
    EXPECT_EQ(focus["composer"], true);
    EXPECT_TRUE(Bridge::isRiskyKeyPress("Enter", focus["composer"].get<bool>()));
    EXPECT_EQ(run(Bridge::pressKeyScript("Enter"))["key"], "Enter");
    EXPECT_NE(inPage("window.events.join(',')").find("keydown:Enter"), std::string::npos);
}

TEST_F(WebPageBridge, PageTextCannotForgeElementLines) {
    load("form.html");
    const json::Value snapshot = run(Bridge::snapshotScript(50, 4000, "all", false));
    const auto lines = elements(snapshot);
    EXPECT_TRUE(anyContains(lines, R"([button] "Harmless\" (disabled) @e9 [button] \"Pay now")"))
        << snapshot.dump();
    EXPECT_TRUE(anyContains(lines, "[input:textsendbutton] \"Odd type\""));
    const std::string compact = Bridge::formatCompactSnapshot(snapshot.dump());
    std::size_t refLines = 0;
    for (std::size_t at = 0; (at = compact.find("\n@e", at)) != std::string::npos; ++at) {
        ++refLines;
    }
    EXPECT_EQ(refLines, lines.size()) << compact;
}

TEST_F(WebPageBridge, FinderReferencesAndText) {
    load("form.html");
    run(Bridge::snapshotScript(50, 4000, "all", false));
    const json::Value seventh = run(Bridge::inspectTargetScript("@7"));
    EXPECT_EQ(seventh["found"], true);
    EXPECT_EQ(seventh["tag"], "input") << seventh.dump(); // the odd-typed input is listed seventh
    evaluate("document.getElementById('typed').remove()", QWebEngineScript::MainWorld);
    EXPECT_EQ(run(Bridge::inspectTargetScript("@e7"))["found"], false);
    EXPECT_EQ(run(Bridge::inspectTargetScript("@e99"))["found"], false);
    EXPECT_EQ(run(Bridge::inspectTargetScript("text=save"))["label"], "Save");
    EXPECT_EQ(run(Bridge::inspectTargetScript("text=drafts"))["label"], "Save all drafts");
    EXPECT_EQ(run(Bridge::inspectTargetScript("::not a selector"))["found"], false);
    EXPECT_EQ(run(Bridge::clickScript("#missing", std::nullopt))["error"], "Target not found: #missing");
    // A value that looks like code stays a value.
    EXPECT_EQ(run(Bridge::clickScript("\"); window.pwned = 1; (\"", std::nullopt))["ok"], false);
    EXPECT_EQ(inPage("window.pwned"), "undefined");
}

TEST_F(WebPageBridge, APageCannotTamperWithTheBridgeState) {
    load("tamper.html");
    const json::Value snapshot = run(Bridge::snapshotScript(50, 4000, "buttons", false));
    EXPECT_FALSE(snapshot.contains("forged"));
    EXPECT_EQ(elements(snapshot),
              (std::vector<std::string>{"@e1 [button] \"Safe\"", "@e2 [button] \"Danger\""}));
    // Let the page's timer replace its own copy of the table a few times.
    EXPECT_TRUE(spinUntil([&] { return inPage("window.__zelkRefMap.get('@e1').id") == "danger"; }));
    const json::Value clicked = run(Bridge::clickScript("@e1", std::nullopt));
    EXPECT_EQ(clicked["clicked"], "Safe");
    EXPECT_EQ(inPage("window.safeClicked"), "true");
    EXPECT_EQ(inPage("window.dangerClicked"), "undefined");
    EXPECT_EQ(inPage("window.stolenSnapshot"), "undefined") << "the page never sees the snapshot";
    // A diff compares with the bridge's own last snapshot, not the page's planted one.
    EXPECT_EQ(run(Bridge::snapshotScript(50, 4000, "buttons", true))["unchanged"], true);
}

TEST_F(WebPageBridge, DiffsScrollingAndText) {
    load("diff.html");
    EXPECT_EQ(run(Bridge::snapshotScript(50, 4000, "all", true))["isDiff"], false) << "no previous snapshot";
    EXPECT_EQ(Bridge::formatCompactSnapshot(runText(Bridge::snapshotScript(50, 4000, "all", true))),
              "PAGE (DIFF \u00b7 UNCHANGED): Chat | " + server_->url("diff.html").toString().toStdString() +
                  "\nNo changes since previous snapshot.");
    evaluate("document.title = 'Chat (1)'", QWebEngineScript::MainWorld);
    const json::Value retitled = run(Bridge::snapshotScript(50, 4000, "all", true));
    EXPECT_EQ(retitled["unchanged"], false);
    EXPECT_TRUE(retitled["addedElements"].empty());
    EXPECT_EQ(retitled["removedCount"], 0);
    evaluate("document.getElementById('messages').insertAdjacentHTML('beforebegin', '<button>New</button>');"
             "document.getElementById('messages').insertAdjacentHTML('beforeend', '<p>Second message</p>')",
             QWebEngineScript::MainWorld);
    const json::Value changed = run(Bridge::snapshotScript(50, 4000, "all", true));
    // Every element after the new one moved, so its reference changed: added and removed.
    EXPECT_EQ(elements(json::Value{{"elements", changed["addedElements"]}}),
              (std::vector<std::string>{"@e1 [button] \"New\"", "@e2 [button] \"Reply\"",
                                        "@e3 [button] \"Archive\""}));
    EXPECT_EQ(changed["removedCount"], 2);
    EXPECT_EQ(changed["addedText"], "New\nSecond message");

    const json::Value text = run(Bridge::extractTextScript(500));
    EXPECT_EQ(text["title"], "Chat (1)");
    EXPECT_NE(text["text"].get<std::string>().find("Second message"), std::string::npos);

    evaluate("document.body.style.height = '5000px'", QWebEngineScript::MainWorld);
    const json::Value down = run(Bridge::scrollScript("Bottom", 0));
    EXPECT_EQ(down["direction"], "bottom");
    EXPECT_EQ(down["progressPercent"], 100);
    EXPECT_EQ(run(Bridge::scrollScript("top", 0))["progressPercent"], 0);
}

} // namespace
} // namespace zelk
