#pragma once

#include <exception>
#include <string>

namespace zelk {
struct ZelkLanguage;
}

namespace zelkora {

// Why an export, an import, a backup coding or the state file failed.
class LaunchStoreError : public std::exception {
public:
    enum class Kind { encoding, decoding, fileSystem, stateFile };

    LaunchStoreError(Kind kind, std::string detail);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override { return englishText_.c_str(); }
    std::string description(zelk::ZelkLanguage language) const;

private:
    Kind kind_;
    std::string detail_;
    std::string englishText_;
};

} // namespace zelkora
