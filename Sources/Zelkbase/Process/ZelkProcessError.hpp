#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The failures a child-process run reports in the system's own words. The runner itself throws
// only `cancelled`; the other two let callers describe a missing tool or a failed run alike.
class ZelkProcessError : public std::exception {
  public:
    enum Kind { binaryNotFound, nonZeroExit, cancelled };

    static ZelkProcessError makeBinaryNotFound(std::string name);
    static ZelkProcessError makeNonZeroExit(std::int32_t code, std::string stderr);
    static ZelkProcessError makeCancelled();

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }         // binaryNotFound
    std::int32_t code() const { return code_; }               // nonZeroExit
    const std::string& stderrText() const { return stderr_; } // nonZeroExit

    // A failed run describes itself by its trimmed standard error (or the exit-code sentence) in
    // every language; the other two go through the localized texts.
    std::string description(ZelkLanguage language) const;
    std::string description() const;            // in the current interface language
    const char* what() const noexcept override; // English

    friend bool operator==(const ZelkProcessError& a, const ZelkProcessError& b) {
        return a.kind_ == b.kind_ && a.name_ == b.name_ && a.code_ == b.code_ && a.stderr_ == b.stderr_;
    }

  private:
    explicit ZelkProcessError(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::string name_;
    std::int32_t code_ = 0;
    std::string stderr_;
    std::string english_;
};

} // namespace zelk
