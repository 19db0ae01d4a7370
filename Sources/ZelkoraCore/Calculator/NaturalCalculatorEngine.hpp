#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Search/LauncherEngines.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"

namespace zelkora {

// The calculator's one entry: a free-text query is tried as a date expression, a developer tool, a
// number-base, currency or unit conversion, a percentage phrase and arithmetic, in that order, and
// the first answer wins. Immutable; one instance serves any number of threads.
class NaturalCalculatorEngine final : public LauncherCalculator {
  public:
    // Without a store, currency conversions are never answered.
    explicit NaturalCalculatorEngine(std::shared_ptr<const CurrencyRateStore> currencyStore);

    const std::shared_ptr<const CurrencyRateStore>& currencyStore() const { return currencyStore_; }

    // `timeZone` is an IANA identifier; dates are shown in it.
    std::optional<CalculationResult> evaluate(std::string_view query, zelk::Date now,
                                              const std::string& timeZone) const override;

  private:
    std::optional<CalculationResult> evaluateConversion(const std::string& expression) const;
    static std::optional<CalculationResult> evaluateNaturalPercentage(const std::string& query);
    static std::optional<CalculationResult> evaluateArithmetic(const std::string& query);

    std::shared_ptr<const CurrencyRateStore> currencyStore_;
};

} // namespace zelkora
