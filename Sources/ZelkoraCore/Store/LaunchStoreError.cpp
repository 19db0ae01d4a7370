#include "ZelkoraCore/Store/LaunchStoreError.hpp"

#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora {
namespace {

std::pair<std::string_view, std::string_view> lead(LaunchStoreError::Kind kind) {
    switch (kind) {
    case LaunchStoreError::Kind::encoding: return {"The launcher state could not be encoded", "Başlatıcı durumu kodlanamadı"};
    case LaunchStoreError::Kind::decoding: return {"The file is not a launcher backup", "Dosya bir başlatıcı yedeği değil"};
    case LaunchStoreError::Kind::stateFile: return {"The launcher state file cannot be used", "Başlatıcı durum dosyası kullanılamıyor"};
    case LaunchStoreError::Kind::fileSystem: break;
    }
    return {"The backup file could not be used", "Yedek dosyası kullanılamadı"};
}

} // namespace

LaunchStoreError::LaunchStoreError(Kind kind, std::string detail)
    : kind_(kind), detail_(std::move(detail)), englishText_(std::string(lead(kind).first) + ": " + detail_) {}

std::string LaunchStoreError::description(zelk::ZelkLanguage language) const {
    const auto [en, tr] = lead(kind_);
    return zelk::zelkText(en, tr, std::nullopt, language) + ": " + detail_;
}

} // namespace zelkora
