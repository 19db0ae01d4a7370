#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace zelk {
class ZelkProcessCancellation;
}

namespace zelkora {

class CurrencyRateStore;

// The exchange-rate refresh runs in a short-lived child of the app's own program: the HTTP and
// TLS stacks (the trusted certificates read, the handshake's tables, the resolver) then live and
// die with the child, and the resident app keeps only the rates it printed.
namespace CurrencyRatesHelper {

// The program's first argument that starts it as the helper; the second is the request's time
// limit in whole milliseconds.
inline constexpr std::string_view argument = "--fetch-currency-rates";

// Whether the program was started as the helper.
bool isHelperRun(int argc, char** argv);

// The helper's whole run: fetches the latest rates from the address the app would use (the same
// environment and user defaults) within the time limit it was given and prints them on standard
// output as the service's reply ({"base":"USD","date":…,"rates":{…}}). Exit status 0 when live
// rates were had, 1 after any failure (then nothing is printed), 2 for a time limit that is not a
// positive number of milliseconds.
int run(int argc, char** argv);

// In the app, on a background thread: runs `executable` with `argument` and applies the rates it
// printed to `store` as live ones. False, with the store untouched, when the child cannot start,
// fails, prints something that is not a reply with at least one rate, outlives the time limit
// (`timeoutSeconds` plus a moment to start) or is cancelled through `cancellation`.
bool fetchInto(CurrencyRateStore& store, const std::filesystem::path& executable, double timeoutSeconds,
               const std::shared_ptr<zelk::ZelkProcessCancellation>& cancellation = nullptr);

} // namespace CurrencyRatesHelper
} // namespace zelkora
