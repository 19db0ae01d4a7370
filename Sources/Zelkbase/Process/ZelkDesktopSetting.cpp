#include "Zelkbase/Process/ZelkDesktopSetting.hpp"

#include <exception>

#include "Zelkbase/Process/ZelkBinaryLocator.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"

namespace zelk::ZelkDesktopSetting {

std::optional<std::string> read(std::string_view schema, std::string_view key) {
    const auto tool = ZelkBinaryLocator::locate("gsettings");
    if (!tool) {
        return std::nullopt;
    }
    try {
        const auto result =
            ZelkProcessRunner::runWithTimeLimit(*tool, {"get", std::string(schema), std::string(key)}, readLimit);
        if (result.exitCode != 0) {
            return std::nullopt;
        }
        std::string value = result.stdout;
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
            value.pop_back();
        }
        return value;
    } catch (const std::exception&) {
        // Not startable, or out of time: no answer.
        return std::nullopt;
    }
}

} // namespace zelk::ZelkDesktopSetting
