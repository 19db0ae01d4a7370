#include "CliTestSupport.hpp"

#include <gtest/gtest.h>

namespace zelkora::clitest {

namespace fs = std::filesystem;

const std::string usageText =
    "Zelkora Headless CLI \u2014 Natural Calculator, Developer Quick Tools, Suite & Expander\n"
    "Usage:\n"
    "  zelkora --version [--json]\n"
    "  zelkora calc <expression> [--json]\n"
    "  zelkora apps [query] [--suite-only] [--json]\n"
    "  zelkora suite [--json]\n"
    "  zelkora snippets [--expand <text>] [--json]\n"
    "  zelkora export <output.json> [--json]\n"
    "  zelkora doctor [--json]\n";

zelk::json::Value CliRun::json() const {
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "not exactly one line: " << out;
    auto parsed = zelk::json::parse(out);
    EXPECT_TRUE(parsed.has_value()) << out;
    return parsed.value_or(zelk::json::Value::object());
}

fs::path fixture(const std::string& name) {
    return zelk::testing::testsDir() / "ZelkoraCLI/Fixtures" / name;
}

CliHome::CliHome() : noDisplay_("DISPLAY", std::nullopt) {}

fs::path CliHome::stateFile() const {
    return home_.dataHome() / "Halvero/Zelkora/launch-state.json";
}

void CliHome::installFixtureApps() const {
    fs::copy(fixture("Applications"), home_.path() / "Applications", fs::copy_options::recursive);
    fs::copy(fixture("applications"), home_.dataHome() / "applications", fs::copy_options::recursive);
}

void CliHome::installState(const std::string& fixtureName) const {
    fs::create_directories(stateFile().parent_path());
    fs::copy_file(fixture(fixtureName), stateFile(), fs::copy_options::overwrite_existing);
}

} // namespace zelkora::clitest
