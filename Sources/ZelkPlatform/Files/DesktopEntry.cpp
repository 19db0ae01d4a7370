#include "ZelkPlatform/Files/DesktopEntry.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unordered_set>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

// Far above any real entry (translations included); a larger file is not an entry.
constexpr std::size_t kMaxEntryBytes = 4 * 1024 * 1024;

std::string_view trimAscii(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string unescapeValue(std::string_view raw) {
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value.push_back(raw[i]);
            continue;
        }
        switch (raw[++i]) {
        case 's': value.push_back(' '); break;
        case 'n': value.push_back('\n'); break;
        case 't': value.push_back('\t'); break;
        case 'r': value.push_back('\r'); break;
        case '\\': value.push_back('\\'); break;
        default:
            // Not a value escape: kept whole, so the Exec quoting rules can still read it.
            value.push_back('\\');
            value.push_back(raw[i]);
        }
    }
    return value;
}

// The keys a locale's translation may sit under, best first: "de_DE@euro" gives de_DE@euro,
// de_DE, de@euro and de.
std::vector<std::string> localeVariants(std::string_view locale) {
    const auto at = locale.find('@');
    const std::string_view modifier = at == std::string_view::npos ? std::string_view() : locale.substr(at + 1);
    const std::string_view langCountry = locale.substr(0, at);
    const auto underscore = langCountry.find('_');
    const std::string lang(langCountry.substr(0, underscore));
    const std::string_view country =
        underscore == std::string_view::npos ? std::string_view() : langCountry.substr(underscore + 1);
    std::vector<std::string> variants;
    if (lang.empty()) {
        return variants;
    }
    if (!country.empty() && !modifier.empty()) {
        variants.push_back(lang + "_" + std::string(country) + "@" + std::string(modifier));
    }
    if (!country.empty()) {
        variants.push_back(lang + "_" + std::string(country));
    }
    if (!modifier.empty()) {
        variants.push_back(lang + "@" + std::string(modifier));
    }
    variants.push_back(lang);
    return variants;
}

struct Token {
    std::string text;
    bool quoted = false;
};

std::expected<std::vector<Token>, std::string> splitExec(std::string_view exec) {
    std::vector<Token> tokens;
    std::optional<Token> current;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (current) {
                tokens.push_back(std::move(*current));
                current.reset();
            }
            continue;
        }
        if (!current) {
            current = Token{};
        }
        if (c != '"') {
            // The shell's special characters have to be quoted in Exec: taken literally they
            // would run something other than what a desktop that follows the rules runs.
            if (std::string_view("'\\><~|&;$*?#`()").find(c) != std::string_view::npos) {
                return std::unexpected("Exec has the reserved character " + std::string(1, c) +
                                       " outside quotes");
            }
            current->text.push_back(c);
            continue;
        }
        current->quoted = true;
        for (++i;; ++i) {
            if (i >= exec.size()) {
                return std::unexpected(std::string("Exec has an unclosed quote"));
            }
            if (exec[i] == '"') {
                break;
            }
            if (exec[i] == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                ++i;
            }
            current->text.push_back(exec[i]);
        }
    }
    if (current) {
        tokens.push_back(std::move(*current));
    }
    return tokens;
}

struct Expansion {
    const DesktopEntry& entry;
    std::string location;
};

// Expands the field codes inside one unquoted argument; nullopt drops the argument.
std::expected<std::optional<std::string>, std::string> expandToken(const std::string& token, const Expansion& ctx) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out.push_back(token[i]);
            continue;
        }
        if (i + 1 == token.size()) {
            return std::unexpected(std::string("Exec ends in a lone %"));
        }
        const char code = token[++i];
        switch (code) {
        case '%': out.push_back('%'); break;
        case 'c': out += ctx.entry.localizedValue("Name").value_or(""); break;
        case 'k': out += ctx.location; break;
        case 'i': out += ctx.entry.value("Icon").value_or(""); break;
        case 'f': case 'F': case 'u': case 'U': // no file given
        case 'd': case 'D': case 'n': case 'N': case 'v': case 'm': // deprecated
            break;
        default:
            return std::unexpected("Exec has an unknown field code %" + std::string(1, code));
        }
    }
    // An argument that was only removed codes is gone, not an empty argument.
    if (out.empty()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{std::move(out)};
}

struct Walk {
    const fs::path& applicationsDir;
    std::unordered_set<std::string>& seenIDs;
    const DesktopEntry::FileVisitor& visit;
};

// False once the visitor asked to stop.
bool walkFolder(const Walk& walk, const fs::path& folder, int depth) {
    constexpr int maxDepth = 8;
    for (const fs::path& entry : visibleEntriesInNameOrder(folder)) {
        std::error_code ec;
        const auto status = fs::symlink_status(entry, ec);
        if (ec) {
            continue;
        }
        if (fs::is_directory(status)) {
            // Not following links keeps a link loop or a link to "/" from widening the walk.
            if (depth < maxDepth && !walkFolder(walk, entry, depth + 1)) {
                return false;
            }
            continue;
        }
        if (entry.extension() != ".desktop") {
            continue;
        }
        std::string id = desktopFileID(walk.applicationsDir, entry);
        if (walk.seenIDs.insert(id).second && !walk.visit(id, entry)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimAscii(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string key(trimAscii(line.substr(0, equals)));
        // The first occurrence of a key counts.
        entry.values_.try_emplace(key, unescapeValue(trimAscii(line.substr(equals + 1))));
    }
    if (!sawGroup) {
        return std::nullopt;
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& path) {
    // A pipe under a .desktop name would block the scan until someone writes to it, and a link to
    // a device such as /dev/zero never ends: only regular files are read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::string text;
    bool tooLarge = false;
    const auto read = readFileInChunks(path, [&](std::string_view piece) {
        tooLarge = text.size() + piece.size() > kMaxEntryBytes;
        if (!tooLarge) {
            text.append(piece);
        }
        return !tooLarge;
    });
    if (!read || tooLarge) {
        return std::nullopt;
    }
    return parse(text);
}

std::optional<std::string> DesktopEntry::value(std::string_view key) const {
    if (const auto it = values_.find(key); it != values_.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool DesktopEntry::boolValue(std::string_view key) const { return value(key) == "true"; }

std::vector<std::string> DesktopEntry::listValue(std::string_view key) const {
    std::vector<std::string> items;
    const auto text = value(key);
    if (!text) {
        return items;
    }
    std::string item;
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c == '\\' && i + 1 < text->size() && (*text)[i + 1] == ';') {
            item.push_back(';');
            ++i;
        } else if (c == ';') {
            items.push_back(std::move(item));
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    if (!item.empty()) {
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::string> DesktopEntry::localizedValue(std::string_view key,
                                                        const std::vector<std::string>& locales) const {
    for (const std::string& locale : locales) {
        for (const std::string& variant : localeVariants(locale)) {
            if (auto translated = value(std::string(key) + "[" + variant + "]")) {
                return translated;
            }
        }
    }
    return value(key);
}

std::optional<std::string> DesktopEntry::localizedValue(std::string_view key) const {
    return localizedValue(key, preferredMessageLocales());
}

bool DesktopEntry::isVisibleApplication() const {
    return value("Type") == "Application" && !boolValue("NoDisplay") && !boolValue("Hidden");
}

bool DesktopEntry::tryExecFound() const {
    const auto program = value("TryExec");
    if (!program || program->empty()) {
        return true;
    }
    if (program->front() == '/') {
        return isExecutableFile(*program);
    }
    return findOnPath(*program).has_value();
}

bool DesktopEntry::showsIn(const std::vector<std::string>& currentDesktops) const {
    const auto onlyShowIn = listValue("OnlyShowIn");
    const auto notShowIn = listValue("NotShowIn");
    const auto names = [](const std::vector<std::string>& list, const std::string& desktop) {
        return std::find(list.begin(), list.end(), desktop) != list.end();
    };
    for (const std::string& desktop : currentDesktops) {
        if (names(onlyShowIn, desktop)) {
            return true;
        }
        if (names(notShowIn, desktop)) {
            return false;
        }
    }
    return !value("OnlyShowIn").has_value();
}

bool DesktopEntry::isListedApplication(const std::vector<std::string>& currentDesktops) const {
    return isVisibleApplication() && showsIn(currentDesktops) && tryExecFound();
}

std::vector<fs::path> DesktopEntry::applicationDirectories() {
    std::vector<fs::path> folders{applicationSupportDirectory() / "applications"};
    for (const fs::path& dataDir : dataDirectories()) {
        folders.push_back(dataDir / "applications");
    }
    return folders;
}

void DesktopEntry::forEachFile(const std::vector<fs::path>& applicationDirs, const FileVisitor& visit) {
    std::unordered_set<std::string> seenIDs;
    for (const fs::path& folder : applicationDirs) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            continue;
        }
        if (!walkFolder(Walk{folder, seenIDs, visit}, folder, 0)) {
            return;
        }
    }
}

std::vector<std::string> DesktopEntry::currentDesktops() {
    std::vector<std::string> desktops;
    const char* raw = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view list = raw ? std::string_view(raw) : std::string_view();
    while (!list.empty()) {
        const auto colon = list.find(':');
        if (const auto name = list.substr(0, colon); !name.empty()) {
            desktops.emplace_back(name);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        list.remove_prefix(colon + 1);
    }
    return desktops;
}

std::expected<std::vector<std::string>, std::string>
DesktopEntry::commandLine(const std::filesystem::path& entryPath) const {
    const auto exec = value("Exec");
    if (!exec || exec->empty()) {
        return std::unexpected(std::string("the entry has no Exec line"));
    }
    auto tokens = splitExec(*exec);
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    const Expansion ctx{*this, entryPath.string()};
    std::vector<std::string> argv;
    for (const Token& token : *tokens) {
        if (token.quoted) {
            argv.push_back(token.text);
            continue;
        }
        if (token.text == "%i") {
            if (const auto icon = value("Icon"); icon && !icon->empty()) {
                argv.push_back("--icon");
                argv.push_back(*icon);
            }
            continue;
        }
        auto expanded = expandToken(token.text, ctx);
        if (!expanded) {
            return std::unexpected(expanded.error());
        }
        if (*expanded) {
            argv.push_back(std::move(**expanded));
        }
    }
    if (argv.empty() || argv.front().empty()) {
        return std::unexpected(std::string("Exec names no program"));
    }
    // A program is a full path or a name looked up on PATH; "./prog" would run whatever the
    // launcher's own working folder holds.
    if (argv.front().front() != '/' && argv.front().find('/') != std::string::npos) {
        return std::unexpected("Exec names its program " + argv.front() +
                               " by a relative path; a full path or a bare name is needed");
    }
    return argv;
}

std::string desktopFileID(const std::filesystem::path& applicationsDir, const std::filesystem::path& entryPath) {
    std::string id = entryPath.lexically_relative(applicationsDir).generic_string();
    for (char& c : id) {
        if (c == '/') {
            c = '-';
        }
    }
    constexpr std::string_view suffix = ".desktop";
    if (id.ends_with(suffix)) {
        id.erase(id.size() - suffix.size());
    }
    return id;
}

} // namespace zelk::platform
