#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkoraApp/ViewModels/Studio/TextExpanderRules.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"

namespace zelkora {

// The commands-and-web page's rules, apart from its view.
namespace CommandsWebRules {

struct CalculatorExample {
    std::string_view expr;
    TextPair note;
};
const std::array<CalculatorExample, 15>& calculatorExamples();

// The default query of the Test buttons.
inline constexpr std::string_view defaultTestQuery = "Halvero";

// Spaces and tabs (the white space of a line), not line breaks, trimmed from both ends.
std::string trimLineWhitespace(std::string_view text);

// Add needs a keyword and a URL template that keep something after trimming spaces and tabs.
bool canAdd(std::string_view keyword, std::string_view urlTemplate);

// The Test buttons' query: trimmed of white space and line breaks, else the default.
std::string testQuery(std::string_view quickTestQuery);

// "= " and the answer, or "= —" when the calculator had none.
std::string exampleAnswer(const std::optional<CalculationResult>& result);

// Adaptive grid columns: as many as fit at the minimum width with the spacing between them,
// at least one.
int adaptiveColumnCount(double width, double minimumWidth, double spacing);

struct TileTexts {
    TextPair title;
    TextPair subtitle;
};
// A command tile's texts: the command kind's own title and subtitle, the words the palette shows.
TileTexts tileTexts(SystemCommandKind kind);

} // namespace CommandsWebRules
} // namespace zelkora
