#include "ZelkPlatform/Text/IcuRegex.hpp"

#include <climits>
#include <mutex>
#include <utility>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <fmt/format.h>

namespace zelk::platform {

namespace {

std::optional<icu::UnicodeString> unicodeText(std::string_view text) {
    // ICU takes 32-bit lengths; a cut-down text would match as something it is not.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

IcuRegexError::IcuRegexError(std::string description) : description_(std::move(description)) {}

const char* IcuRegexError::what() const noexcept { return description_.c_str(); }

// Matchers are kept for reuse: building one costs more than most matches. Each call takes one
// out under the lock and matches without it.
struct IcuRegex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::int32_t workLimit = 0;
    std::mutex mutex;
    std::vector<std::unique_ptr<icu::RegexMatcher>> idle;

    class Lease {
      public:
        explicit Lease(Compiled& owner) : owner_(owner) {
            {
                std::lock_guard lock(owner_.mutex);
                if (!owner_.idle.empty()) {
                    matcher_ = std::move(owner_.idle.back());
                    owner_.idle.pop_back();
                }
            }
            if (!matcher_) {
                UErrorCode status = U_ZERO_ERROR;
                matcher_.reset(owner_.pattern->matcher(status));
                if (matcher_ && U_SUCCESS(status)) {
                    matcher_->setTimeLimit(owner_.workLimit, status);
                }
                if (U_FAILURE(status)) {
                    matcher_.reset();
                }
            }
        }
        ~Lease() {
            if (!matcher_) {
                return;
            }
            // The matcher points into the caller's text; let go of it before the text goes.
            matcher_->reset(icu::UnicodeString());
            std::lock_guard lock(owner_.mutex);
            owner_.idle.push_back(std::move(matcher_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Nothing when no matcher could be made; otherwise one set to the text.
        icu::RegexMatcher* on(const icu::UnicodeString& text) {
            if (!matcher_) {
                return nullptr;
            }
            matcher_->reset(text);
            return matcher_.get();
        }

      private:
        Compiled& owner_;
        std::unique_ptr<icu::RegexMatcher> matcher_;
    };
};

IcuRegex::IcuRegex(std::string_view pattern, Options options) : compiled_(std::make_unique<Compiled>()) {
    const auto source = unicodeText(pattern);
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    if (source) {
        compiled_->pattern.reset(icu::RegexPattern::compile(
            *source, options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    }
    if (!source || U_FAILURE(status) || !compiled_->pattern) {
        throw IcuRegexError(fmt::format("regular expression \"{}\" does not compile at offset {}: {}", pattern,
                                        parseError.offset, source ? u_errorName(status) : "too long"));
    }
    compiled_->workLimit = options.workLimit < 0 ? 0 : options.workLimit;
}

IcuRegex::~IcuRegex() = default;
IcuRegex::IcuRegex(IcuRegex&&) noexcept = default;
IcuRegex& IcuRegex::operator=(IcuRegex&&) noexcept = default;

bool IcuRegex::matches(std::string_view text) const {
    const auto input = unicodeText(text);
    if (!input) {
        return false;
    }
    Compiled::Lease lease(*compiled_);
    icu::RegexMatcher* matcher = lease.on(*input);
    UErrorCode status = U_ZERO_ERROR;
    return matcher != nullptr && matcher->matches(status) && U_SUCCESS(status);
}

std::optional<IcuRegex::Groups> IcuRegex::firstMatch(std::string_view text) const {
    const auto input = unicodeText(text);
    if (!input) {
        return std::nullopt;
    }
    Compiled::Lease lease(*compiled_);
    icu::RegexMatcher* matcher = lease.on(*input);
    UErrorCode status = U_ZERO_ERROR;
    if (matcher == nullptr || !matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    Groups groups;
    const int32_t count = matcher->groupCount();
    for (int32_t i = 0; i <= count; ++i) {
        if (matcher->start(i, status) < 0 || U_FAILURE(status)) {
            groups.emplace_back(std::nullopt);
            status = U_ZERO_ERROR;
            continue;
        }
        groups.emplace_back(utf8(matcher->group(i, status)));
    }
    return groups;
}

std::optional<std::string> IcuRegex::replaceAll(std::string_view text, std::string_view replacement) const {
    const auto input = unicodeText(text);
    const auto with = unicodeText(replacement);
    if (!input || !with) {
        return std::nullopt;
    }
    Compiled::Lease lease(*compiled_);
    icu::RegexMatcher* matcher = lease.on(*input);
    if (matcher == nullptr) {
        return std::nullopt;
    }
    // ICU's own replaceAll searches without a status and takes a search that ran out of work
    // for the end of the matches, which would hand back a half-replaced text as success.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString replaced;
    while (matcher->find(status) && U_SUCCESS(status)) {
        matcher->appendReplacement(replaced, *with, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
    }
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    matcher->appendTail(replaced);
    return utf8(replaced);
}

} // namespace zelk::platform
