#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ZelkoraCore/Search/LauncherEngines.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/SuiteBusActionDescriptor.hpp"

namespace zelkora {

// The fixed list of commands the launcher offers for the sibling apps. The catalog only
// describes them; sending one is the suite command bus's job.
namespace SuiteCommandCatalog {

// All 28 rows in catalog order, built once on first use.
const std::vector<SuiteBusActionDescriptor>& allActions();

// The first row for the exact (case-sensitive) raw values, or nullopt.
std::optional<SuiteBusActionDescriptor> action(std::string_view targetAppRaw,
                                               std::string_view commandKindRaw);

// The rows whose sibling is among the family apps of `applications`, in catalog order. A sibling
// counts as installed by its bundle identifier or by its name, both compared ignoring case.
std::vector<SuiteBusActionDescriptor> availableActions(std::span<const IndexedApplication> applications);

} // namespace SuiteCommandCatalog

// The catalog as the palette search consumes it.
class SuiteCommandCatalogSource final : public LauncherSuiteCatalog {
  public:
    std::vector<SuiteBusActionDescriptor>
    availableActions(std::span<const IndexedApplication> applications) const override;
};

} // namespace zelkora
