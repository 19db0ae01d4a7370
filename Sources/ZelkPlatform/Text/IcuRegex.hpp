#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::platform {

// A pattern that ICU refused; the description names the pattern, the position and ICU's reason.
class IcuRegexError : public std::exception {
  public:
    explicit IcuRegexError(std::string description);
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override;

  private:
    std::string description_;
};

struct IcuRegexOptions {
    bool caseInsensitive = false;
    // Steps of ICU's matching engine (roughly milliseconds) one call may take before it gives up;
    // a pathological text then counts as no match. Zero means no limit.
    std::int32_t workLimit = 0;
};

// A regular expression of ICU's dialect over UTF-8 text, compiled once and usable from any number
// of threads at once. ICU types stay in the source file.
class IcuRegex {
  public:
    using Options = IcuRegexOptions;
    // The groups of a match: index 0 is the whole match; a group that took no part is nothing.
    using Groups = std::vector<std::optional<std::string>>;

    // Throws IcuRegexError when the pattern does not compile.
    explicit IcuRegex(std::string_view pattern, Options options = {});
    ~IcuRegex();
    IcuRegex(IcuRegex&&) noexcept;
    IcuRegex& operator=(IcuRegex&&) noexcept; // a moved-from expression may only be assigned or destroyed

    // Whether the whole text matches.
    bool matches(std::string_view text) const;
    // The first match anywhere in the text, or nothing.
    std::optional<Groups> firstMatch(std::string_view text) const;
    // Every non-overlapping match replaced; the replacement uses ICU's syntax ("$1", "\$"). Nothing
    // when the work limit ran out or the text is too long for ICU.
    std::optional<std::string> replaceAll(std::string_view text, std::string_view replacement) const;

  private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace zelk::platform
