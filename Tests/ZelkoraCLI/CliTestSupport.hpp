#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora::clitest {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // Standard output as the one JSON line it must be; fails the test otherwise.
    zelk::json::Value json() const;
};

// A temporary home that the front end sees, with helpers that put fixture applications and
// state files where the indexer and the store look.
class CliHome {
  public:
    CliHome();

    const zelk::testing::TempHome& home() const { return home_; }
    std::filesystem::path stateFile() const;

    // .app bundles into ~/Applications, desktop entries into $XDG_DATA_HOME/applications.
    void installFixtureApps() const;
    void installState(const std::string& fixtureName) const;

  private:
    zelk::testing::TempHome home_;
    zelk::testing::ScopedEnv noDisplay_;
};

std::filesystem::path fixture(const std::string& name);

// The usage text, as both the empty command line and the help words print it.
extern const std::string usageText;

} // namespace zelkora::clitest
