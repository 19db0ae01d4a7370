#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A regular expression of ICU's dialect, compiled once and matched from any thread. ICU types stay
// in the source file.
namespace zelkora {

class CalculatorRegex {
  public:
    CalculatorRegex(std::string_view pattern, bool caseInsensitive);
    ~CalculatorRegex();
    CalculatorRegex(const CalculatorRegex&) = delete;
    CalculatorRegex& operator=(const CalculatorRegex&) = delete;

    // The groups of the first match (index 0 is the whole match; a group that took no part is
    // nothing), or nothing when the text does not match. A pathological text gives up after a
    // bounded amount of work instead of backtracking for long.
    std::optional<std::vector<std::optional<std::string>>> firstMatch(std::string_view text) const;

  private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace zelkora
