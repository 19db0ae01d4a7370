#pragma once

#include <string>
#include <string_view>

// The redaction behind the logger. The expressions are the definition; plain-ASCII text, almost
// every log message, takes hand-written scanners for the two costly ones that match exactly the
// same spans (tests compare both paths).
namespace zelk::ZelkSecretRedaction {

std::string redact(std::string_view text);

// Every rule through its regular expression, for comparison.
std::string redactWithExpressions(std::string_view text);

} // namespace zelk::ZelkSecretRedaction
