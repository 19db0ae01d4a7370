#include "Zelkbase/Versions/ZelkSemVerError.hpp"

namespace zelk {

ZelkSemVerError::ZelkSemVerError(Kind kind, std::string from, std::string to, ZelkVersionBumpKind expected)
    : kind_(kind), from_(std::move(from)), to_(std::move(to)), expected_(expected) {
    text_ = errorDescription();
}

ZelkSemVerError ZelkSemVerError::makeInvalidFormat(std::string input) {
    return ZelkSemVerError(invalidFormat, std::move(input), {}, ZelkVersionBumpKind::build);
}

ZelkSemVerError ZelkSemVerError::makeDowngradeNotAllowed(std::string from, std::string to) {
    return ZelkSemVerError(downgradeNotAllowed, std::move(from), std::move(to), ZelkVersionBumpKind::build);
}

ZelkSemVerError ZelkSemVerError::makeMultiStepJumpBlocked(std::string from, std::string to) {
    return ZelkSemVerError(multiStepJumpBlocked, std::move(from), std::move(to), ZelkVersionBumpKind::build);
}

ZelkSemVerError ZelkSemVerError::makeUnexpectedBumpKind(ZelkVersionBumpKind expected, std::string from,
                                                        std::string to) {
    return ZelkSemVerError(unexpectedBumpKind, std::move(from), std::move(to), expected);
}

std::string ZelkSemVerError::errorDescription() const {
    switch (kind_) {
    case invalidFormat:
        return "Invalid SemVer 2.0.0 string: '" + from_ + "' (expected MAJOR.MINOR.PATCH).";
    case downgradeNotAllowed:
        return "Version downgrade blocked: " + from_ + " -> " + to_ + ".";
    case multiStepJumpBlocked:
        return "Multi-step version jump blocked by Halvero policy: " + from_ + " -> " + to_ +
               ". Only +1 increments are permitted.";
    case unexpectedBumpKind:
        return "Transition " + from_ + " -> " + to_ + " does not match requested '" +
               std::string(expected_.rawValue()) + "' bump.";
    }
    return {};
}

std::string ZelkSemVerError::description(ZelkLanguage) const { return errorDescription(); }

} // namespace zelk
