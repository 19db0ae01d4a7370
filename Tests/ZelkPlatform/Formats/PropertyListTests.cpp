#include "ZelkPlatform/Formats/PropertyList.hpp"

#include <chrono>
#include <cstdlib>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <plist/plist.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using zelk::testing::TempHome;
using zelk::testing::writeTextFile;

json::Value sampleInfo() {
    return *json::parse(R"({"CFBundleIdentifier":"com.halvero.zelkora","CFBundleShortVersionString":"1.4.2",
        "CFBundleVersion":"88","LSUIElement":true,"Count":-7,"Big":4294967296,"Ratio":0.25,
        "Escaped":"<a & b>","Name":"Zelkora \u00e7","Types":["app",{"Nested":false}],"Empty":{}})");
}

// The binary form, made with libplist itself from the XML we write.
std::string toBinary(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    EXPECT_NE(root, nullptr);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string binary(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return binary;
}

TEST(PropertyList, XmlAndBinaryReadBackAsTheSameValues) {
    TempHome home;
    const std::string xml = xmlPropertyList(sampleInfo());
    const std::string binary = toBinary(xml);
    ASSERT_EQ(binary.rfind("bplist00", 0), 0u);
    const auto expected = json::write(sampleInfo(), json::Style::compactSorted);
    for (const auto& [name, bytes] : {std::pair{"info.xml", xml}, std::pair{"info.bin", binary}}) {
        const auto path = writeTextFile(home.path() / name, bytes);
        auto read = readPropertyList(path);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(json::write(*read, json::Style::compactSorted), expected) << name;
    }
}

TEST(PropertyList, DatesAndDataBecomeText) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>When</key><date>2026-01-02T03:04:05Z</date>
<key>Blob</key><data>AAEC/w==</data>
</dict></plist>)";
    auto value = parsePropertyList(xml);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["When"], "2026-01-02T03:04:05Z");
    EXPECT_EQ((*value)["Blob"], "AAEC/w==");
    auto fromBinary = parsePropertyList(toBinary(xml));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(*fromBinary, *value);
}

TEST(PropertyList, BundleInfoNeedsADictionary) {
    TempHome home;
    const fs::path bundle = home.path() / "Zelkora.app";
    writeTextFile(bundle / "Contents/Info.plist", xmlPropertyList(sampleInfo()));
    auto info = readBundleInfo(bundle);
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["CFBundleShortVersionString"], "1.4.2");

    const fs::path arrayBundle = home.path() / "Array.app";
    writeTextFile(arrayBundle / "Contents/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    EXPECT_FALSE(readBundleInfo(arrayBundle));
    EXPECT_FALSE(readBundleInfo(home.path() / "Missing.app"));
}

TEST(PropertyList, BundleExecutableStaysInsideContentsMacOS) {
    TempHome home;
    const fs::path bundle = home.path() / "Runner.app";
    writeTextFile(bundle / "Contents/Info.plist",
                  xmlPropertyList(*json::parse(R"({"CFBundleExecutable":"run"})")));
    EXPECT_EQ(bundleExecutablePath(bundle), bundle / "Contents" / "MacOS" / "run");

    const std::pair<const char*, const char*> refused[] = {
        {"Escape", R"({"CFBundleExecutable":"../x"})"}, {"Nested", R"({"CFBundleExecutable":"a/b"})"},
        {"Dot", R"({"CFBundleExecutable":"."})"},       {"DotDot", R"({"CFBundleExecutable":".."})"},
        {"Blank", R"({"CFBundleExecutable":""})"},      {"Number", R"({"CFBundleExecutable":7})"},
        {"Unnamed", R"({"CFBundleName":"Unnamed"})"},
    };
    for (const auto& [name, info] : refused) {
        const fs::path refusedBundle = home.path() / (std::string(name) + ".app");
        writeTextFile(refusedBundle / "Contents/Info.plist", xmlPropertyList(*json::parse(info)));
        EXPECT_FALSE(bundleExecutablePath(refusedBundle)) << name;
    }
    EXPECT_FALSE(bundleExecutablePath(home.path() / "Missing.app"));
}

TEST(PropertyList, DamagedFilesGiveNothing) {
    const std::string xml = xmlPropertyList(sampleInfo());
    const std::string binary = toBinary(xml);
    const std::string damaged[] = {
        "",
        "not a property list at all",
        xml.substr(0, xml.size() / 2),
        binary.substr(0, binary.size() / 2),
        binary.substr(0, 12),
        std::string("bplist00") + std::string(40, '\xFF'),
    };
    for (const auto& bytes : damaged) {
        EXPECT_FALSE(parsePropertyList(bytes)) << bytes.size();
    }
}

TEST(PropertyList, OnlySmallRegularFilesAreRead) {
    TempHome home;
    const fs::path fifo = home.path() / "Fifo.app/Contents/Info.plist";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto pending = std::async(std::launch::async, [&] { return readPropertyList(fifo); });
    if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // Unblock the stuck reader so that the test can end, then report the hang.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            ::close(writer);
        }
        pending.wait();
        ADD_FAILURE() << "reading a FIFO blocked";
    }
    EXPECT_FALSE(pending.get());

    const std::string xml = xmlPropertyList(json::Value{{"Padding", std::string(17 << 20, 'x')}});
    EXPECT_FALSE(readPropertyList(writeTextFile(home.path() / "Big.plist", xml)));
}

} // namespace
} // namespace zelk::platform
