#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// simdjson's parser reaches its implementation through a pointer that GCC cannot prove set; the
// library sets it on construction.
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <simdjson.h>

#include "ZelkPlatform/Formats/JsonBudget.hpp"

namespace zelk {
namespace {

using json::Value;

// Deepest nesting the module reads: the top-level value is depth 0.
constexpr std::size_t kMaxDepth = json::maxNestingDepth;
// How many values are built between two looks at the caller's cancellation.
constexpr std::uint32_t kValuesPerCancellationCheck = 4096;
// Objects from this many members on find repeated keys through a table instead of a search.
constexpr std::size_t kIndexFrom = 16;
// A thread keeps its parser's buffers for documents up to this size; a larger one gets a parser
// of its own, so one big answer does not pin its memory for the life of the thread.
constexpr std::size_t kKeptParserBytes = std::size_t{1} << 20;
// simdjson's tape takes up to eight times the text on its own, before a value is built; beyond
// this size the module reads the document, whose memory stays within a few times its size.
constexpr std::size_t kFastPathMaxBytes = std::size_t{4} << 20;

// Why a document is handed to the module's parser instead: the module then gives the answer, or
// the explanation, word for word.
enum class Outcome { built, cancelled, deferToModule };

class Builder {
  public:
    Builder(const json::ParseLimits& limits, std::size_t textBytes) : limits_(limits), budget_(textBytes) {}

    Outcome build(simdjson::dom::element element, Value& out) {
        if (!build(element, out, 0)) {
            return outcome_;
        }
        return Outcome::built;
    }

  private:
    bool stop(Outcome outcome) {
        outcome_ = outcome;
        return false;
    }

    bool tick() {
        if (limits_.cancellation != nullptr && ++built_ % kValuesPerCancellationCheck == 0 &&
            limits_.cancellation->isCancelled()) {
            return stop(Outcome::cancelled);
        }
        return true;
    }

    bool build(simdjson::dom::element element, Value& out, std::size_t depth) {
        if (!tick()) {
            return false;
        }
        // Too deep, or more values than the document's size allows: the module refuses it and
        // says why.
        if (depth > kMaxDepth) {
            return stop(Outcome::deferToModule);
        }
        using Type = simdjson::dom::element_type;
        bool charged = false;
        if (element.type() == Type::ARRAY || element.type() == Type::OBJECT) {
            charged = budget_.container();
        } else if (element.type() == Type::STRING) {
            charged = budget_.string(element.get_string().value_unsafe().size());
        } else {
            charged = budget_.scalar();
        }
        if (!charged) {
            return stop(Outcome::deferToModule);
        }
        switch (element.type()) {
        case Type::ARRAY: {
            out = Value::array();
            auto& elements = out.get_ref<Value::array_t&>();
            const simdjson::dom::array array = element.get_array().value_unsafe();
            elements.reserve(array.size());
            for (simdjson::dom::element child : array) {
                elements.emplace_back();
                if (!build(child, elements.back(), depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case Type::OBJECT:
            return buildObject(element.get_object().value_unsafe(), out, depth);
        case Type::INT64: {
            const std::int64_t value = element.get_int64().value_unsafe();
            // The module reads every integer without a sign as unsigned.
            if (value >= 0) {
                out = Value(static_cast<std::uint64_t>(value));
            } else {
                out = Value(value);
            }
            return true;
        }
        case Type::UINT64:
            out = Value(element.get_uint64().value_unsafe());
            return true;
        case Type::DOUBLE: {
            const double value = element.get_double().value_unsafe();
            // simdjson reads "-0" and "-0.0" alike; the module reads the one as the unsigned 0
            // and the other as a double, so it decides.
            if (value == 0.0 && std::signbit(value)) {
                return stop(Outcome::deferToModule);
            }
            out = Value(value);
            return true;
        }
        case Type::STRING:
            out = Value(std::string(element.get_string().value_unsafe()));
            return true;
        case Type::BOOL:
            out = Value(element.get_bool().value_unsafe());
            return true;
        case Type::NULL_VALUE:
            out = Value(nullptr);
            return true;
        }
        return stop(Outcome::deferToModule);
    }

    bool buildObject(simdjson::dom::object object, Value& out, std::size_t depth) {
        out = Value::object();
        auto& members = out.get_ref<Value::object_t&>();
        const std::size_t count = object.size();
        // Members of one object, repeated keys included.
        if (count > limits_.maxMembersPerObject) {
            return stop(Outcome::deferToModule);
        }
        members.reserve(count);
        // An open-addressing table of member positions (+ 1; 0 is a free slot), at most half full
        // since the number of members is known before the first is read.
        std::vector<std::uint32_t> slots;
        if (count >= kIndexFrom) {
            slots.assign(std::bit_ceil(count * 2), 0);
        }
        const std::size_t mask = slots.size() - 1;
        for (const auto field : object) {
            std::size_t position = members.size();
            if (!slots.empty()) {
                std::size_t at = std::hash<std::string_view>{}(field.key) & mask;
                for (; slots[at] != 0; at = (at + 1) & mask) {
                    if (members.begin()[static_cast<std::ptrdiff_t>(slots[at] - 1)].first == field.key) {
                        position = slots[at] - 1;
                        break;
                    }
                }
                if (position == members.size()) {
                    slots[at] = static_cast<std::uint32_t>(position + 1);
                }
            } else {
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (members.begin()[static_cast<std::ptrdiff_t>(i)].first == field.key) {
                        position = i;
                        break;
                    }
                }
            }
            Value* slot = nullptr;
            if (position == members.size()) {
                if (!budget_.key(field.key.size())) {
                    return stop(Outcome::deferToModule);
                }
                members.emplace_back(std::string(field.key), nullptr);
                slot = &members.back().second;
            } else {
                slot = &members.begin()[static_cast<std::ptrdiff_t>(position)].second;
                *slot = nullptr;
            }
            if (!build(field.value, *slot, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    const json::ParseLimits& limits_;
    json::ValueBudget budget_;
    std::uint32_t built_ = 0;
    Outcome outcome_ = Outcome::deferToModule;
};

std::expected<json::Value, std::string> readWith(simdjson::dom::parser& parser, std::string_view text,
                                                 std::string_view body, const json::ParseLimits& limits) {
    const simdjson::padded_string padded(body);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
        // Broken, too deep or a number out of simdjson's range: the module reads it and says why.
        return json::parseExplained(text, limits);
    }
    Value document;
    switch (Builder(limits, text.size()).build(root, document)) {
    case Outcome::built:
        return document;
    case Outcome::cancelled:
        return std::unexpected(std::string("cancelled"));
    case Outcome::deferToModule:
        break;
    }
    return json::parseExplained(text, limits);
}

} // namespace

std::expected<json::Value, std::string> parseOutsideJsonExplained(std::string_view text,
                                                                  const json::ParseLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return json::parseExplained(text, limits);
    }
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(3);
    }
    // simdjson reads a padded copy of the text: text that cannot begin a document (an HTML or
    // plain-text error page) goes to the module, which refuses it at its first byte. So does text
    // with a NUL in it, which is never JSON, so that the refusal names the same place.
    if (body.size() > kFastPathMaxBytes || body.find('\0') != std::string_view::npos) {
        return json::parseExplained(text, limits);
    }
    const auto first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || std::string_view("{[\"-0123456789tfn").find(body[first]) ==
                                               std::string_view::npos) {
        return json::parseExplained(text, limits);
    }
    // simdjson's own depth limit (1024) lies beyond the module's, so refusing the depth stays the
    // module's word.
    static_assert(simdjson::DEFAULT_MAX_DEPTH > kMaxDepth + 1);
    if (body.size() > kKeptParserBytes) {
        simdjson::dom::parser own;
        return readWith(own, text, body, limits);
    }
    thread_local simdjson::dom::parser kept;
    return readWith(kept, text, body, limits);
}

std::optional<json::Value> parseOutsideJson(std::string_view text, const json::ParseLimits& limits) {
    auto parsed = parseOutsideJsonExplained(text, limits);
    if (!parsed) {
        return std::nullopt;
    }
    return std::move(*parsed);
}

} // namespace zelk
