#include "Zelkbase/Versions/ZelkReleaseLogRecord.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

std::vector<std::string> stringList(const json::Value& array, std::string_view what) {
    if (!array.is_array()) {
        throw json::DecodeError(std::string(what) + " must be a list of texts");
    }
    std::vector<std::string> list;
    for (const auto& item : array) {
        list.push_back(json::asString(item, what));
    }
    return list;
}

std::map<std::string, std::string> stringMap(const json::Value& object, std::string_view key) {
    std::map<std::string, std::string> map;
    if (const json::Value* found = json::optionalObject(object, key)) {
        for (const auto& [code, text] : found->items()) {
            map[code] = json::asString(text, key);
        }
    }
    return map;
}

std::map<std::string, std::vector<std::string>> listMap(const json::Value& object, std::string_view key) {
    std::map<std::string, std::vector<std::string>> map;
    if (const json::Value* found = json::optionalObject(object, key)) {
        for (const auto& [code, list] : found->items()) {
            map[code] = stringList(list, key);
        }
    }
    return map;
}

// The language chain of a release note: the language, its fallback parent, then English.
std::vector<std::string> languageChain(ZelkLanguage language) {
    std::vector<std::string> codes{std::string(language.rawValue())};
    if (const auto parent = language.fallbackParent()) {
        codes.emplace_back(parent->rawValue());
    }
    codes.emplace_back("en");
    return codes;
}

template <typename Value>
const Value* firstNonEmpty(const std::map<std::string, Value>& map, ZelkLanguage language) {
    for (const std::string& code : languageChain(language)) {
        const auto found = map.find(code);
        if (found != map.end() && !found->second.empty()) {
            return &found->second;
        }
    }
    return nullptr;
}

} // namespace

std::string ZelkReleaseLogRecord::id() const {
    return timestamp + "-" + app + "-" + toVersion + "-" + std::to_string(toBuild);
}

std::string ZelkReleaseLogRecord::shortDate() const {
    const auto characters = unicode::graphemes(timestamp);
    if (characters.size() <= 10) {
        return timestamp;
    }
    std::string date;
    for (std::size_t i = 0; i < 10; ++i) {
        date += characters[i];
    }
    return date;
}

std::string ZelkReleaseLogRecord::localizedSummary(ZelkLanguage language) const {
    const std::string* found = firstNonEmpty(summaryI18n, language);
    return found ? *found : summary;
}

std::vector<std::string> ZelkReleaseLogRecord::localizedDetails(ZelkLanguage language) const {
    const std::vector<std::string>* found = firstNonEmpty(detailsI18n, language);
    return found ? *found : details;
}

ZelkReleaseLogRecord ZelkReleaseLogRecord::fromJson(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a release record must be an object");
    }
    ZelkReleaseLogRecord record;
    record.timestamp = json::optionalString(value, "timestamp").value_or(record.timestamp);
    record.app = json::optionalString(value, "app").value_or(record.app);
    record.fromVersion = json::optionalString(value, "fromVersion").value_or(record.fromVersion);
    record.toVersion = json::optionalString(value, "toVersion").value_or(record.toVersion);
    record.fromBuild = json::optionalInt64(value, "fromBuild").value_or(record.fromBuild);
    record.toBuild = json::optionalInt64(value, "toBuild").value_or(record.toBuild);
    record.bumpKind = json::optionalString(value, "bumpKind").value_or(record.bumpKind);
    record.section = json::optionalString(value, "section").value_or(record.section);
    record.summary = json::optionalString(value, "summary").value_or(record.summary);
    if (const json::Value* details = json::optionalArray(value, "details")) {
        record.details = stringList(*details, "details");
    }
    record.summaryI18n = stringMap(value, "summary_i18n");
    record.detailsI18n = listMap(value, "details_i18n");
    record.gitCommit = json::optionalString(value, "gitCommit").value_or(record.gitCommit);
    return record;
}

json::Value ZelkReleaseLogRecord::toJson() const {
    json::Value object = json::Value::object();
    object["timestamp"] = timestamp;
    object["app"] = app;
    object["fromVersion"] = fromVersion;
    object["toVersion"] = toVersion;
    object["fromBuild"] = fromBuild;
    object["toBuild"] = toBuild;
    object["bumpKind"] = bumpKind;
    object["section"] = section;
    object["summary"] = summary;
    object["details"] = details;
    json::Value summaries = json::Value::object();
    for (const auto& [code, text] : summaryI18n) {
        summaries[code] = text;
    }
    object["summary_i18n"] = summaries;
    json::Value detailLists = json::Value::object();
    for (const auto& [code, list] : detailsI18n) {
        detailLists[code] = list;
    }
    object["details_i18n"] = detailLists;
    object["gitCommit"] = gitCommit;
    return object;
}

} // namespace zelk
