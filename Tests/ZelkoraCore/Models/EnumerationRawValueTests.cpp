#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Logging/ZelkLogLevel.hpp"
#include "Zelkbase/Permissions/ZelkProtectedFolderCategory.hpp"
#include "Zelkbase/Permissions/ZelkSystemPermissionKind.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"
#include "Zelkbase/Telemetry/ZelkLiveActivityTile.hpp"
#include "Zelkbase/Versions/ZelkVersionBumpKind.hpp"
#include "ZelkoraCore/Doctor/LaunchDoctorReport.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"

// Every enumeration of the engine answers raw values, all-cases and (where it has them) JSON
// through one shared table; this proves the contract for each of them, with the count and the
// first and last raw values as the fixed points of each table.
namespace {

namespace json = zelk::json;

template <typename E> struct Expected;

#define ZELK_ENUM_EXPECTATION(Type, count, first, last)                                                      \
    template <> struct Expected<Type> {                                                                      \
        static constexpr std::size_t caseCount = count;                                                      \
        static constexpr std::string_view firstRaw = first;                                                  \
        static constexpr std::string_view lastRaw = last;                                                    \
    }

ZELK_ENUM_EXPECTATION(zelk::ZelkSuiteApp, 53, "ZelkMoro", "ZelkBanu");
ZELK_ENUM_EXPECTATION(zelk::ZelkSuiteCommandKind, 157, "vitoSmartOffload", "banuOpenStudio");
ZELK_ENUM_EXPECTATION(zelk::ZelkSuiteCommandExecutionStyle, 3, "headlessFeature", "openUI");
ZELK_ENUM_EXPECTATION(zelk::ZelkLanguage, 37, "ar", "zh-Hant");
ZELK_ENUM_EXPECTATION(zelk::ZelkLogLevel, 4, "debug", "error");
ZELK_ENUM_EXPECTATION(zelk::ZelkProductPalette, 9, "deepViolet", "deepCyan");
ZELK_ENUM_EXPECTATION(zelk::ZelkVersionBumpKind, 4, "build", "major");
ZELK_ENUM_EXPECTATION(zelk::ZelkSystemPermissionKind, 9, "accessibility", "localNetwork");
ZELK_ENUM_EXPECTATION(zelk::ZelkProtectedFolderCategory, 8, "desktop", "mediaLibrary");
ZELK_ENUM_EXPECTATION(zelk::ZelkLiveActivityTile::Tone, 5, "neutral", "danger");
ZELK_ENUM_EXPECTATION(zelkora::LaunchCategory, 6, "calculator", "webSearch");
ZELK_ENUM_EXPECTATION(zelkora::CalculationKind, 7, "math", "developerTool");
ZELK_ENUM_EXPECTATION(zelkora::SystemCommandKind, 12, "lockScreen", "toggleHiddenFiles");
ZELK_ENUM_EXPECTATION(zelkora::LaunchDoctorSeverity, 3, "pass", "fail");

#undef ZELK_ENUM_EXPECTATION

std::string withFirstLetterFlipped(std::string_view raw) {
    std::string flipped(raw);
    const auto c = static_cast<unsigned char>(flipped[0]);
    flipped[0] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    return flipped;
}

template <typename E> class EnumerationRawValues : public ::testing::Test {};

using Enumerations = ::testing::Types<
    zelk::ZelkSuiteApp, zelk::ZelkSuiteCommandKind, zelk::ZelkSuiteCommandExecutionStyle, zelk::ZelkLanguage,
    zelk::ZelkLogLevel, zelk::ZelkProductPalette, zelk::ZelkVersionBumpKind, zelk::ZelkSystemPermissionKind,
    zelk::ZelkProtectedFolderCategory, zelk::ZelkLiveActivityTile::Tone, zelkora::LaunchCategory,
    zelkora::CalculationKind, zelkora::SystemCommandKind, zelkora::LaunchDoctorSeverity>;
TYPED_TEST_SUITE(EnumerationRawValues, Enumerations);

TYPED_TEST(EnumerationRawValues, AllCasesAreTheDeclaredCasesInOrder) {
    using E = TypeParam;
    const auto all = E::allCases();
    ASSERT_EQ(all.size(), Expected<E>::caseCount);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(all[i].value), i);
    }
    EXPECT_EQ(all.front().rawValue(), Expected<E>::firstRaw);
    EXPECT_EQ(all.back().rawValue(), Expected<E>::lastRaw);
}

TYPED_TEST(EnumerationRawValues, EachRawValueIsUniqueAndNamesItsCaseExactly) {
    using E = TypeParam;
    std::set<std::string_view> seen;
    for (const E value : E::allCases()) {
        const std::string_view raw = value.rawValue();
        SCOPED_TRACE(std::string(raw));
        ASSERT_FALSE(raw.empty());
        EXPECT_TRUE(seen.insert(raw).second) << "raw value used twice";
        EXPECT_EQ(E::fromRawValue(raw), value);
        const std::string raws[] = {withFirstLetterFlipped(raw), " " + std::string(raw),
                                    std::string(raw) + " ", std::string(raw) + "\n",
                                    std::string(raw.substr(0, raw.size() - 1))};
        for (const std::string& near : raws) {
            if (!E::fromRawValue(near)) {
                continue;
            }
            // A near miss may only decode when it is itself another case's exact raw value.
            EXPECT_EQ(E::fromRawValue(near)->rawValue(), near);
        }
    }
    EXPECT_FALSE(E::fromRawValue(""));
}

// The types with a JSON coding of their own. The language is left out by design: it decodes
// leniently (a stored "system" or an unknown code falls back to the system's language).
template <typename E> class EnumerationJson : public ::testing::Test {};

using JsonEnumerations = ::testing::Types<zelk::ZelkSuiteApp, zelk::ZelkSuiteCommandKind, zelk::ZelkLogLevel,
                                          zelk::ZelkProductPalette, zelk::ZelkVersionBumpKind>;
TYPED_TEST_SUITE(EnumerationJson, JsonEnumerations);

TYPED_TEST(EnumerationJson, IsTheRawValueAndDecodesFromNothingElse) {
    using E = TypeParam;
    for (const E value : E::allCases()) {
        EXPECT_EQ(value.toJson(), json::Value(std::string(value.rawValue())));
        EXPECT_EQ(E::fromJson(value.toJson()), value);
    }
    const std::string first(Expected<E>::firstRaw);
    for (const json::Value& bad :
         {json::Value(withFirstLetterFlipped(first)), json::Value(first + " "), json::Value(""),
          json::Value(3), json::Value(nullptr), json::Value::array({first})}) {
        EXPECT_THROW(E::fromJson(bad), json::DecodeError) << bad.dump();
    }
}

} // namespace
