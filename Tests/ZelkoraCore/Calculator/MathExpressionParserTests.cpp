#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ZelkoraCore/Calculator/MathExpressionParser.hpp"

namespace zelkora {
namespace {

using MathExpressionParser::evaluate;

struct ValueCase {
    std::string expression;
    double value;
    bool structure;
};

class ParserValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParserValues, EvaluatesWithStructureFlag) {
    const ValueCase& row = GetParam();
    const auto result = evaluate(row.expression);
    ASSERT_TRUE(result.has_value()) << row.expression;
    EXPECT_NEAR(result->value, row.value, 1e-9 * std::max(1.0, std::fabs(row.value))) << row.expression;
    EXPECT_EQ(result->hasMathStructure, row.structure) << row.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Language, ParserValues,
    ::testing::Values(
        ValueCase{"2 + 2 * 10", 22, true}, ValueCase{"-2^2", -4, true}, ValueCase{"2^3^2", 512, true},
        ValueCase{"2^-1", 0.5, true}, ValueCase{"--5", 5, true}, ValueCase{"+-5", -5, true},
        ValueCase{"2(3+4)", 14, true}, ValueCase{"(1+2)(3+4)", 21, true}, ValueCase{"(1+2)3", 9, true},
        ValueCase{"(1+2)pi", 3 * std::numbers::pi, true}, ValueCase{"2pi", 2 * std::numbers::pi, true},
        ValueCase{"pi(2)", 2 * std::numbers::pi, true}, ValueCase{"e(2)", 2 * std::numbers::e, true},
        ValueCase{"3sqrt(4)", 6, true}, ValueCase{"2e", 2 * std::numbers::e, true},
        ValueCase{"2e3", 2000, false}, ValueCase{"2E+3", 2000, false}, ValueCase{"5e-1", 0.5, false},
        ValueCase{"2\u00D73\u00F74", 1.5, true}, ValueCase{"5\u22122", 3, true},
        ValueCase{"2\u03C0", 2 * std::numbers::pi, true}, ValueCase{"1_2.5", 12.5, false},
        ValueCase{"1_000", 1000, false}, ValueCase{".5+.5", 1, true}, ValueCase{"1.", 1, false},
        ValueCase{"42", 42, false}, ValueCase{"e", std::numbers::e, false},
        ValueCase{"pi", std::numbers::pi, true}, ValueCase{"10 % 3", 1, true}, ValueCase{"-7 % 3", -1, true},
        ValueCase{"round(2.5)", 3, true}, ValueCase{"round(-2.5)", -3, true},
        ValueCase{"floor(-2.5)", -3, true}, ValueCase{"ceil(-2.5)", -2, true}, ValueCase{"log(100)", 2, true},
        ValueCase{"ln(e)", 1, true}, ValueCase{"SQRT(16)", 4, true}, ValueCase{"abs(-3)", 3, true},
        ValueCase{"sin(pi)", 0, true}, ValueCase{"cos(0)", 1, true}, ValueCase{"tan(0)", 0, true},
        ValueCase{"-0", 0, true}, ValueCase{" \t1 +\n2 ", 3, true}, ValueCase{"sqrt(144) + 2^5", 44, true},
        ValueCase{"1e-400", 0, false}));

TEST(MathExpressionParser, TinyResultsAreExactlyPositiveZero) {
    for (const char* expression : {"sin(pi)", "-0", "-(1e-13)", "0*-1"}) {
        const auto result = evaluate(expression);
        ASSERT_TRUE(result.has_value()) << expression;
        EXPECT_EQ(result->value, 0.0) << expression;
        EXPECT_FALSE(std::signbit(result->value)) << expression;
    }
}

TEST(MathExpressionParser, RejectsWhatIsNotACompleteValidExpression) {
    for (const char* expression : {"",
                                   "   ",
                                   "1.2.3",
                                   "3 4",
                                   "pi 2",
                                   "sqrt 4",
                                   "2 ** 3",
                                   "5/0",
                                   "5%0",
                                   "sqrt(-1)",
                                   "log(0)",
                                   "ln(-1)",
                                   "10^400",
                                   "(-8)^(1/3)",
                                   "1e308*10",
                                   "2\u2070",
                                   "\u00BD",
                                   "3!",
                                   "1,5",
                                   "(1+2",
                                   "1+2)",
                                   "foo(2)",
                                   "x",
                                   "sqrt",
                                   "2+",
                                   "*2",
                                   "()",
                                   "1e400",
                                   "5/4.9406564584124654e-324",
                                   "\u0663",
                                   "2 = 2",
                                   "$5",
                                   "sqrt(4",
                                   "log10(",
                                   "log10",
                                   "(((",
                                   "1\x01"}) {
        EXPECT_FALSE(evaluate(expression).has_value()) << expression;
    }
}

std::string nested(std::size_t depth) {
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

TEST(MathExpressionParser, DepthLimitStopsAtSixtyFourUnits) {
    EXPECT_EQ(evaluate(nested(31))->value, 1);
    EXPECT_FALSE(evaluate(nested(32)).has_value());
    EXPECT_EQ(evaluate(std::string(62, '-') + "5")->value, 5);
    EXPECT_FALSE(evaluate(std::string(63, '-') + "5").has_value());
    // Far deeper input is refused without exhausting the stack.
    EXPECT_FALSE(evaluate(nested(100000)).has_value());
    EXPECT_FALSE(evaluate(std::string(100000, '-') + "1").has_value());
}

TEST(MathExpressionParser, ImplicitMultiplicationOnlyWhereTheTableSaysSo) {
    using Token = MathExpressionParser::Token;
    const auto tokens = MathExpressionParser::tokenize("2pi sqrt(4) pi(2)(3)4 3 4");
    ASSERT_TRUE(tokens.has_value());
    const auto expanded = MathExpressionParser::insertImplicitMultiplication(*tokens);
    std::string kinds;
    for (const Token& token : expanded) {
        kinds += token.kind == Token::number       ? "n"
                 : token.kind == Token::identifier ? "i"
                 : token.kind == Token::multiply   ? "*"
                 : token.kind == Token::leftParen  ? "("
                 : token.kind == Token::rightParen ? ")"
                                                   : "?";
    }
    // 2*pi, pi then sqrt untouched, sqrt( untouched, )pi gets *, pi*( , )*( , )*4, 4 3 4 untouched.
    EXPECT_EQ(kinds, "n*ii(n)*i*(n)*(n)*nnn");
}

TEST(MathExpressionParser, HugeInputsStayBoundedAndUnanswered) {
    EXPECT_FALSE(evaluate(std::string(400, '9') + "^9").has_value());
    const auto long400 = evaluate(std::string(400, '9'));
    EXPECT_FALSE(long400.has_value()); // 400 nines overflow to infinity
    std::string sum = "1";
    for (int i = 0; i < 20000; ++i) {
        sum += "+1";
    }
    ASSERT_TRUE(evaluate(sum).has_value());
    EXPECT_EQ(evaluate(sum)->value, 20001);
}

} // namespace
} // namespace zelkora
