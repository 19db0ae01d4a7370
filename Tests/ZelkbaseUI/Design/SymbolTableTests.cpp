#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolTable.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "Support/TestPaths.hpp"

namespace zelk::ui {
namespace {

namespace fs = std::filesystem;

// The string literals of one line of C++ or QML, escapes kept as written.
std::vector<std::string> literals(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = line.find('"', i)) != std::string::npos) {
        std::string text;
        std::size_t j = i + 1;
        for (; j < line.size() && line[j] != '"'; ++j) {
            if (line[j] == '\\' && j + 1 < line.size()) {
                text += line[j++];
            }
            text += line[j];
        }
        out.push_back(text);
        i = j + 1;
    }
    return out;
}

bool isWord(std::string_view part, bool digitsAllowed) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (digitsAllowed && c >= '0' && c <= '9');
    });
}

// A dotted lower-case name such as "arrow.down.circle.fill": the shape of a symbol name. Reverse
// domain names, file names and animation key paths share the shape and are left out.
bool looksLikeSymbolName(const std::string& text) {
    static const std::set<std::string> domains{"com", "org", "dev", "net", "io", "www", "api"};
    static const std::set<std::string> extensions{"json", "plist", "desktop", "png",    "svg",  "txt", "log",
                                                  "md",   "app",   "html",    "xml",    "zip",  "pdf", "jpg",
                                                  "csv",  "lzfse", "gz",      "sh",     "qml",  "cpp", "hpp",
                                                  "ini",  "conf",  "so",      "bundle", "theme"};
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, '.');) {
        parts.push_back(part);
    }
    if (parts.size() < 2 || text.back() == '.' || !isWord(parts.front(), false)) {
        return false;
    }
    if (!std::all_of(parts.begin() + 1, parts.end(), [](const auto& p) { return isWord(p, true); })) {
        return false;
    }
    // A shared library's run-time name ("libcurl.so.4") ends in its version.
    const auto so = std::find(parts.begin() + 1, parts.end(), "so");
    if (so != parts.end() && std::all_of(so + 1, parts.end(), [](const auto& p) {
            return std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
        })) {
        return false;
    }
    return !domains.contains(parts.front()) && !extensions.contains(parts.back()) && parts.front() != "transform";
}

// The comma-separated items of the outermost braces of a line ("{i, title, 0.06, \"circle\"}"), or
// nothing when the line holds no brace initializer.
std::vector<std::string> initializerItems(const std::string& line) {
    const auto open = line.find('{');
    const auto close = line.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return {};
    }
    std::vector<std::string> items(1);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = line[i];
        quoted = c == '"' && (i == 0 || line[i - 1] != '\\') ? !quoted : quoted;
        depth += quoted ? 0 : (c == '(' || c == '{' || c == '[') - (c == ')' || c == '}' || c == ']');
        if (c == ',' && depth == 0 && !quoted) {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    return items;
}

// The literal an initializer item is, when it is one literal and nothing else.
std::string soleLiteral(const std::string& item) {
    const auto found = literals(item);
    const auto first = item.find_first_not_of(" \t");
    const auto last = item.find_last_not_of(" \t");
    return found.size() == 1 && first != std::string::npos && item[first] == '"' && item[last] == '"' ? found[0] : "";
}

// The parts of a line that assign a symbol: from a key that names one (`symbol:`, `.symbolName =`,
// `systemImage:`, or `name:` on a ZelkSymbol's line) to the end of that statement.
std::string symbolAssignments(const std::string& line) {
    std::string out;
    const bool symbolItem = line.find("ZelkSymbol") != std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!std::isalpha(static_cast<unsigned char>(line[i])) ||
            (i > 0 && (std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '"'))) {
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && std::isalnum(static_cast<unsigned char>(line[j]))) {
            ++j;
        }
        const std::string key = line.substr(i, j - i);
        const bool names = key.starts_with("symbol") || key == "systemImage" || key == "iconName" ||
                           (symbolItem && key == "name");
        const auto sign = line.find_first_not_of(' ', j);
        if (!names || sign == std::string::npos || (line[sign] != ':' && line[sign] != '=') ||
            (sign + 1 < line.size() && line[sign + 1] == '=')) {
            continue;
        }
        const auto end = line.find(';', sign);
        out += line.substr(sign + 1, end == std::string::npos ? std::string::npos : end - sign - 1) + ' ';
        i = j;
    }
    return out;
}

// A function definition whose name speaks of a symbol ("std::string_view symbolName() const {").
bool opensSymbolFunction(const std::string& line) {
    const auto name = line.find("symbol");
    const auto paren = line.find('(', name == std::string::npos ? 0 : name);
    return name != std::string::npos && paren != std::string::npos && line.find(';') == std::string::npos &&
           !line.empty() && line.find_last_not_of(" \t") == line.rfind('{') && line.find('=') == std::string::npos &&
           line.compare(line.find_first_not_of(" \t"), 2, "//") != 0 && line.find("symbol") < paren &&
           line.find_first_of(" \t", name) > paren;
}

// Every symbol name in the project's sources (comments aside), with the file it is in. A dotted
// lower-case literal is one wherever it stands; a one-word literal ("circle", "globe") is one where
// it stands as a symbol: on a line that names a symbol (`symbol: done ? "checkmark" : "circle"`,
// `ZelkSymbol { name: "xmark" }`), inside a function named for symbols (a `symbolName()` switch), or
// at the place of a brace initializer where another initializer of the same file and length holds
// a dotted symbol name.
std::map<std::string, std::string> symbolNamesInSources() {
    std::map<std::string, std::string> found;
    const fs::path sources = fs::path(ZELK_TESTS_DIR).parent_path() / "Sources";
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".qml") ||
            entry.path().filename() == "ZelkSymbolTable.cpp") {
            continue;
        }
        const std::string file = entry.path().lexically_relative(sources).string();
        std::vector<std::string> lines;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find_first_not_of(" \t");
            lines.push_back(first != std::string::npos && line.compare(first, 2, "//") == 0 ? std::string() : line);
        }
        std::set<std::pair<std::size_t, std::size_t>> symbolPlaces; // (items, position)
        for (const auto& line : lines) {
            const auto items = initializerItems(line);
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (looksLikeSymbolName(soleLiteral(items[k]))) {
                    symbolPlaces.emplace(items.size(), k);
                }
            }
        }
        int functionDepth = 0;
        for (const auto& line : lines) {
            const bool opens = functionDepth == 0 && ext == ".cpp" && opensSymbolFunction(line);
            const bool inFunction = functionDepth > 0 || opens;
            if (inFunction) {
                functionDepth += int(std::count(line.begin(), line.end(), '{')) -
                                 int(std::count(line.begin(), line.end(), '}'));
            }
            for (const auto& text : literals(line)) {
                if (looksLikeSymbolName(text) || (inFunction && isWord(text, true))) {
                    found.emplace(text, file);
                }
            }
            for (const auto& text : literals(symbolAssignments(line))) {
                if (isWord(text, true)) {
                    found.emplace(text, file);
                }
            }
            const auto items = initializerItems(line);
            for (std::size_t k = 0; k < items.size(); ++k) {
                const std::string text = soleLiteral(items[k]);
                if (isWord(text, true) && symbolPlaces.contains({items.size(), k})) {
                    found.emplace(text, file);
                }
            }
        }
    }
    return found;
}

TEST(SymbolTable, EverySymbolNameInTheSourcesHasAnIcon) {
    const auto found = symbolNamesInSources();
    // The scan must see the launcher's tables, or it proves nothing.
    ASSERT_TRUE(found.contains("command.square.fill"));
    ASSERT_TRUE(found.contains("memorychip.fill"));
    // One-word names are read too, from each of the places they stand in.
    ASSERT_TRUE(found.contains("circle")) << "an initializer's symbol place";
    ASSERT_TRUE(found.contains("globe")) << "a QML symbol property";
    ASSERT_TRUE(found.contains("xmark")) << "a ZelkSymbol's name";
    ASSERT_TRUE(found.contains("timer")) << "a symbolName() switch";
    for (const auto& [symbol, file] : found) {
        EXPECT_TRUE(ZelkSymbolTable::contains(symbol)) << symbol << " (in " << file << ") has no icon";
    }
}

TEST(SymbolTable, EverySymbolTheLauncherModelsNameHasAnIcon) {
    // Single-word names ("timer", "globe") have no telling shape: read them from the models.
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto kind : zelkora::LaunchCategory::allCases()) {
        named.emplace_back(kind.symbolName(), "LaunchCategory");
    }
    for (const auto kind : zelkora::CalculationKind::allCases()) {
        named.emplace_back(kind.symbolName(), "CalculationKind");
    }
    for (const auto kind : zelkora::SystemCommandKind::allCases()) {
        named.emplace_back(kind.symbolName(), "SystemCommandKind");
    }
    for (const auto app : ZelkSuiteApp::allCases()) {
        named.emplace_back(app.symbolName(), "ZelkSuiteApp");
        std::string key(app.rawValue());
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        named.emplace_back(zelkora::AppIndexerService::quorraMeta(key).symbolName, "quorraMeta " + key);
    }
    for (const std::string key : {"zelkora", "velmora", "zelkravin", "no-such-product"}) {
        named.emplace_back(zelkora::AppIndexerService::quorraMeta(key).symbolName, "quorraMeta " + key);
    }
    for (const auto& action : zelkora::SuiteCommandCatalog::allActions()) {
        named.emplace_back(action.symbolName, "suite action " + action.id);
    }
    ASSERT_GT(named.size(), 100U);
    for (const auto& [symbol, source] : named) {
        EXPECT_TRUE(ZelkSymbolTable::contains(symbol)) << symbol << " (" << source << ") has no icon";
    }
}

TEST(SymbolTable, SortedUniqueAndUnknownNamesGetTheFallback) {
    const auto entries = ZelkSymbolTable::entries();
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_LT(entries[i - 1].symbol, entries[i].symbol) << "at " << entries[i].symbol;
    }
    EXPECT_EQ(ZelkSymbolTable::iconName("timer"), "alarm-symbolic");
    EXPECT_EQ(ZelkSymbolTable::iconName("command.square.fill"), "utilities-terminal-symbolic");
    EXPECT_EQ(ZelkSymbolTable::iconName("no.such.symbol"), ZelkSymbolTable::fallbackIconName);
    EXPECT_FALSE(ZelkSymbolTable::contains("no.such.symbol"));
    EXPECT_FALSE(ZelkSymbolTable::contains(""));
}

// Symbols shown side by side must not look alike, and none may show something else: the
// palette's "All" and "Suite" pills, and the settings' behaviour card (not a speaker).
TEST(SymbolTable, SymbolsSeenTogetherDrawDifferentPictures) {
    EXPECT_NE(ZelkSymbolTable::iconName("square.grid.2x2"), ZelkSymbolTable::iconName("sparkles.rectangle.stack.fill"));
    for (const std::string_view symbol : {"slider.horizontal.3", "sparkles.rectangle.stack.fill"}) {
        SCOPED_TRACE(symbol);
        const std::string_view icon = ZelkSymbolTable::iconName(symbol);
        EXPECT_EQ(icon.find("volume"), std::string_view::npos);
        EXPECT_EQ(icon.find("speaker"), std::string_view::npos);
        EXPECT_NE(icon, ZelkSymbolTable::fallbackIconName);
    }
}

TEST(SymbolTable, EveryIconIsInTheInstalledThemeAndRenders) {
    ZelkSymbolImageProvider provider; // sets the theme fallback
    std::set<std::string> icons{std::string(ZelkSymbolTable::fallbackIconName)};
    for (const auto& entry : ZelkSymbolTable::entries()) {
        // A symbol shown as the generic icon is a symbol without a picture.
        EXPECT_NE(entry.iconName, ZelkSymbolTable::fallbackIconName) << entry.symbol;
        if (ZelkSymbolTable::isDrawn(entry.iconName)) {
            // A drawn picture is in the resources and inks a fair part of its square in the colour asked.
            const QImage image = ZelkSymbolImageProvider::render(entry.symbol, QColor(10, 200, 30), 32);
            int inked = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    inked += c.alpha() > 200 && c.green() > 150 && c.red() < 60 ? 1 : 0;
                }
            }
            EXPECT_GT(inked, 32 * 32 / 12) << entry.symbol << " from " << entry.iconName;
            continue;
        }
        icons.emplace(entry.iconName);
    }
    for (const auto& icon : icons) {
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromStdString(icon))) << icon;
    }
    // A sheet of every symbol, for a person to look at.
    const auto entries = ZelkSymbolTable::entries();
    const int columns = 12;
    const int cell = 40;
    const int rows = int((entries.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QSize size;
        // Drawn in a dark tint, so the sheet shows every shape on its white ground.
        const QString id = QString::fromUtf8(entries[i].symbol.data(), qsizetype(entries[i].symbol.size())) +
                           QStringLiteral("/1c1c1e");
        const QImage image = provider.requestImage(id, &size, QSize(32, 32));
        ASSERT_FALSE(image.isNull()) << entries[i].symbol;
        EXPECT_EQ(size, QSize(32, 32));
        painter.drawImage(int(i % columns) * cell + 4, int(i / columns) * cell + 4, image);
    }
    painter.end();
    const fs::path dir = fs::path(ZELK_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    sheet.save(QString::fromStdString((dir / "symbols.png").string()));
    // An icon is drawn, not an empty square: some pixel of the first cell is dark.
    bool inked = false;
    for (int y = 4; y < 36 && !inked; ++y) {
        for (int x = 4; x < 36 && !inked; ++x) {
            inked = qGray(sheet.pixel(x, y)) < 160;
        }
    }
    EXPECT_TRUE(inked);
    // A name the table lacks still draws the generic icon, never an empty square.
    const QImage unknown = provider.requestImage(QStringLiteral("no.such.symbol"), nullptr, QSize(32, 32));
    ASSERT_EQ(unknown.size(), QSize(32, 32));
    bool drawn = false;
    for (int y = 0; y < unknown.height() && !drawn; ++y) {
        for (int x = 0; x < unknown.width() && !drawn; ++x) {
            drawn = qAlpha(unknown.pixel(x, y)) > 128;
        }
    }
    EXPECT_TRUE(drawn);
}

} // namespace
} // namespace zelk::ui
