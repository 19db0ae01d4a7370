#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The applications the benchmarks install: varied names, so that every letter narrows the list
// differently, as desktop entries and, for the last ones, as bundles.
namespace zelk::bench {

// ZELK_BENCH_APPS, or `fallback` when it is unset or not a positive number.
inline int configuredAppCount(int fallback) {
    const char* text = std::getenv("ZELK_BENCH_APPS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : fallback;
}

inline std::string generatedAppName(int i) {
    static const char* const words[] = {"Atlas",  "Beacon", "Cobalt", "Delta",   "Ember",    "Fjord",  "Garnet",
                                        "Harbor", "Iris",   "Juniper", "Kestrel", "Lumen",   "Meridian", "Nimbus",
                                        "Onyx",   "Prism",  "Quartz", "Raven",   "Sable",    "Tundra", "Umber",
                                        "Vertex", "Willow", "Xenon",  "Yarrow",  "Zephyr"};
    return std::string(words[i % 26]) + " " + words[(i / 26) % 26] + " " + std::to_string(i);
}

// `count` applications: the first `count - bundles` as desktop entries in `entries`, the rest as
// bundles in `bundleFolder`. Both folders are made.
inline void writeGeneratedApps(const std::filesystem::path& entries, const std::filesystem::path& bundleFolder,
                               int count, int bundles) {
    std::filesystem::create_directories(entries);
    std::filesystem::create_directories(bundleFolder);
    for (int i = 0; i < count - bundles; ++i) {
        std::ofstream(entries / ("org.example.app" + std::to_string(i) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << generatedAppName(i) << "\nExec=true\nX-AppVersion=1."
            << i % 10 << "\n";
    }
    for (int i = count - bundles; i < count; ++i) {
        const std::filesystem::path contents = bundleFolder / (generatedAppName(i) + ".app") / "Contents";
        std::filesystem::create_directories(contents);
        std::ofstream(contents / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>org.example.bundle" << i << "</string>"
            << "<key>CFBundleName</key><string>" << generatedAppName(i) << "</string>"
            << "<key>CFBundleShortVersionString</key><string>1." << i % 10 << "</string></dict></plist>\n";
    }
}

} // namespace zelk::bench
