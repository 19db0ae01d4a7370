#include "Zelkbase/Cloud/AI/ZelkAILocalModelDiscovery.hpp"

#include <cmath>
#include <limits>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {

namespace ZelkAILocalModelDiscovery {
namespace {

struct Server {
    std::string_view prefix;     // of the id: "ollama/"
    std::string_view providerId; // "ollama"
    std::string_view suffix;     // of the display name without a catalog match
};

constexpr Server kOllama{"ollama/", "ollama", " (Ollama)"};
constexpr Server kLMStudio{"lmstudio/", "lmstudio", " (LM Studio)"};

ZelkAIDiscoveredLocalModel discovered(const Server& server, const std::string& name,
                                      const ZelkAIModelCatalogDocument& catalog) {
    ZelkAIDiscoveredLocalModel model;
    model.id = std::string(server.prefix) + name;
    model.providerId = std::string(server.providerId);
    model.apiModelId = name;
    model.catalogMatch = catalog.model(model.id);
    if (!model.catalogMatch) {
        model.catalogMatch = catalog.model(name);
    }
    model.displayName =
        model.catalogMatch ? model.catalogMatch->displayName : name + std::string(server.suffix);
    return model;
}

// The array under `key` of a JSON object body, when every element is an object.
std::optional<json::Value> objectArray(std::string_view body, const char* key) {
    auto document = parseOutsideJson(body);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    const auto found = document->find(key);
    if (found == document->end() || !found->is_array()) {
        return std::nullopt;
    }
    for (const json::Value& element : *found) {
        if (!element.is_object()) {
            return std::nullopt;
        }
    }
    return std::move(*found);
}

std::optional<std::string> nonEmptyText(const json::Value& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    std::string text = found->get<std::string>();
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

} // namespace

std::optional<std::string> endpointURL(std::string_view base, std::string_view path) {
    while (!base.empty() && base.front() == '/') {
        base.remove_prefix(1);
    }
    while (!base.empty() && base.back() == '/') {
        base.remove_suffix(1);
    }
    const auto url = platform::HttpUrl::parse(std::string(base) + std::string(path));
    return url ? std::optional(url->text) : std::nullopt;
}

std::optional<std::int64_t> sizeInBytes(const json::Value& size) {
    if (size.is_number_integer() && !size.is_number_unsigned()) {
        const auto value = size.get<std::int64_t>();
        return value >= 0 ? std::optional(value) : std::nullopt;
    }
    if (size.is_number_unsigned()) {
        const auto value = size.get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::optional(static_cast<std::int64_t>(value))
                   : std::nullopt;
    }
    if (size.is_number_float()) {
        const double value = size.get<double>();
        // 2^63 is exact in a double; anything from there on would not convert.
        if (std::isfinite(value) && value >= 0 && value < 9223372036854775808.0) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<ZelkAIDiscoveredLocalModel>>
parseOllamaTags(std::string_view body, const ZelkAIModelCatalogDocument& catalog) {
    const auto entries = objectArray(body, "models");
    if (!entries) {
        return std::nullopt;
    }
    std::vector<ZelkAIDiscoveredLocalModel> out;
    for (const json::Value& entry : *entries) {
        const auto name = nonEmptyText(entry, "name");
        if (!name) {
            continue;
        }
        ZelkAIDiscoveredLocalModel model = discovered(kOllama, *name, catalog);
        if (const auto size = entry.find("size"); size != entry.end()) {
            model.sizeBytes = sizeInBytes(*size);
        }
        out.push_back(std::move(model));
    }
    return out;
}

std::optional<std::vector<ZelkAIDiscoveredLocalModel>>
parseLMStudioModels(std::string_view body, const ZelkAIModelCatalogDocument& catalog) {
    const auto entries = objectArray(body, "data");
    if (!entries) {
        return std::nullopt;
    }
    std::vector<ZelkAIDiscoveredLocalModel> out;
    for (const json::Value& entry : *entries) {
        if (const auto id = nonEmptyText(entry, "id")) {
            out.push_back(discovered(kLMStudio, *id, catalog));
        }
    }
    return out;
}

} // namespace ZelkAILocalModelDiscovery

namespace {

// One listing request within the discovery's total limit; the body of a 2xx answer, else none.
std::optional<std::string> fetchListing(const platform::HttpClient& session,
                                        const std::optional<std::string>& url,
                                        const platform::CancellationToken& token) {
    if (!url) {
        return std::nullopt;
    }
    platform::HttpOptions options;
    options.connectTimeout = ZelkAIModelRegistry::discoveryTimeout;
    options.totalTimeout = ZelkAIModelRegistry::discoveryTimeout;
    options.idleTimeout = ZelkAIModelRegistry::discoveryTimeout;
    options.maxResponseBytes = 4u << 20;
    options.allowLoopbackHttp = true;
    // The listings carry no secret: a server elsewhere on the user's own network may answer.
    options.allowLocalNetworkHttp = true;
    options.cancellation = token;
    const auto response = session.send({"GET", *url, {}, {}}, options);
    if (!response || response->status < 200 || response->status > 299) {
        return std::nullopt;
    }
    return response->body;
}

} // namespace

std::vector<ZelkAIDiscoveredLocalModel>
ZelkAIModelRegistry::discover(const std::string& ollamaBaseURL, const std::string& lmStudioBaseURL,
                              const platform::CancellationToken& token) {
    namespace discovery = ZelkAILocalModelDiscovery;
    const ZelkAIModelCatalogDocument catalog = loadCurrent().document;
    const auto ollamaURL = discovery::endpointURL(ollamaBaseURL, "/api/tags");
    const auto lmStudioURL = discovery::endpointURL(lmStudioBaseURL, "/models");

    // Both servers are asked at once, so two silent ones cost one time limit, not two. The
    // group's thread follows the registry's token as well as its own.
    platform::TaskGroup probes;
    auto lmStudioBody = probes.spawn([&] { return fetchListing(*session_, lmStudioURL, token); });
    const auto ollamaBody = fetchListing(*session_, ollamaURL, token);

    std::vector<ZelkAIDiscoveredLocalModel> out;
    if (ollamaBody) {
        if (auto models = discovery::parseOllamaTags(*ollamaBody, catalog)) {
            out = std::move(*models);
        }
    }
    if (const auto body = lmStudioBody.get()) {
        if (auto models = discovery::parseLMStudioModels(*body, catalog)) {
            out.insert(out.end(), std::make_move_iterator(models->begin()),
                       std::make_move_iterator(models->end()));
        }
    }
    return out;
}

} // namespace zelk
