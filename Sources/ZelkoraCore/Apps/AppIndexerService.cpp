#include "ZelkoraCore/Apps/AppIndexerService.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Files/DesktopEntry.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Search/StableMergeSort.hpp"

namespace zelkora::AppIndexerService {
namespace fs = std::filesystem;
namespace {

using zelk::platform::DesktopEntry;
using zelk::unicode::trimmedNonBlank;

struct ScanState {
    // Read once per scan: every entry is judged against the same locale and desktop.
    std::vector<std::string> messageLocales = zelk::platform::preferredMessageLocales();
    std::vector<std::string> currentDesktops = DesktopEntry::currentDesktops();
    std::unordered_set<std::string> seenPaths;
    std::unordered_set<std::string> seenBundleIDs;
    std::vector<IndexedApplication> output;
};

std::string standardized(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string lowerExtension(const fs::path& path) {
    const std::string extension = path.extension().string();
    return zelk::unicode::lowercased(extension.empty() ? extension : extension.substr(1));
}

bool isPackageExtension(const std::string& extension) {
    return extension == "app" || extension == "bundle" || extension == "framework" || extension == "plugin" ||
           extension == "sparsebundle";
}

std::optional<std::string> textValue(const std::optional<zelk::json::Value>& info, const char* key) {
    if (!info || !info->is_object()) {
        return std::nullopt;
    }
    const auto it = info->find(key);
    if (it == info->end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<IndexedApplication> inspectAppBundle(const fs::path& bundle) {
    const std::string fallbackName = bundle.stem().string();
    if (fallbackName.empty()) {
        return std::nullopt;
    }
    const auto info = zelk::platform::readBundleInfo(bundle);
    const std::string name = trimmedNonBlank(textValue(info, "CFBundleDisplayName"))
                                 .value_or(trimmedNonBlank(textValue(info, "CFBundleName")).value_or(fallbackName));
    const std::string bundleID = textValue(info, "CFBundleIdentifier").value_or("");
    std::string version = "1.0";
    if (auto shortVersion = trimmedNonBlank(textValue(info, "CFBundleShortVersionString"))) {
        version = *shortVersion;
    } else if (auto build = textValue(info, "CFBundleVersion")) {
        version = zelk::unicode::trimWhitespaceAndNewlines(*build);
    }
    return IndexedApplication(name, bundleID, standardized(bundle), version, isQuorraApp(name, bundleID));
}

void addUnlessTaken(ScanState& state, IndexedApplication app) {
    if (!app.bundleID.empty() && !state.seenBundleIDs.insert(zelk::unicode::lowercased(app.bundleID)).second) {
        return;
    }
    state.output.push_back(std::move(app));
}

void collectApps(const fs::path& folder, int depth, int maxDepth, ScanState& state) {
    for (const fs::path& entry : zelk::platform::visibleEntriesInNameOrder(folder)) {
        const std::string path = standardized(entry);
        const std::string extension = lowerExtension(entry);
        if (extension != "app") {
            if (depth >= maxDepth) {
                continue;
            }
            // Not following links keeps a link loop or a link to "/" from widening the scan.
            std::error_code ec;
            const auto status = fs::symlink_status(entry, ec);
            if (!ec && fs::is_directory(status) && !isPackageExtension(extension)) {
                collectApps(entry, depth + 1, maxDepth, state);
            }
            continue;
        }
        if (!state.seenPaths.insert(path).second) {
            continue;
        }
        if (auto app = inspectAppBundle(path)) {
            addUnlessTaken(state, std::move(*app));
        }
    }
}

void collectDesktopEntries(const std::vector<fs::path>& applicationDirs, ScanState& state) {
    DesktopEntry::forEachFile(applicationDirs, [&state](const std::string& id, const fs::path& file) {
        const auto desktop = DesktopEntry::read(file);
        if (!desktop || !desktop->isListedApplication(state.currentDesktops)) {
            return true;
        }
        const auto name = trimmedNonBlank(desktop->localizedValue("Name", state.messageLocales));
        if (!name) {
            return true;
        }
        const std::string version = trimmedNonBlank(desktop->value("X-AppVersion")).value_or("1.0");
        addUnlessTaken(state,
                       IndexedApplication(*name, id, standardized(file), version, isQuorraApp(*name, id)));
        return true;
    });
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<IndexedApplication> sorted(std::vector<IndexedApplication> apps) {
    const std::string locale = zelk::platform::currentLocaleIdentifier();
    stableMergeSort(apps, [&locale](const IndexedApplication& a, const IndexedApplication& b) {
        if (a.isQuorraApp != b.isQuorraApp) {
            return a.isQuorraApp;
        }
        return zelk::unicode::localizedCaseInsensitiveCompare(a.name, b.name, locale) < 0;
    });
    // The list grew by doubling; a resident caller keeps it until the next scan.
    apps.shrink_to_fit();
    return apps;
}

} // namespace

std::vector<fs::path> defaultSearchDirectories() {
    return {zelk::platform::homeDirectory() / "Applications", "/Applications", "/System/Applications",
            "/System/Applications/Utilities"};
}

std::vector<fs::path> defaultDesktopEntryDirectories() {
    return DesktopEntry::applicationDirectories();
}

std::vector<IndexedApplication> scanApplications(const std::vector<fs::path>& directories) {
    return scanApplications(directories, {});
}

std::vector<IndexedApplication> scanApplications(const std::vector<fs::path>& directories,
                                                 const std::vector<fs::path>& desktopEntryDirectories) {
    ScanState state;
    for (const fs::path& folder : directories) {
        if (isDirectory(folder)) {
            collectApps(folder, 0, 1, state);
        }
    }
    collectDesktopEntries(desktopEntryDirectories, state);
    return sorted(std::move(state.output));
}

std::vector<IndexedApplication> scanInstalledApplications() {
    return scanApplications(defaultSearchDirectories(), defaultDesktopEntryDirectories());
}

bool isQuorraApp(std::string_view name, std::string_view bundleID) {
    return zelk::unicode::lowercased(bundleID).starts_with("com.halvero.") || name.starts_with("Zelk") ||
           name == "ZelkSimo";
}

} // namespace zelkora::AppIndexerService
