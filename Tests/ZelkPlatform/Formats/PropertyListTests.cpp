#include "ZelkPlatform/Formats/PropertyList.hpp"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <vector>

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

// Arrays nested `levels` deep as XML: <plist><array><array>…</array></array></plist>.
std::string nestedXml(std::size_t levels) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i) {
        xml += "<array>";
    }
    for (std::size_t i = 0; i < levels; ++i) {
        xml += "</array>";
    }
    return xml + "</plist>\n";
}

void appendBigEndian(std::string& out, std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A binary property list written by hand: object i is an array holding the objects `refs(i)`
// names (refs of 4 bytes, offsets of 4), object 0 the root.
std::string handmadeBinary(std::size_t objects, const std::function<std::vector<std::uint32_t>(std::size_t)>& refs) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < objects; ++i) {
        offsets.push_back(out.size());
        const auto children = refs(i);
        if (children.size() < 15) {
            out.push_back(static_cast<char>(0xA0 | children.size()));
        } else {
            out.push_back(static_cast<char>(0xAF));
            out.push_back(static_cast<char>(0x12));
            appendBigEndian(out, children.size(), 4);
        }
        for (const auto child : children) {
            appendBigEndian(out, child, 4);
        }
    }
    const std::uint64_t table = out.size();
    for (const auto offset : offsets) {
        appendBigEndian(out, offset, 4);
    }
    out.append(6, '\0');
    out.push_back(4); // offset size
    out.push_back(4); // reference size
    appendBigEndian(out, objects, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// Nothing a scanned folder holds may crash or stall the scan inside libplist, which recurses:
// too deep, cyclic or exploding documents are damage, in both formats; real nesting still reads.
TEST(PropertyList, DeepCyclicAndExplodingDocumentsAreDamage) {
    constexpr std::uint32_t deep = 200000;
    const auto chain = [](std::size_t levels) {
        return [levels](std::size_t i) {
            return i + 1 < levels ? std::vector<std::uint32_t>{static_cast<std::uint32_t>(i + 1)}
                                  : std::vector<std::uint32_t>{};
        };
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"XML, 200,000 nested arrays", nestedXml(deep), false},
        {"binary, 200,000 nested arrays", handmadeBinary(deep, chain(deep)), false},
        {"binary, an array holding itself", handmadeBinary(1, [](std::size_t) { return std::vector<std::uint32_t>{0}; }),
         false},
        {"binary, 64 levels of two references to the next", handmadeBinary(64, [](std::size_t i) {
             return i + 1 < 64 ? std::vector<std::uint32_t>(2, static_cast<std::uint32_t>(i + 1))
                               : std::vector<std::uint32_t>{};
         }),
         false},
        {"XML, 500 nested arrays", nestedXml(500), true},
        {"binary, 500 nested arrays", handmadeBinary(500, chain(500)), true},
        {"binary, 1000 references to one shared array", handmadeBinary(2, [](std::size_t i) {
             return i == 0 ? std::vector<std::uint32_t>(1000, 1) : std::vector<std::uint32_t>{};
         }),
         true},
    };
    TempHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bundle = home.path() / "Applications/Deep.app";
        writeTextFile(bundle / "Contents/Info.plist", c.bytes);
        const auto parsed = parsePropertyList(c.bytes);
        EXPECT_EQ(parsed.has_value(), c.readable);
        EXPECT_FALSE(readBundleInfo(bundle)) << "never a dictionary";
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
