#include "ZelkoraCore/Calculator/CalculatorRegex.hpp"

#include <cstdint>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace zelkora {

namespace {
// ICU counts this in steps of its matching engine, roughly milliseconds.
constexpr int32_t matchTimeLimit = 20;
} // namespace

struct CalculatorRegex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

CalculatorRegex::CalculatorRegex(std::string_view pattern, bool caseInsensitive)
    : compiled_(std::make_unique<Compiled>()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    compiled_->pattern.reset(icu::RegexPattern::compile(source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0,
                                                        parseError, status));
    if (U_FAILURE(status)) {
        compiled_->pattern.reset();
    }
}

CalculatorRegex::~CalculatorRegex() = default;

std::optional<std::vector<std::optional<std::string>>>
CalculatorRegex::firstMatch(std::string_view text) const {
    if (!compiled_->pattern || text.size() > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) {
        return std::nullopt;
    }
    matcher->setTimeLimit(matchTimeLimit, status);
    if (!matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::vector<std::optional<std::string>> groups;
    const int32_t count = matcher->groupCount();
    for (int32_t i = 0; i <= count; ++i) {
        if (matcher->start(i, status) < 0 || U_FAILURE(status)) {
            groups.emplace_back(std::nullopt);
            status = U_ZERO_ERROR;
            continue;
        }
        std::string group;
        matcher->group(i, status).toUTF8String(group);
        groups.emplace_back(std::move(group));
    }
    return groups;
}

} // namespace zelkora
