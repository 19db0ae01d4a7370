#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"



namespace zelk {
namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::optional<ZelkDistributionChannel>& runtimeOverride() {
    static std::optional<ZelkDistributionChannel> value;
    return value;
}

std::optional<ZelkDistributionChannel> channelInInfo(const std::optional<json::Value>& info) {
    if (!info || !info->is_object() || info->empty()) {
        return std::nullopt;
    }
    const auto found = info->find(std::string(ZelkDistributionChannel::infoKey));
    if (found == info->end() || !found->is_string()) {
        return std::nullopt;
    }
    return ZelkDistributionChannel::parse(found->get<std::string>());
}

} // namespace

std::string_view ZelkDistributionChannel::rawValue() const {
    switch (value) {
    case directWeb: return "direct_web";
    case appStore: return "app_store";
    case googlePlay: return "google_play";
    }
    return "direct_web";
}

std::optional<ZelkDistributionChannel> ZelkDistributionChannel::fromRawValue(std::string_view raw) {
    for (const auto channel : allCases()) {
        if (channel.rawValue() == raw) {
            return channel;
        }
    }
    return std::nullopt;
}

std::array<ZelkDistributionChannel, 3> ZelkDistributionChannel::allCases() {
    return {directWeb, appStore, googlePlay};
}

std::optional<ZelkDistributionChannel> ZelkDistributionChannel::parse(std::string_view text) {
    std::string word = unicode::trimWhitespaceAndNewlines(text);
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static const std::pair<std::string_view, Value> table[] = {
        {"app_store", appStore},     {"appstore", appStore},     {"mas", appStore},
        {"ios_app_store", appStore}, {"apple", appStore},        {"direct_web", directWeb},
        {"direct", directWeb},       {"web", directWeb},         {"dmg", directWeb},
        {"standalone", directWeb},   {"google_play", googlePlay}, {"play_store", googlePlay},
        {"play", googlePlay},        {"android", googlePlay},
    };
    for (const auto& [name, channel] : table) {
        if (name == word) {
            return ZelkDistributionChannel(channel);
        }
    }
    return std::nullopt;
}

bool ZelkDistributionChannel::bundleHasMASReceipt(const ZelkBundle& bundle) {
    // A store build keeps its receipt beside the information dictionary, in _MASReceipt/receipt.
    std::error_code error;
    return std::filesystem::exists(bundle.infoPlistPath().parent_path() / "_MASReceipt" / "receipt", error);
}

ZelkDistributionChannel ZelkDistributionChannel::current() {
    {
        std::lock_guard guard(overrideLock());
        if (runtimeOverride()) {
            return *runtimeOverride();
        }
    }
    const ZelkBundle bundle = ZelkBundle::main();
    if (auto fromInfo = channelInInfo(bundle.infoDictionary())) {
        return *fromInfo;
    }
    if (const char* forced = std::getenv(std::string(environmentKey).c_str())) {
        if (auto channel = parse(forced)) {
            return *channel;
        }
    }
    if (std::getenv(std::string(sandboxEnvironmentKey).c_str()) != nullptr && bundleHasMASReceipt(bundle)) {
        return appStore;
    }
    return directWeb;
}

void ZelkDistributionChannel::setRuntimeOverride(std::optional<ZelkDistributionChannel> channel) {
    std::lock_guard guard(overrideLock());
    runtimeOverride() = channel;
}

ZelkDistributionChannel ZelkDistributionChannel::detect(bool compileTimeAppStore,
                                                        const std::optional<json::Value>& infoDictionary,
                                                        const std::map<std::string, std::string>& environment,
                                                        std::optional<bool> hasMASReceipt,
                                                        std::optional<bool> isAppSandboxed) {
    if (auto fromInfo = channelInInfo(infoDictionary)) {
        return *fromInfo;
    }
    if (compileTimeAppStore) {
        return appStore;
    }
    if (auto found = environment.find(std::string(environmentKey)); found != environment.end()) {
        if (auto channel = parse(found->second)) {
            return *channel;
        }
    }
    const bool sandboxed = isAppSandboxed.value_or(environment.contains(std::string(sandboxEnvironmentKey)));
    const bool receipt = hasMASReceipt ? *hasMASReceipt : bundleHasMASReceipt(ZelkBundle::main());
    return sandboxed && receipt ? appStore : directWeb;
}

ZelkDistributionChannel ZelkDistributionChannel::decode(const json::Value& value) {
    const std::string raw = json::asString(value, "distribution channel");
    if (auto channel = fromRawValue(raw)) {
        return *channel;
    }
    throw json::DecodeError("unknown distribution channel \"" + raw + "\"");
}

} // namespace zelk
