#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

// Coding and hashing pieces shared by the catalog's records (not part of their interface).
namespace zelk::catalogcoding {

// The value must be a JSON object; `what` names the record in the error.
void requireRecord(const json::Value& value, std::string_view what);

std::vector<std::string> requireStrings(const json::Value& object, std::string_view key);

// A required nested record.
template <typename Record> Record requireNested(const json::Value& object, std::string_view key) {
    return Record::fromJson(json::requireObject(object, key));
}

// An optional nested record: missing or null gives none, any other non-object fails.
template <typename Record>
std::optional<Record> optionalNested(const json::Value& object, std::string_view key) {
    if (const json::Value* found = json::optionalObject(object, key)) {
        return Record::fromJson(*found);
    }
    return std::nullopt;
}

template <typename Record>
std::vector<Record> requireRecords(const json::Value& object, std::string_view key) {
    std::vector<Record> out;
    const json::Value& array = json::requireArray(object, key);
    out.reserve(array.size());
    for (const json::Value& element : array) {
        out.push_back(Record::fromJson(element));
    }
    return out;
}

// Absent optionals are left out, never written as null.
template <typename T> void putOptional(json::Value& object, const char* key, const std::optional<T>& value) {
    if (value) {
        if constexpr (requires { value->toJson(); }) {
            object[key] = value->toJson();
        } else {
            object[key] = *value;
        }
    }
}

template <typename Record> json::Value encodeRecords(const std::vector<Record>& records) {
    json::Value out = json::Value::array();
    for (const Record& record : records) {
        out.push_back(record.toJson());
    }
    return out;
}

// Field-by-field hash combination, so that records that compare equal hash alike.
class Hasher {
  public:
    template <typename T> Hasher& add(const T& value) {
        mix(hashOf(value));
        return *this;
    }
    std::size_t value() const { return seed_; }

  private:
    template <typename T> static std::size_t hashOf(const T& value) { return std::hash<T>{}(value); }
    template <typename T> static std::size_t hashOf(const std::optional<T>& value) {
        return value ? hashOf(*value) + 1 : 0;
    }
    template <typename T> static std::size_t hashOf(const std::vector<T>& values) {
        Hasher inner;
        inner.mix(values.size());
        for (const T& value : values) {
            inner.mix(hashOf(value));
        }
        return inner.seed_;
    }
    void mix(std::size_t h) { seed_ ^= h + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2); }
    std::size_t seed_ = 0;
};

} // namespace zelk::catalogcoding
