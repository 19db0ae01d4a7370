#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zelkora {

// An English text and its Turkish pair, chosen later with the configuration's language.
struct TextPair {
    std::string_view en;
    std::string_view tr;
};

// The text expander page's rules, apart from its view.
namespace TextExpanderRules {

// The editor's chips, in their order.
inline constexpr std::array<std::string_view, 6> placeholders{"{{date}}",      "{{isoDate}}", "{{time}}",
                                                              "{{clipboard}}", "{{uuid}}",    "{{weekday}}"};

struct PlaceholderReference {
    std::string_view token;
    TextPair explanation;
};
// The reference card's six rows, written out on their own (the chips have the same tokens).
const std::array<PlaceholderReference, 6>& placeholderReference();

inline constexpr std::string_view starterSandboxText =
    "Try typing ;date, ;iso, ;uuid, ;shrug or ;sign here...";

// The commit button: a trigger left after trimming white space and line breaks, and a template
// that is not empty (it is never trimmed, so spaces alone are a template).
bool canCommit(std::string_view trigger, std::string_view templateText);

// The template on one line: each line feed shown as " ↵ ".
std::string previewLine(std::string_view templateText);

// The template as its field shows it: each control character that typing it would drop (C0 but
// tab, line feed and carriage return, and DEL) as its Control Pictures sign (ESC as "␛"), so a
// template that came from elsewhere shows what it holds. `withoutVisibleControls` reads the
// field's text back into the template.
std::string withVisibleControls(std::string_view templateText);
std::string withoutVisibleControls(std::string_view shownText);

// "×" and the use count.
std::string usageLabel(long long usageCount);

// The accessibility banner's title, by the expander's and the permission's state.
TextPair bannerTitle(bool expanderActive, bool accessibilityGranted);
TextPair bannerExplanation();

} // namespace TextExpanderRules
} // namespace zelkora
