#include <gtest/gtest.h>

#include "Zelkbase/Cloud/Agent/ZelkWebPageAgentBridge.hpp"

namespace zelk {
namespace {

namespace Bridge = ZelkWebPageAgentBridge;

bool containsText(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

TEST(ZelkWebPageAgentBridge, JsonStringLiteralTable) {
    const std::pair<std::string, std::string> rows[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"two\nlines\r\t", R"("two\nlines\r\t")"},
        {"a/b", R"("a\/b")"},
        {"</script>", R"("<\/script>")"},
        {"sep\u2028par\u2029end", R"("sep\u2028par\u2029end")"},
        {"ünicode ✓", "\"ünicode ✓\""},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"bad \xff byte", "\"bad \uFFFD byte\""},
    };
    for (const auto& [text, literal] : rows) {
        EXPECT_EQ(Bridge::jsonStringLiteral(text), literal);
    }
}

TEST(ZelkWebPageAgentBridge, RiskyActionsTable) {
    struct Row {
        std::string target;
        std::optional<std::string> label;
        std::optional<std::string> resolved;
        bool risky;
    };
    const Row rows[] = {
        {"@e4", "Send message", std::nullopt, true},
        {"@e4", "sender", std::nullopt, false},
        {"@e4", "payments", std::nullopt, false},
        {"@e4", "repay", std::nullopt, false},
        {"@e4", "undelete", std::nullopt, false},
        {"@e4", "payload", std::nullopt, false},
        {"@e4", "Pay now", std::nullopt, true},
        {"button[aria-label=delete]", std::nullopt, std::nullopt, true},
        {"@e1", std::nullopt, "<button aria-label=\"Delete\">", true},
        {"text=Satın al", std::nullopt, std::nullopt, true},
        {"@e2", "Onayla ve öde", std::nullopt, true},
        {"#x", std::nullopt, "div data-testid=\"send\"", true},
        {"#x", "", "  ", false},
        {"", std::nullopt, std::nullopt, false},
        {"SEND", std::nullopt, std::nullopt, true},
        {"@e3", "Submit", std::nullopt, true},
        {"@e3", "Post reply", std::nullopt, true},
        {"@e3", "Publish", std::nullopt, true},
        {"@e3", "Share with team", std::nullopt, true},
        {"@e3", "Purchase", std::nullopt, true},
        {"@e3", "Posters", std::nullopt, false},
        {"@e3", "Shared files", std::nullopt, false},
        {"@e3", "Open settings", std::nullopt, false},
        // Upper-cased Turkish labels: dotted and dotless capitals match their words both ways.
        {"@e5", "SİL", std::nullopt, true},
        {"@e5", "YANITLA", std::nullopt, true},
        {"@e5", "SİPARİŞ VER", std::nullopt, true},
        {"@e5", "ŞİKAYET ET", std::nullopt, true},
        {"@e5", "yanıtla", std::nullopt, true},
        {"@e5", "SİLİNDİ", std::nullopt, false},
        {"@e5", "BİLGİ", std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target + " | " + row.label.value_or("-") + " | " + row.resolved.value_or("-"));
        EXPECT_EQ(Bridge::isRiskyAction(row.target, row.label, row.resolved), row.risky);
    }
    EXPECT_TRUE(Bridge::isRiskyKeyPress("Enter", true));
    EXPECT_TRUE(Bridge::isRiskyKeyPress(" return ", true));
    EXPECT_FALSE(Bridge::isRiskyKeyPress("Enter", false));
    EXPECT_FALSE(Bridge::isRiskyKeyPress("Tab", true));
}

TEST(ZelkWebPageAgentBridge, ProgramsClampTheirNumbersAndQuoteTheirTexts) {
    const struct {
        std::string program;
        std::string constant;
    } rows[] = {
        {Bridge::snapshotScript(0, 100, "all", false), "const MAX_NODES = 10;"},
        {Bridge::snapshotScript(500, 100, "all", false), "const MAX_NODES = 200;"},
        {Bridge::snapshotScript(50, 100, "all", false), "const MAX_TEXT = 400;"},
        {Bridge::snapshotScript(50, 99999, "Forms", true), "const MAX_TEXT = 16000;"},
        {Bridge::snapshotScript(50, 99999, "Forms", true), "const MODE = \"Forms\";"},
        {Bridge::snapshotScript(50, 99999, "Forms", true), "const DIFF = true;"},
        {Bridge::extractTextScript(50000), "const MAX = 20000;"},
        {Bridge::extractTextScript(10), "const MAX = 500;"},
        {Bridge::scrollScript("UP", 10), "const PX = 80;"},
        {Bridge::scrollScript("UP", 10), "const DIR = \"up\";"},
        {Bridge::scrollScript("down", 5000), "const PX = 3000;"},
        {Bridge::clickScript("@e1", std::nullopt), "const BADGE = \"\";"},
        {Bridge::fillScript("@e1", "v", std::nullopt), "const BADGE = \"Draft\";"},
        {Bridge::clickScript("\"); alert(1); (\"", std::nullopt), R"(const TARGET = "\"); alert(1); (\"";)"},
        {Bridge::fillScript("#a", "x\u2028y", "L"), R"(const VALUE = "x\u2028y";)"},
        {Bridge::pressKeyScript("Enter"), "const KEY = \"Enter\";"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(containsText(row.program, row.constant)) << row.constant;
        EXPECT_TRUE(row.program.starts_with("(() => {\n")) << row.constant;
        EXPECT_TRUE(row.program.ends_with("})()")) << row.constant;
        EXPECT_FALSE(containsText(row.program, "page script missing")) << row.program;
    }
}

TEST(ZelkWebPageAgentBridge, CompactSnapshotTable) {
    const std::pair<std::string, std::string> rows[] = {
        {"not json", "not json"},
        {"[1,2]", "[1,2]"},
        {R"({"ok":true,"isDiff":false,"title":"Inbox","url":"https://m.example/","nodeCount":2,)"
         R"("elements":["@e1 [button] \"Send\"","@e2 [textbox]"],"text":"Hello\nWorld"})",
         "PAGE: Inbox | https://m.example/\nREFS (2):\n@e1 [button] \"Send\"\n@e2 "
         "[textbox]\nCONTENT:\nHello\nWorld"},
        {R"({"title":"","elements":[],"text":""})", "PAGE: (untitled) | "},
        {R"({"isDiff":true,"unchanged":true,"title":"T","url":"u"})",
         "PAGE (DIFF \u00b7 UNCHANGED): T | u\nNo changes since previous snapshot."},
        {R"({"isDiff":true,"unchanged":false,"title":"New title","url":"u","nodeCount":3,"addedElements":[],)"
         R"("removedCount":0,"addedText":""})",
         "PAGE (DIFF): New title | u [total refs: 3, +0/-0]"},
        {R"({"isDiff":true,"title":"T","url":"u","addedElements":["@e3 [a] \"x\""],"addedText":"new line"})",
         "PAGE (DIFF): T | u [total refs: 1, +1/-0]\nNEW REFS (1):\n@e3 [a] \"x\"\nNEW CONTENT:\nnew line"},
        {R"({"isDiff":true,"title":5,"url":null,"nodeCount":"7","addedElements":"x","removedCount":2})",
         "PAGE (DIFF): (untitled) |  [total refs: 0, +0/-2]"},
    };
    for (const auto& [input, expected] : rows) {
        EXPECT_EQ(Bridge::formatCompactSnapshot(input), expected);
    }
}

} // namespace
} // namespace zelk
