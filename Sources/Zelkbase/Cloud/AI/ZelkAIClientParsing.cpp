// The readers of chat answers: error bodies, balances and content. They hold no state and are
// shared by the one-shot call, the stream and the agent engine.
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

const json::Value* member(const json::Value& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const json::Value* object, std::string_view key) {
    if (object == nullptr) {
        return std::nullopt;
    }
    const json::Value* value = member(*object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* text = value->get_ptr<const std::string*>()) {
        return *text;
    }
    return std::nullopt;
}

const json::Value* objectMember(const json::Value* object, std::string_view key) {
    if (object == nullptr) {
        return nullptr;
    }
    const json::Value* value = member(*object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    return unicode::leadingGraphemes(text, count).text;
}

// Whether `text` holds the ASCII `needle` in any case, without a lowered copy of a long body.
// (No character outside ASCII lowers to one of the needle's letters or its underscore.)
bool containsAsciiIgnoringCase(std::string_view text, std::string_view needle) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [&lower](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

std::optional<double> parseNumberText(std::string_view raw) {
    const std::string text = unicode::trimWhitespaceAndNewlines(raw);
    std::string_view digits = text;
    // from_chars takes a leading "-" but not "+", which a service may well write.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

const json::Value* firstChoice(const json::Value& object) {
    const json::Value* choices = member(object, "choices");
    if (choices == nullptr || !choices->is_array() || choices->empty() ||
        !std::all_of(choices->begin(), choices->end(), [](const json::Value& c) { return c.is_object(); })) {
        return nullptr;
    }
    return &choices->front();
}

// The "text" members of the parts that have a text one, joined with `separator`.
std::string joinedTextParts(const json::Value& parts, std::string_view separator) {
    std::string joined;
    bool first = true;
    for (const json::Value& part : parts) {
        if (const auto text = stringMember(&part, "text")) {
            if (!first) {
                joined += separator;
            }
            joined += *text;
            first = false;
        }
    }
    return joined;
}

} // namespace

ZelkAIClientError ZelkAIClient::parseHTTPError(int statusCode, std::string_view data) {
    // A view: an error body may be as large as any answer, and only its first characters are kept.
    const std::string_view raw =
        unicode::isValidUtf8(data) ? unicode::trimmedWhitespaceAndNewlines(data) : std::string_view();
    std::optional<std::string> code;
    std::optional<std::string> message;
    std::optional<std::string> app;
    if (const auto parsed = parseOutsideJson(data); parsed && parsed->is_object()) {
        const json::Value* top = &*parsed;
        const json::Value* err = objectMember(top, "error");
        code = stringMember(top, "error");
        if (!code)
            code = stringMember(err, "code");
        if (!code)
            code = stringMember(err, "type");
        if (!code)
            code = stringMember(top, "code");
        message = stringMember(top, "message");
        if (!message)
            message = stringMember(err, "message");
        app = stringMember(top, "app");
        if (!app)
            app = stringMember(err, "app");
    }
    if (statusCode == 402) {
        constexpr std::string_view budgetCode = "app_budget_exceeded";
        const bool budget = (code && code->size() == budgetCode.size() && containsAsciiIgnoringCase(*code, budgetCode)) ||
                            containsAsciiIgnoringCase(raw, budgetCode);
        // The server's details are shown as they come, so they are cut like any error body.
        const auto capped = [](std::optional<std::string> text) -> std::optional<std::string> {
            if (text) {
                text = firstCharacters(*text, maxErrorMessageCharacters);
            }
            return text;
        };
        if (budget) {
            return ZelkAIClientError::appBudgetExceeded(capped(std::move(app)), capped(std::move(message)));
        }
        return ZelkAIClientError::insufficientCredits(capped(std::move(message)));
    }
    std::string_view detail = raw;
    if (message && !message->empty()) {
        detail = *message;
    } else if (code && !code->empty()) {
        detail = *code;
    }
    return ZelkAIClientError::httpError(statusCode, firstCharacters(detail, maxErrorMessageCharacters));
}

std::optional<double> ZelkAIClient::parseFiniteDouble(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    std::optional<double> number;
    if (value->is_number()) {
        number = value->get<double>();
    } else if (const auto* text = value->get_ptr<const std::string*>()) {
        number = parseNumberText(*text);
    }
    if (number && !std::isfinite(*number)) {
        return std::nullopt;
    }
    return number;
}

ZelkAIBillingBalance ZelkAIClient::extractBillingBalance(const platform::HttpResponse* http,
                                                         const json::Value* jsonObject) {
    ZelkAIBillingBalance balance;
    if (const json::Value* billing =
            jsonObject != nullptr ? objectMember(jsonObject, "halvero_billing") : nullptr) {
        balance.availableUSD = parseFiniteDouble(member(*billing, "available_usd"));
        if (!balance.availableUSD) {
            if (const auto micros = parseFiniteDouble(member(*billing, "available_micros"))) {
                balance.availableUSD = *micros / 1'000'000.0;
            }
        }
        balance.creditsAvailable = parseFiniteDouble(member(*billing, "credits_available"));
    }
    const auto fromHeader = [http](std::string_view name) -> std::optional<double> {
        const auto text = http->header(name);
        if (!text) {
            return std::nullopt;
        }
        const json::Value value(*text);
        return parseFiniteDouble(&value);
    };
    if (http != nullptr) {
        if (!balance.availableUSD) {
            balance.availableUSD = fromHeader("X-Quorra-Available-Usd");
        }
        if (!balance.creditsAvailable) {
            balance.creditsAvailable = fromHeader("X-Quorra-Credits-Available");
        }
    }
    return balance;
}

std::optional<std::string> ZelkAIClient::extractNonStreamingContent(const json::Value& object) {
    if (const json::Value* choice = firstChoice(object)) {
        if (const json::Value* message = objectMember(choice, "message")) {
            const json::Value* content = member(*message, "content");
            if (content != nullptr && content->is_string()) {
                return unicode::trimWhitespaceAndNewlines(content->get_ref<const std::string&>());
            }
            if (content != nullptr && content->is_array()) {
                const std::string joined = joinedTextParts(*content, "\n");
                if (!joined.empty()) {
                    return unicode::trimWhitespaceAndNewlines(joined);
                }
            }
        }
    }
    if (const auto content = stringMember(objectMember(&object, "message"), "content")) {
        return unicode::trimWhitespaceAndNewlines(*content);
    }
    if (const auto response = stringMember(&object, "response")) {
        return unicode::trimWhitespaceAndNewlines(*response);
    }
    return std::nullopt;
}

std::optional<std::string> ZelkAIClient::extractOllamaStreamDelta(const json::Value& object) {
    if (const auto content = stringMember(objectMember(&object, "message"), "content")) {
        return content;
    }
    return stringMember(&object, "response");
}

std::optional<std::string> ZelkAIClient::extractOpenAIStreamDelta(const json::Value& object) {
    const json::Value* choice = firstChoice(object);
    if (choice == nullptr) {
        return std::nullopt;
    }
    if (const json::Value* delta = objectMember(choice, "delta")) {
        const json::Value* content = member(*delta, "content");
        if (content != nullptr && content->is_string()) {
            return content->get<std::string>();
        }
        if (content != nullptr && content->is_array() &&
            std::all_of(content->begin(), content->end(),
                        [](const json::Value& part) { return part.is_object(); })) {
            std::string joined = joinedTextParts(*content, "");
            if (joined.empty()) {
                return std::nullopt;
            }
            return joined;
        }
    }
    if (const auto content = stringMember(objectMember(choice, "message"), "content")) {
        return content;
    }
    if (const json::Value* text = member(*choice, "text")) {
        return text->is_string() ? std::optional<std::string>(text->get<std::string>()) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace zelk
