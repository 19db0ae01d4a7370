#pragma once

#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Versions/ZelkVersionBumpKind.hpp"

namespace zelk {

// A version-policy failure. Release tooling reads these, so the texts are English in every
// interface language.
class ZelkSemVerError : public std::exception {
public:
    enum Kind { invalidFormat, downgradeNotAllowed, multiStepJumpBlocked, unexpectedBumpKind };

    static ZelkSemVerError makeInvalidFormat(std::string input);
    static ZelkSemVerError makeDowngradeNotAllowed(std::string from, std::string to);
    static ZelkSemVerError makeMultiStepJumpBlocked(std::string from, std::string to);
    static ZelkSemVerError makeUnexpectedBumpKind(ZelkVersionBumpKind expected, std::string from, std::string to);

    Kind kind() const { return kind_; }
    // The input of invalidFormat, else the version texts of the transition.
    const std::string& input() const { return from_; }
    const std::string& from() const { return from_; }
    const std::string& to() const { return to_; }
    ZelkVersionBumpKind expected() const { return expected_; }

    std::string errorDescription() const;
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return text_.c_str(); }

    friend bool operator==(const ZelkSemVerError& a, const ZelkSemVerError& b) {
        return a.kind_ == b.kind_ && a.from_ == b.from_ && a.to_ == b.to_ && a.expected_ == b.expected_;
    }

private:
    ZelkSemVerError(Kind kind, std::string from, std::string to, ZelkVersionBumpKind expected);

    Kind kind_;
    std::string from_;
    std::string to_;
    ZelkVersionBumpKind expected_;
    std::string text_;
};

} // namespace zelk
