#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkora {

// The value of one arithmetic expression; `hasMathStructure` tells "2+2" from a bare "42".
struct MathEvaluation {
    double value = 0;
    bool hasMathStructure = false;

    friend bool operator==(const MathEvaluation&, const MathEvaluation&) = default;
};

// Reads one line of typed arithmetic: numbers, + - * / % ^, prefix signs, parentheses, pi and e,
// one-argument functions and implicit multiplication (2pi, 3(4+5)). Pure and re-entrant; a failure
// is only the absence of a result.
namespace MathExpressionParser {

struct Token {
    enum Kind { number, identifier, plus, minus, multiply, divide, power, modulo, leftParen, rightParen };

    Kind kind = plus;
    double numberValue = 0;     // only for `number`
    std::string identifierText; // only for `identifier`, lower case

    static Token makeNumber(double value) { return Token{number, value, {}}; }
    static Token makeIdentifier(std::string text) { return Token{identifier, 0, std::move(text)}; }
    static Token make(Kind kind) { return Token{kind, 0, {}}; }

    friend bool operator==(const Token&, const Token&) = default;
};

// True for the names that take one parenthesized argument ("sqrt", "ln", ...).
bool isSupportedFunction(std::string_view name);

std::optional<MathEvaluation> evaluate(std::string_view expression);

// The inner steps, public so that the language's rules can be checked one by one.
std::optional<std::vector<Token>> tokenize(std::string_view expression);
std::vector<Token> insertImplicitMultiplication(const std::vector<Token>& tokens);

} // namespace MathExpressionParser

} // namespace zelkora
