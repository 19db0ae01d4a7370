#include "ZelkoraCore/Apps/AppLaunchError.hpp"

#include <string_view>
#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora {

AppLaunchError::AppLaunchError(Kind kind, std::string path, std::string cause)
    : kind_(kind), path_(std::move(path)), cause_(std::move(cause)),
      english_("cannot launch " + path_ + ": " + cause_) {}

std::string AppLaunchError::description(zelk::ZelkLanguage language) const {
    // The path goes into a fixed template, so that a catalog entry matches whatever the path; the
    // cause comes from the file or the system and stays as it was written.
    constexpr std::string_view placeholder = "{path}";
    std::string text = zelk::zelkText("cannot launch {path}", "{path} başlatılamıyor", language);
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), path_);
    }
    return text + ": " + cause_;
}

} // namespace zelkora
