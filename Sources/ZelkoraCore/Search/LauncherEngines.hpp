#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Expander/PlaceholderContext.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/SuiteBusActionDescriptor.hpp"

// What the palette search and the palette's copy rules need of the launcher engines. The engines
// implement (or are adapted to) these, so the search never depends on how they work and tests
// hand it small fakes.
namespace zelkora {

// The calculator the search consults for every query.
class LauncherCalculator {
public:
    virtual ~LauncherCalculator() = default;
    // `timeZone` is an IANA identifier ("Europe/Istanbul"). No answer for a query of no kind; never
    // throws.
    virtual std::optional<CalculationResult> evaluate(std::string_view query, zelk::Date now,
                                                      const std::string& timeZone) const = 0;
};

// The commands that installed family apps accept.
class LauncherSuiteCatalog {
public:
    virtual ~LauncherSuiteCatalog() = default;
    // In catalog order; empty when no family app is among `applications`. Never throws.
    virtual std::vector<SuiteBusActionDescriptor>
    availableActions(std::span<const IndexedApplication> applications) const = 0;
};

// Fills a snippet template's double-brace placeholders.
class LauncherPlaceholderExpander {
public:
    virtual ~LauncherPlaceholderExpander() = default;
    // A template without "{{" comes back unchanged. Never throws.
    virtual std::string expandPlaceholders(std::string_view templateText,
                                           const PlaceholderContext& context) const = 0;
};

} // namespace zelkora
