#include "ZelkoraApp/App/CurrencyRatesHelper.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"

namespace zelkora::CurrencyRatesHelper {
namespace {

// Starting the program and printing a few hundred bytes, beyond the request's own limit.
constexpr std::chrono::milliseconds startAllowance{3000};

// The request's limit in whole milliseconds, at least one and at most a day; none when the
// seconds are not a positive number.
std::optional<std::int64_t> millisecondsOf(double timeoutSeconds) {
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) {
        return std::nullopt;
    }
    constexpr double dayMillis = 86400000.0;
    return static_cast<std::int64_t>(std::clamp(std::ceil(timeoutSeconds * 1000.0), 1.0, dayMillis));
}

} // namespace

bool isHelperRun(int argc, char** argv) {
    return argc >= 2 && std::string_view(argv[1]) == argument;
}

int run(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string_view text(argv[2]);
    std::int64_t millis = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), millis);
    if (error != std::errc{} || end != text.data() + text.size() || millis <= 0) {
        return 2;
    }
    try {
        CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
        if (!store.refreshLiveRatesNow(CurrencyRateStore::resolvedBaseURL(), static_cast<double>(millis) / 1000.0)) {
            return 1;
        }
        zelk::json::Value rates = zelk::json::Value::object();
        for (const auto& [code, rate] : store.currentRates()) {
            rates[code] = rate;
        }
        zelk::json::Value reply = zelk::json::Value::object();
        reply["base"] = "USD";
        reply["date"] = "";
        reply["rates"] = std::move(rates);
        const std::string text = zelk::json::write(reply, zelk::json::Style::compactOrdered);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            return 1;
        }
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

bool fetchInto(CurrencyRateStore& store, const std::filesystem::path& executable, double timeoutSeconds,
               const std::shared_ptr<zelk::ZelkProcessCancellation>& cancellation) {
    const auto millis = millisecondsOf(timeoutSeconds);
    if (!millis) {
        return false;
    }
    try {
        zelk::ZelkProcessRunner::RunOptions options;
        options.arguments = {std::string(argument), std::to_string(*millis)};
        options.captureFullStdout = true;
        options.cancellation = cancellation;
        options.timeLimit = std::chrono::milliseconds(*millis) + startAllowance;
        const auto result = zelk::ZelkProcessRunner::run(executable, options);
        if (result.exitCode != 0) {
            return false;
        }
        const auto reply = FrankfurterResponse::decode(result.stdout);
        if (!reply || reply->rates.empty()) {
            return false;
        }
        store.updateRates(reply->rates, true, std::chrono::system_clock::now());
        return true;
    } catch (const std::exception&) {
        // Not started, cancelled or out of time: the store keeps what it had.
        return false;
    }
}

} // namespace zelkora::CurrencyRatesHelper
