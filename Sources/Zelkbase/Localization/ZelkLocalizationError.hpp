#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// Why a custom text pack could not be loaded.
class ZelkLocalizationError : public std::exception {
public:
    enum Kind { readFailed, decompressionFailed, decodingFailed };

    ZelkLocalizationError(Kind kind, std::filesystem::path path, std::string reason);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

private:
    Kind kind_;
    std::filesystem::path path_;
    std::string reason_;
    std::string english_;
};

} // namespace zelk
