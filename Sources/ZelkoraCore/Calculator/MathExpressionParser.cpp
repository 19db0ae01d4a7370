#include "ZelkoraCore/Calculator/MathExpressionParser.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <unicode/uchar.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora::MathExpressionParser {
namespace {

constexpr std::array<std::string_view, 10> supportedFunctions{"sqrt", "abs", "sin",   "cos",   "tan",
                                                              "log",  "ln",  "round", "floor", "ceil"};

// "×", "÷", "−" and "π" as people type or paste them.
std::string normalised(std::string_view text) {
    if (!calculator::hasNonAscii(text)) {
        return std::string(text);
    }
    std::string out = replacingOccurrences(text, "\u00D7", "*");
    out = replacingOccurrences(out, "\u00F7", "/");
    out = replacingOccurrences(out, "\u2212", "-");
    return replacingOccurrences(out, "\u03C0", "pi");
}

bool isNumericScalar(char32_t c) {
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool isWhitespaceScalar(char32_t c) {
    if (c < 0x80) {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return zelk::unicode::isWhitespace(c);
}

bool isLetterScalar(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return zelk::unicode::isLetter(c);
}

// Walks the scalars of the normalised text; the tokenizer reads numbers, words and operators.
class Tokenizer {
  public:
    explicit Tokenizer(std::u32string scalars) : s_(std::move(scalars)) {}

    std::optional<std::vector<Token>> run() {
        std::vector<Token> tokens;
        while (i_ < s_.size()) {
            const char32_t c = s_[i_];
            if (isWhitespaceScalar(c)) {
                skipWhitespaceCharacter();
            } else if (isNumericScalar(c) ||
                       (c == '.' && i_ + 1 < s_.size() && isNumericScalar(s_[i_ + 1]))) {
                auto number = readNumber();
                if (!number) {
                    return std::nullopt;
                }
                tokens.push_back(Token::makeNumber(*number));
            } else if (isLetterScalar(c)) {
                tokens.push_back(Token::makeIdentifier(readWord()));
            } else if (auto op = operatorKind(c)) {
                tokens.push_back(Token::make(*op));
                ++i_;
            } else {
                return std::nullopt;
            }
        }
        return tokens;
    }

  private:
    static std::optional<Token::Kind> operatorKind(char32_t c) {
        switch (c) {
        case '+':
            return Token::plus;
        case '-':
            return Token::minus;
        case '*':
            return Token::multiply;
        case '/':
            return Token::divide;
        case '^':
            return Token::power;
        case '%':
            return Token::modulo;
        case '(':
            return Token::leftParen;
        case ')':
            return Token::rightParen;
        default:
            return std::nullopt;
        }
    }

    // A space followed by combining marks is one user-perceived white-space character.
    void skipWhitespaceCharacter() {
        ++i_;
        while (i_ < s_.size() && s_[i_] >= 0x300 &&
               u_hasBinaryProperty(static_cast<UChar32>(s_[i_]), UCHAR_GRAPHEME_EXTEND)) {
            ++i_;
        }
    }

    bool numericAt(std::size_t index) const { return index < s_.size() && isNumericScalar(s_[index]); }

    // Digits of other scripts, superscripts and vulgar fractions are numeric but are no decimal
    // literal, so meeting one fails the whole text.
    std::optional<double> readNumber() {
        std::string text;
        bool seenDot = false;
        while (i_ < s_.size()) {
            const char32_t c = s_[i_];
            if (c == '_') {
                ++i_;
            } else if (c == '.' && !seenDot) {
                seenDot = true;
                text.push_back('.');
                ++i_;
            } else if (isNumericScalar(c)) {
                if (!isAsciiDigit(c)) {
                    return std::nullopt;
                }
                text.push_back(static_cast<char>(c));
                ++i_;
            } else {
                break;
            }
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            const bool signedExponent = numericAt(i_ + 2) && (s_[i_ + 1] == '+' || s_[i_ + 1] == '-');
            if (numericAt(i_ + 1) || signedExponent) {
                text.push_back('e');
                i_ += 1;
                if (signedExponent) {
                    text.push_back(static_cast<char>(s_[i_]));
                    ++i_;
                }
                while (numericAt(i_)) {
                    if (!isAsciiDigit(s_[i_])) {
                        return std::nullopt;
                    }
                    text.push_back(static_cast<char>(s_[i_]));
                    ++i_;
                }
            }
        }
        return calculator::parseDecimalLiteral(text);
    }

    std::string readWord() {
        const std::size_t start = i_;
        bool ascii = true;
        while (i_ < s_.size() && isLetterScalar(s_[i_])) {
            ascii = ascii && s_[i_] < 0x80;
            ++i_;
        }
        const std::u32string_view run(s_.data() + start, i_ - start);
        if (ascii) {
            std::string word;
            for (const char32_t c : run) {
                word.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            }
            return word;
        }
        return zelk::unicode::lowercased(zelk::unicode::fromCodePoints(run));
    }

    std::u32string s_;
    std::size_t i_ = 0;
};

constexpr int depthLimit = 64;
constexpr double divisorFloor = std::numeric_limits<double>::denorm_min();

// The working state of one evaluation.
struct RecursiveParser {
    const std::vector<Token>& tokens;
    std::size_t index = 0;
    int depth = 0;

    bool at(Token::Kind kind) const { return index < tokens.size() && tokens[index].kind == kind; }

    std::optional<double> parseAdditive() {
        auto value = parseMultiplicative();
        while (value && (at(Token::plus) || at(Token::minus))) {
            const bool add = tokens[index++].kind == Token::plus;
            const auto rhs = parseMultiplicative();
            if (!rhs) {
                return std::nullopt;
            }
            *value = add ? *value + *rhs : *value - *rhs;
        }
        return value;
    }

    std::optional<double> parseMultiplicative() {
        auto value = parseUnary();
        while (value && (at(Token::multiply) || at(Token::divide) || at(Token::modulo))) {
            const Token::Kind op = tokens[index++].kind;
            const auto rhs = parseUnary();
            if (!rhs) {
                return std::nullopt;
            }
            if (op == Token::multiply) {
                *value *= *rhs;
                continue;
            }
            // NaN fails this test too.
            if (!(std::fabs(*rhs) > divisorFloor)) {
                return std::nullopt;
            }
            *value = op == Token::divide ? *value / *rhs : std::fmod(*value, *rhs);
        }
        return value;
    }

    std::optional<double> parseUnary() {
        if (depth >= depthLimit) {
            return std::nullopt;
        }
        ++depth;
        std::optional<double> value;
        if (at(Token::plus) || at(Token::minus)) {
            const bool negate = tokens[index++].kind == Token::minus;
            value = parseUnary();
            if (value && negate) {
                *value = -*value;
            }
        } else {
            value = parsePower();
        }
        --depth;
        return value;
    }

    std::optional<double> parsePower() {
        const auto base = parsePrimary();
        if (!base || !at(Token::power)) {
            return base;
        }
        ++index;
        const auto exponent = parseUnary();
        if (!exponent) {
            return std::nullopt;
        }
        const double raised = std::pow(*base, *exponent);
        if (!std::isfinite(raised)) {
            return std::nullopt;
        }
        return raised;
    }

    std::optional<double> parsePrimary() {
        if (depth >= depthLimit) {
            return std::nullopt;
        }
        ++depth;
        const auto value = primaryValue();
        --depth;
        return value;
    }

    std::optional<double> primaryValue() {
        if (index >= tokens.size()) {
            return std::nullopt;
        }
        const Token& token = tokens[index++];
        switch (token.kind) {
        case Token::number:
            return token.numberValue;
        case Token::leftParen:
            return closedBy(parseAdditive());
        case Token::identifier:
            return identifierValue(token.identifierText);
        default:
            return std::nullopt;
        }
    }

    std::optional<double> identifierValue(const std::string& name) {
        if (name == "pi") {
            return std::numbers::pi;
        }
        if (name == "e") {
            return std::numbers::e;
        }
        if (!isSupportedFunction(name) || !at(Token::leftParen)) {
            return std::nullopt;
        }
        ++index;
        const auto argument = closedBy(parseAdditive());
        if (!argument) {
            return std::nullopt;
        }
        return applyFunction(name, *argument);
    }

    std::optional<double> closedBy(std::optional<double> value) {
        if (!value || !at(Token::rightParen)) {
            return std::nullopt;
        }
        ++index;
        return value;
    }

    static std::optional<double> applyFunction(std::string_view name, double to) {
        double result = 0;
        if (name == "sqrt") {
            if (!(to >= 0)) {
                return std::nullopt;
            }
            result = std::sqrt(to);
        } else if (name == "abs") {
            result = std::fabs(to);
        } else if (name == "sin") {
            result = std::sin(to);
        } else if (name == "cos") {
            result = std::cos(to);
        } else if (name == "tan") {
            result = std::tan(to);
        } else if (name == "log" || name == "ln") {
            if (!(to > 0)) {
                return std::nullopt;
            }
            result = name == "log" ? std::log10(to) : std::log(to);
        } else if (name == "round") {
            result = std::round(to); // halves away from zero
        } else if (name == "floor") {
            result = std::floor(to);
        } else if (name == "ceil") {
            result = std::ceil(to);
        } else {
            return std::nullopt;
        }
        if (!std::isfinite(result)) {
            return std::nullopt;
        }
        return result;
    }
};

bool needsMultiplication(const Token& left, const Token& right) {
    switch (left.kind) {
    case Token::number:
        return right.kind == Token::identifier || right.kind == Token::leftParen;
    case Token::rightParen:
        return right.kind == Token::number || right.kind == Token::identifier ||
               right.kind == Token::leftParen;
    case Token::identifier:
        return right.kind == Token::leftParen && !isSupportedFunction(left.identifierText);
    default:
        return false;
    }
}

bool hasStructure(const std::vector<Token>& tokens) {
    for (const Token& token : tokens) {
        if (token.kind == Token::number) {
            continue;
        }
        if (token.kind != Token::identifier || token.identifierText == "pi" ||
            isSupportedFunction(token.identifierText)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isSupportedFunction(std::string_view name) {
    for (const std::string_view function : supportedFunctions) {
        if (function == name) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<Token>> tokenize(std::string_view expression) {
    const std::string text = normalised(expression);
    if (!zelk::unicode::isValidUtf8(text)) {
        return std::nullopt;
    }
    return Tokenizer(zelk::unicode::codePoints(text)).run();
}

std::vector<Token> insertImplicitMultiplication(const std::vector<Token>& tokens) {
    std::vector<Token> out;
    out.reserve(tokens.size() * 2);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && needsMultiplication(tokens[i - 1], tokens[i])) {
            out.push_back(Token::make(Token::multiply));
        }
        out.push_back(tokens[i]);
    }
    return out;
}

std::optional<MathEvaluation> evaluate(std::string_view expression) {
    const auto tokens = tokenize(expression);
    if (!tokens || tokens->empty()) {
        return std::nullopt;
    }
    const std::vector<Token> expanded = insertImplicitMultiplication(*tokens);
    RecursiveParser parser{expanded};
    const auto value = parser.parseAdditive();
    if (!value || parser.index != expanded.size() || !std::isfinite(*value)) {
        return std::nullopt;
    }
    const double result = std::fabs(*value) < 1e-12 ? 0.0 : *value;
    return MathEvaluation{result, hasStructure(expanded)};
}

} // namespace zelkora::MathExpressionParser
