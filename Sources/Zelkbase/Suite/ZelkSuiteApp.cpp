#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

#include <array>
#include <string>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "ZelkPlatform/Files/DesktopEntry.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Process/ZelkBinaryLocator.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

struct AppRow {
    std::string_view rawValue;
    std::string_view symbolName;
};

// One row per app, in declaration order; the enumeration's value indexes it.
constexpr std::array<AppRow, ZelkSuiteApp::caseCount> kApps = {{
    {"ZelkMoro", "xmark.octagon.fill"},
    {"ZelkVito", "memorychip.fill"},
    {"ZelkDani", "waveform.path.ecg"},
    {"ZelkWiro", "antenna.radiowaves.left.and.right"},
    {"ZelkAfi", "sparkles"},
    {"ZelkJubi", "cup.and.saucer.fill"},
    {"ZelkAbo", "timer"},
    {"ZelkNora", "checklist.checked"},
    {"ZelkBeku", "paperplane.fill"},
    {"ZelkOth", "arrow.left.arrow.right.circle.fill"},
    {"ZelkDusa", "arrow.down.circle.fill"},
    {"ZelkMiru", "arrow.down.to.line.circle.fill"},
    {"ZelkIbri", "camera.aperture"},
    {"ZelkTeri", "bolt.batteryblock.fill"},
    {"ZelkPasu", "rectangle.topthird.inset.filled"},
    {"ZelkWimu", "slider.horizontal.2.square.on.square"},
    {"ZelkGonu", "waveform.and.mic"},
    {"ZelkMaso", "play.rectangle.on.rectangle.fill"},
    {"ZelkTobu", "network.badge.shield.half.filled"},
    {"ZelkGami", "terminal.fill"},
    {"ZelkFiva", "shield.lefthalf.filled"},
    {"ZelkEpo", "lock.shield.fill"},
    {"ZelkPiru", "point.3.connected.trianglepath.dotted"},
    {"ZelkGalu", "magnifyingglass.circle.fill"},
    {"ZelkSuma", "book.pages.fill"},
    {"ZelkNuva", "waveform.path"},
    {"ZelkUro", "scribble.variable"},
    {"ZelkNeva", "music.note.list"},
    {"ZelkOsa", "iphone.and.arrow.forward"},
    {"ZelkJalo", "slider.horizontal.3"},
    {"ZelkFero", "brain.head.profile"},
    {"ZelkTuri", "envelope.badge.shield.half.filled.fill"},
    {"ZelkWab", "cylinder.split.1x2.fill"},
    {"ZelkNatu", "server.rack"},
    {"ZelkHomi", "key.viewfinder"},
    {"ZelkMeru", "shippingbox.fill"},
    {"ZelkDoma", "arrow.triangle.branch"},
    {"ZelkRavo", "externaldrive.fill.badge.checkmark"},
    {"ZelkBiro", "tablecells.fill"},
    {"ZelkSiro", "checkerboard.shield"},
    {"ZelkBadu", "desktopcomputer.and.macbook"},
    {"ZelkRuna", "camera.filters"},
    {"ZelkGeto", "iphone.gen3.radiowaves.left.and.right"},
    {"ZelkOguri", "externaldrive.badge.timemachine"},
    {"ZelkRova", "stethoscope"},
    {"ZelkFomu", "checkmark.shield.fill"},
    {"ZelkTeva", "folder.fill.badge.gearshape"},
    {"ZelkDrin", "externaldrive.badge.checkmark"},
    {"ZelkSelu", "bubble.left.and.bubble.right.fill"},
    {"ZelkMopi", "arrow.down.app.fill"},
    {"ZelkHari", "xmark.bin.fill"},
    {"ZelkEmu", "menubar.dock.rectangle"},
    {"ZelkBanu", "checkmark.shield.fill"},
}};

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

constexpr auto kTable =
    platform::EnumTable<ZelkSuiteApp, ZelkSuiteApp::caseCount>::fromRows(kApps, &AppRow::rawValue);

} // namespace

std::string_view ZelkSuiteApp::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkSuiteApp> ZelkSuiteApp::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkSuiteApp> ZelkSuiteApp::allCases() {
    return kTable.allCases();
}

std::string ZelkSuiteApp::lowercasedName() const {
    return unicode::lowercased(rawValue());
}

std::string ZelkSuiteApp::bundleIdentifier() const {
    return "com.halvero." + lowercasedName();
}

std::string_view ZelkSuiteApp::symbolName() const {
    return kApps[value].symbolName;
}

fs::path ZelkSuiteApp::userBundlePath() const {
    return platform::homeDirectory() / "Applications" / (std::string(rawValue()) + ".app");
}

fs::path ZelkSuiteApp::systemBundlePath() const {
    return fs::path("/Applications") / (std::string(rawValue()) + ".app");
}

std::optional<fs::path> ZelkSuiteApp::installedBundlePath() const {
    for (const fs::path& candidate : {userBundlePath(), systemBundlePath()}) {
        if (pathExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> ZelkSuiteApp::desktopEntryPath() const {
    using platform::DesktopEntry;
    const std::string wanted = bundleIdentifier();
    const std::vector<std::string> desktops = DesktopEntry::currentDesktops();
    std::optional<fs::path> found;
    // The launcher's index tells the family's apps apart by the lower-cased id; so does this, so
    // that the strip offers a sibling exactly when the launcher lists it.
    const auto look = [&](const std::string& id, const fs::path& file) {
        if (unicode::lowercased(id) != wanted) {
            return true;
        }
        if (const auto entry = DesktopEntry::read(file); entry && entry->isListedApplication(desktops)) {
            found = file;
        }
        return !found;
    };
    DesktopEntry::forEachFile(DesktopEntry::applicationDirectories(), look);
    return found;
}

std::optional<fs::path> ZelkSuiteApp::installedURL() const {
    if (auto bundle = installedBundlePath()) {
        return bundle;
    }
    return desktopEntryPath();
}

bool ZelkSuiteApp::isInstalled() const {
    return installedURL().has_value();
}

std::vector<std::string> ZelkSuiteApp::cliBinaryNames() const {
    const std::string lower = lowercasedName();
    switch (value) {
    case zelkMiru:
        return {"zelkmiv", lower + "-cli", lower};
    case zelkBadu:
        return {lower, lower + "-cli"};
    default:
        return {lower + "-cli", lower};
    }
}

std::optional<fs::path>
ZelkSuiteApp::cliExecutableURL(const std::vector<std::string>& extraSearchDirectories) const {
    const auto names = cliBinaryNames();
    std::vector<fs::path> folders(extraSearchDirectories.begin(), extraSearchDirectories.end());
    if (const auto bundle = installedBundlePath()) {
        for (const char* sub : {"Contents/MacOS", "Contents/Helpers", "Contents/Resources/bin"}) {
            folders.push_back(*bundle / sub);
        }
    }
    folders.push_back(platform::homeDirectory() / ".local/bin");
    for (const fs::path& folder : folders) {
        for (const std::string& name : names) {
            const fs::path candidate = folder / name;
            if (platform::isExecutableFile(candidate)) {
                return candidate;
            }
        }
    }
    for (const std::string& name : names) {
        if (auto found = ZelkBinaryLocator::locate(name)) {
            return found;
        }
    }
    return std::nullopt;
}

bool ZelkSuiteApp::isCLIAvailable() const {
    return cliExecutableURL({}).has_value();
}

json::Value ZelkSuiteApp::toJson() const {
    return kTable.toJson(*this);
}

ZelkSuiteApp ZelkSuiteApp::fromJson(const json::Value& value) {
    return kTable.fromJson(value, "suite app");
}

} // namespace zelk
