#include "Zelkbase/Versions/ZelkAppVersion.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Versions/ZelkSemVerError.hpp"
#include "Zelkbase/Versions/ZelkVersionBadge.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;
using testing::writeTextFile;
using K = ZelkVersionBumpKind;

ZelkBundle bundleWithInfo(const fs::path& root, const json::Value& info) {
    writeTextFile(root / "Contents/Info.plist", platform::xmlPropertyList(info));
    return ZelkBundle::at(root);
}

TEST(ZelkAppVersion, ReadsTrimmedBundleValuesWithFallbacksPerField) {
    TempHome home;
    struct Case {
        const char* name;
        json::Value info;
        ZelkAppVersion expected;
    };
    const std::vector<Case> cases = {
        {"both", {{"CFBundleShortVersionString", " 1.4.2\n"}, {"CFBundleVersion", "57"}}, {"1.4.2", "57"}},
        {"blank short version", {{"CFBundleShortVersionString", "  "}, {"CFBundleVersion", "57"}}, {"1.0.0", "57"}},
        {"neither", json::Value::object(), {"1.0.0", "100"}},
        {"not text", {{"CFBundleShortVersionString", 3}, {"CFBundleVersion", true}}, {"1.0.0", "100"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto bundle = bundleWithInfo(home.path() / std::to_string(n++), c.info);
        EXPECT_EQ(ZelkAppVersion::current(bundle, "1.0.0", "100"), c.expected) << c.name;
    }
    // A missing or damaged Info.plist takes both fallbacks, unchanged.
    EXPECT_EQ(ZelkAppVersion::current(ZelkBundle::at(home.path() / "none"), " 9 ", "x"), (ZelkAppVersion{" 9 ", "x"}));
    writeTextFile(home.path() / "bad/Contents/Info.plist", "<plist><dict><key>");
    EXPECT_EQ(ZelkAppVersion::current(ZelkBundle::at(home.path() / "bad"), "1.0.0", "100"),
              (ZelkAppVersion{"1.0.0", "100"}));
}

TEST(ZelkAppVersion, MainBundleInfoLiesInTheProgramsDataFolder) {
    const auto bundle = ZelkBundle::main();
    EXPECT_EQ(bundle.infoPlistPath(),
              platform::executablePath().parent_path().parent_path() / "share/zelkora/Info.plist");
}

TEST(ZelkAppVersion, DerivedTexts) {
    const ZelkAppVersion version{"1.4.2", "57"};
    EXPECT_EQ(version.tag(), "v1.4.2");
    EXPECT_EQ(version.detailedDisplay(), "v1.4.2 (57)");
    EXPECT_EQ(version.semVer(), ZelkSemVer(1, 4, 2));
    EXPECT_FALSE((ZelkAppVersion{"1.4", "1"}).semVer());
    EXPECT_EQ((ZelkVersionBadge{version, false}).text(), "v1.4.2");
    EXPECT_EQ((ZelkVersionBadge{version, true}).text(), "v1.4.2 (57)");
}

TEST(ZelkSemVer, Parsing) {
    const std::vector<std::pair<std::string, std::optional<ZelkSemVer>>> cases = {
        {" v1.2.3 ", ZelkSemVer(1, 2, 3)},
        {"V1.2.3", ZelkSemVer(1, 2, 3)},
        {"01.002.3", ZelkSemVer(1, 2, 3)},
        {"+1.2.3", ZelkSemVer(1, 2, 3)},
        {"-0.0.1", ZelkSemVer(0, 0, 1)},
        {"\n1.2.3\t", ZelkSemVer(1, 2, 3)},
        {"9223372036854775807.0.0", ZelkSemVer(std::numeric_limits<std::int64_t>::max(), 0, 0)},
        {"9223372036854775808.0.0", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"1.+.3", std::nullopt},
        {"1. 2.3", std::nullopt},
        {"1.2.3 4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ZelkSemVer::parsing(input), expected) << "'" << input << "'";
    }
}

TEST(ZelkSemVer, ParseReportsTheInputAsPassed) {
    try {
        ZelkSemVer::parse(" x ");
        FAIL() << "parsed";
    } catch (const ZelkSemVerError& error) {
        EXPECT_EQ(error.kind(), ZelkSemVerError::invalidFormat);
        EXPECT_EQ(error.errorDescription(), "Invalid SemVer 2.0.0 string: ' x ' (expected MAJOR.MINOR.PATCH).");
        EXPECT_EQ(error.description(ZelkLanguage::tr), error.errorDescription());
        EXPECT_EQ(error, ZelkSemVerError::makeInvalidFormat(" x "));
    }
}

TEST(ZelkSemVer, ConstructionBumpingOrderAndCoding) {
    EXPECT_EQ(ZelkSemVer(-1, 2, -3), ZelkSemVer(0, 2, 0));
    const ZelkSemVer v(1, 2, 3);
    EXPECT_EQ(v.bumped(K::build), v);
    EXPECT_EQ(v.bumped(K::patch), ZelkSemVer(1, 2, 4));
    EXPECT_EQ(v.bumped(K::minor), ZelkSemVer(1, 3, 0));
    EXPECT_EQ(v.bumped(K::major), ZelkSemVer(2, 0, 0));
    EXPECT_LT(ZelkSemVer(1, 9, 9), ZelkSemVer(2, 0, 0));
    EXPECT_LT(ZelkSemVer(1, 2, 3), ZelkSemVer(1, 2, 10));
    EXPECT_EQ(v.description(), "1.2.3");
    EXPECT_EQ(json::write(v.toJson(), json::Style::compactSorted), R"({"major":1,"minor":2,"patch":3})");
    EXPECT_EQ(ZelkSemVer::fromJson(v.toJson()), v);
    EXPECT_THROW(ZelkSemVer::fromJson(*json::parse(R"({"major":1,"minor":2})")), json::DecodeError);
    EXPECT_THROW(ZelkSemVer::fromJson(*json::parse(R"({"major":1,"minor":2,"patch":"3"})")),
                 json::DecodeError);
}

TEST(ZelkSemVer, TransitionPolicy) {
    using E = ZelkSemVerError;
    struct Case {
        const char* from;
        const char* to;
        K kind;
        std::optional<E::Kind> error;
    };
    const std::vector<Case> cases = {
        {"1.2.3", "1.2.4", K::patch, std::nullopt},
        {"1.2.3", "1.2.3", K::patch, E::unexpectedBumpKind},
        {"1.2.3", "1.2.5", K::patch, E::multiStepJumpBlocked},
        {"1.2.3", "1.2.2", K::patch, E::downgradeNotAllowed},
        {"1.2.3", "1.3.0", K::patch, E::unexpectedBumpKind},
        {"1.2.3", "1.3.0", K::minor, std::nullopt},
        {"1.2.3", "1.3.1", K::minor, E::unexpectedBumpKind},
        {"1.2.3", "1.4.0", K::minor, E::multiStepJumpBlocked},
        {"1.2.3", "2.0.0", K::major, std::nullopt},
        {"1.2.3", "3.0.0", K::major, E::multiStepJumpBlocked},
        {"1.2.3", "2.1.0", K::major, E::unexpectedBumpKind},
        {"1.2.3", "2.7.9", K::major, E::unexpectedBumpKind},
        {"1.2.3", "1.2.3", K::build, std::nullopt},
        {"1.2.3", "1.2.4", K::build, E::unexpectedBumpKind},
        {"2.0.0", "1.9.9", K::major, E::downgradeNotAllowed},
        // At the top of the range no single step exists, so "unchanged" must not pass as one.
        {"1.2.9223372036854775807", "1.2.9223372036854775807", K::patch, E::unexpectedBumpKind},
    };
    for (const Case& c : cases) {
        const auto from = ZelkSemVer::parse(c.from);
        const auto to = ZelkSemVer::parse(c.to);
        try {
            ZelkSemVer::validateTransition(from, to, c.kind);
            EXPECT_FALSE(c.error) << c.from << " -> " << c.to << " passed";
        } catch (const ZelkSemVerError& error) {
            ASSERT_TRUE(c.error) << c.from << " -> " << c.to << ": " << error.what();
            EXPECT_EQ(error.kind(), *c.error) << c.from << " -> " << c.to << ": " << error.what();
        }
    }
}

TEST(ZelkSemVer, PolicyErrorTexts) {
    const auto message = [](const char* from, const char* to, K kind) {
        try {
            ZelkSemVer::validateTransition(ZelkSemVer::parse(from), ZelkSemVer::parse(to), kind);
        } catch (const ZelkSemVerError& error) {
            return error.errorDescription();
        }
        return std::string("passed");
    };
    EXPECT_EQ(message("1.2.3", "1.2.3", K::patch), "Transition 1.2.3 -> 1.2.3 does not match requested 'patch' bump.");
    EXPECT_EQ(message("1.2.3", "1.2.2", K::patch), "Version downgrade blocked: 1.2.3 -> 1.2.2.");
    EXPECT_EQ(message("v1.2.3", "3.0.0", K::major),
              "Multi-step version jump blocked by Halvero policy: 1.2.3 -> 3.0.0. Only +1 increments are permitted.");
}

TEST(ZelkSemVer, DecodedNegativeComponentsDoNotOverflowThePolicy) {
    const auto from = ZelkSemVer::fromJson(*json::parse(R"({"major":-9223372036854775807,"minor":0,"patch":0})"));
    const auto to = ZelkSemVer::fromJson(*json::parse(R"({"major":9223372036854775807,"minor":0,"patch":0})"));
    try {
        ZelkSemVer::validateTransition(from, to, K::major);
        FAIL() << "passed";
    } catch (const ZelkSemVerError& error) {
        EXPECT_EQ(error.kind(), ZelkSemVerError::multiStepJumpBlocked);
    }
}

} // namespace
} // namespace zelk
