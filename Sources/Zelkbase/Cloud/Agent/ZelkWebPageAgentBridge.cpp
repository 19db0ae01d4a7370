#include "Zelkbase/Cloud/Agent/ZelkWebPageAgentBridge.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentSupport.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk::ZelkWebPageAgentBridge {
namespace {

using agent_support::stringMember;

constexpr std::array<std::string_view, 6> sendMarkers = {"data-testid=\"send\"", "data-icon=\"send\"",
                                                         "aria-label=\"send\"",  "aria-label=\"gönder\"",
                                                         "send-button",          "message-send"};

// The built-in words plus the actions that publish or submit on the user's behalf.
constexpr std::array<std::string_view, 31> riskyButtonPatterns = {
    "send",    "gönder",   "gonder",  "reply",    "yanıtla",         "pay",           "öde",
    "ode",     "checkout", "buy",     "satın al", "satin al",        "purchase",      "order",
    "sipariş", "delete",   "sil",     "remove",   "kaldır",          "kaldir",        "block",
    "engelle", "report",   "şikayet", "transfer", "confirm payment", "onayla ve öde", "submit",
    "post",    "publish",  "share"};

// The code of the program `name` (its file is `name` with ".js"), read once: the resource folder
// does not change while a program runs.
std::string scriptFile(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> cache;
    const std::lock_guard lock(mutex);
    if (const auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    auto text = platform::readFile(scriptsDirectory() / (std::string(name) + ".js"));
    if (!text) {
        // A program that says what is missing instead of one that fails to parse.
        return "return JSON.stringify({ ok: false, error: " +
               jsonStringLiteral("page script missing: " + text.error().message) + " });";
    }
    return cache.emplace(std::string(name), std::move(*text)).first->second;
}

std::string program(std::string_view constants, bool withCommonHelpers, std::string_view body) {
    std::string text = "(() => {\n";
    text += constants;
    if (withCommonHelpers) {
        text += scriptFile("common");
    }
    text += scriptFile(body);
    text += "\n})()";
    return text;
}

std::string constant(std::string_view name, std::string_view literal) {
    return fmt::format("const {} = {};\n", name, literal);
}

std::string lowerTrimmed(std::string_view text) {
    return unicode::trimWhitespaceAndNewlines(unicode::lowercased(text));
}

bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        out.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    out.append(text);
    return out;
}

// Lower-casing without a locale turns "İ" into "i" plus a combining dot and "I" into "i", never
// "ı": labels that a page's style upper-cases ("SİL", "YANITLA") would miss their Turkish words.
// Folding both dotted and dotless i to a plain "i", in the text and in the words alike, matches
// them whichever capital the page wrote.
std::string riskFolded(std::string_view text) {
    return replacingAll(replacingAll(lowerTrimmed(text), "i\u0307", "i"), "\u0131", "i");
}

std::vector<std::string> stringList(const json::Value& object, std::string_view key) {
    std::vector<std::string> list;
    const auto found = object.find(key);
    if (found != object.end() && found->is_array()) {
        for (const auto& element : *found) {
            if (const auto* text = element.get_ptr<const std::string*>()) {
                list.push_back(*text);
            }
        }
    }
    return list;
}

bool boolMember(const json::Value& object, std::string_view key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::optional<long long> integerMember(const json::Value& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) {
        return std::nullopt;
    }
    const double value = found->get<double>();
    if (!(value >= -9e15 && value <= 9e15)) {
        return std::nullopt;
    }
    return static_cast<long long>(value);
}

} // namespace

std::filesystem::path scriptsDirectory() {
    return platform::resourcesDirectory() / "AgentPageScripts";
}

std::string jsonStringLiteral(std::string_view text) {
    json::Value list = json::Value::array();
    list.push_back(std::string(text));
    std::string written;
    try {
        written = json::write(list, json::Style::compactOrdered, json::InvalidUtf8::replace);
    } catch (const std::exception&) {
        return "\"\"";
    }
    if (written.size() < 4) {
        return "\"\"";
    }
    std::string literal = written.substr(1, written.size() - 2);
    // JSON allows the two separators raw; older JavaScript ends a line at them.
    for (const auto& [raw, escaped] : {std::pair<std::string_view, std::string_view>{"\u2028", "\\u2028"},
                                       std::pair<std::string_view, std::string_view>{"\u2029", "\\u2029"}}) {
        for (auto at = literal.find(raw); at != std::string::npos;
             at = literal.find(raw, at + escaped.size())) {
            literal.replace(at, raw.size(), escaped);
        }
    }
    return literal;
}

bool isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                   std::optional<std::string_view> resolvedElementText) {
    const std::string joined =
        riskFolded(fmt::format("{} {} {}", target, label.value_or(""), resolvedElementText.value_or("")));
    if (joined.empty()) {
        return false;
    }
    if (std::any_of(sendMarkers.begin(), sendMarkers.end(),
                    [&](std::string_view m) { return contains(joined, m); })) {
        return true;
    }
    const std::string_view text = joined;
    return std::any_of(riskyButtonPatterns.begin(), riskyButtonPatterns.end(), [&](std::string_view p) {
        const std::string word = riskFolded(p);
        return text == word || contains(text, " " + word + " ") || text.starts_with(word + " ") ||
               text.ends_with(" " + word) || contains(text, "=" + word) || contains(text, "\"" + word + "\"");
    });
}

bool isRiskyKeyPress(std::string_view key, bool focusIsComposer) {
    const std::string name = lowerTrimmed(key);
    return focusIsComposer && (name == "enter" || name == "return" || name == "numpadenter");
}

std::string snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff) {
    const std::string constants = constant("MAX_NODES", std::to_string(std::clamp(maxNodes, 10, 200))) +
                                  constant("MAX_TEXT", std::to_string(std::clamp(maxTextChars, 400, 16000))) +
                                  constant("MODE", jsonStringLiteral(mode)) +
                                  constant("DIFF", diff ? "true" : "false");
    return program(constants, true, "snapshot");
}

std::string extractTextScript(int maxChars) {
    return program(constant("MAX", std::to_string(std::clamp(maxChars, 500, 20000))), true, "extract-text");
}

std::string inspectTargetScript(std::string_view target) {
    return program(constant("TARGET", jsonStringLiteral(target)), true, "inspect");
}

std::string inspectFocusScript() {
    return program("", true, "inspect-focus");
}

std::string clickScript(std::string_view target, std::optional<std::string_view> label) {
    return program(constant("TARGET", jsonStringLiteral(target)) +
                       constant("BADGE", jsonStringLiteral(label.value_or(""))),
                   true, "click");
}

std::string fillScript(std::string_view target, std::string_view value,
                       std::optional<std::string_view> label) {
    return program(constant("TARGET", jsonStringLiteral(target)) +
                       constant("VALUE", jsonStringLiteral(value)) +
                       constant("BADGE", jsonStringLiteral(label.value_or("Draft"))),
                   true, "fill");
}

std::string pressKeyScript(std::string_view key) {
    return program(constant("KEY", jsonStringLiteral(key)), false, "press-key");
}

std::string scrollScript(std::string_view direction, int amount) {
    return program(constant("DIR", jsonStringLiteral(unicode::lowercased(direction))) +
                       constant("PX", std::to_string(std::clamp(amount, 80, 3000))),
                   false, "scroll");
}

std::string formatCompactSnapshot(std::string_view text) {
    const auto parsed = parseOutsideJson(text);
    if (!parsed || !parsed->is_object()) {
        return std::string(text);
    }
    const json::Value& object = *parsed;
    const std::string* titleText = stringMember(object, "title");
    const std::string title = titleText != nullptr && !titleText->empty() ? *titleText : "(untitled)";
    const std::string* urlText = stringMember(object, "url");
    const std::string url = urlText != nullptr ? *urlText : "";
    const bool isDiff = boolMember(object, "isDiff");
    if (isDiff && boolMember(object, "unchanged")) {
        return "PAGE (DIFF \u00b7 UNCHANGED): " + title + " | " + url +
               "\nNo changes since previous snapshot.";
    }
    std::vector<std::string> lines;
    if (isDiff) {
        const auto added = stringList(object, "addedElements");
        const long long total =
            integerMember(object, "nodeCount").value_or(static_cast<long long>(added.size()));
        const long long removed = integerMember(object, "removedCount").value_or(0);
        lines.push_back(fmt::format("PAGE (DIFF): {} | {} [total refs: {}, +{}/-{}]", title, url, total,
                                    added.size(), removed));
        if (!added.empty()) {
            lines.push_back(fmt::format("NEW REFS ({}):", added.size()));
            lines.insert(lines.end(), added.begin(), added.end());
        }
        const std::string* addedText = stringMember(object, "addedText");
        if (addedText != nullptr && !addedText->empty()) {
            lines.push_back("NEW CONTENT:");
            lines.push_back(*addedText);
        }
    } else {
        lines.push_back("PAGE: " + title + " | " + url);
        const auto elements = stringList(object, "elements");
        if (!elements.empty()) {
            lines.push_back(fmt::format("REFS ({}):", elements.size()));
            lines.insert(lines.end(), elements.begin(), elements.end());
        }
        const std::string* pageText = stringMember(object, "text");
        if (pageText != nullptr && !pageText->empty()) {
            lines.push_back("CONTENT:");
            lines.push_back(*pageText);
        }
    }
    return fmt::format("{}", fmt::join(lines, "\n"));
}

} // namespace zelk::ZelkWebPageAgentBridge
