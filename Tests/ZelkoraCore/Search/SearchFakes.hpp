#pragma once

#include <map>
#include <string>
#include <vector>

#include "ZelkoraCore/Search/LauncherEngines.hpp"

namespace zelkora::testing {

// Answers only the queries it was given, and remembers what it was asked.
class FakeCalculator : public LauncherCalculator {
public:
    std::map<std::string, CalculationResult> answers;
    mutable std::vector<std::string> queries;
    mutable std::string lastTimeZone;

    std::optional<CalculationResult> evaluate(std::string_view query, zelk::Date, const std::string& timeZone) const override {
        queries.emplace_back(query);
        lastTimeZone = timeZone;
        const auto it = answers.find(std::string(query));
        return it == answers.end() ? std::nullopt : std::optional(it->second);
    }
};

// Offers its descriptors when any family app is installed, like the real catalog.
class FakeSuiteCatalog : public LauncherSuiteCatalog {
public:
    std::vector<SuiteBusActionDescriptor> descriptors;

    std::vector<SuiteBusActionDescriptor> availableActions(std::span<const IndexedApplication> apps) const override {
        for (const auto& app : apps) {
            if (app.isQuorraApp) {
                return descriptors;
            }
        }
        return {};
    }
};

// Marks the template so tests can see it was expanded, and records the arguments.
class FakeExpander : public LauncherPlaceholderExpander {
public:
    mutable std::string lastClipboard;
    mutable std::string lastTimeZone;

    std::string expandPlaceholders(std::string_view templateText, const PlaceholderContext& context) const override {
        lastClipboard = context.clipboard;
        lastTimeZone = context.timeZone;
        return "expanded:" + std::string(templateText);
    }
};

} // namespace zelkora::testing
