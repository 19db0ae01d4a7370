#include "ZelkoraCore/Models/SystemCommandKind.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora {
namespace {

using Words = std::span<const std::string_view>;

constexpr std::array<std::string_view, 5> lockWords{"lock", "kilitle", "security", "screen", "ekran"};
constexpr std::array<std::string_view, 5> sleepWords{"sleep", "uyut", "display", "monitor", "ekran"};
constexpr std::array<std::string_view, 6> darkWords{"dark", "light", "theme", "appearance", "karanlık", "tema"};
constexpr std::array<std::string_view, 6> trashWords{"trash", "çöp", "empty", "boşalt", "bin", "clean"};
constexpr std::array<std::string_view, 6> ipWords{"ip", "network", "lan", "wifi", "address", "ağ"};
constexpr std::array<std::string_view, 4> downloadsWords{"downloads", "indirilenler", "folder", "klasör"};
constexpr std::array<std::string_view, 3> desktopWords{"desktop", "masaüstü", "folder"};
constexpr std::array<std::string_view, 4> screenshotsWords{"screenshots", "ekran görüntüsü", "capture", "folder"};
constexpr std::array<std::string_view, 5> workspaceWords{"quorra", "halvero", "workspace", "suite", "applications"};
constexpr std::array<std::string_view, 5> accessibilityWords{"accessibility", "erişilebilirlik", "permissions", "izin",
                                                             "settings"};
constexpr std::array<std::string_view, 5> privacyWords{"privacy", "security", "gizlilik", "güvenlik", "settings"};
constexpr std::array<std::string_view, 5> hiddenWords{"hidden", "dotfiles", "finder", "gizli", "dosyalar"};

struct CommandRow {
    std::string_view raw;
    std::string_view symbol;
    std::string_view titleEN;
    std::string_view titleTR;
    std::string_view subtitleEN;
    std::string_view subtitleTR;
    Words keywords;
};

constexpr std::array<CommandRow, 12> commandRows{{
    {"lockScreen", "lock.fill", "Lock Screen", "Ekranı Kilitle", "Immediately lock this session",
     "Bu oturumu anında kilitle", lockWords},
    {"sleepDisplay", "moon.zzz.fill", "Sleep Display", "Ekranı Uyut", "Turn off displays now via DPMS",
     "DPMS ile ekranları uyku moduna al", sleepWords},
    {"toggleDarkMode", "circle.lefthalf.filled", "Toggle Dark Mode", "Karanlık Modu Değiştir",
     "Switch the desktop's Light / Dark appearance", "Masaüstünün Açık / Karanlık görünümü arasında geç", darkWords},
    {"emptyTrash", "trash.fill", "Empty Trash", "Çöp Sepetini Boşalt",
     "Permanently empty the Trash (asks confirmation)", "Çöp Sepetini kalıcı olarak boşalt (onay ister)",
     trashWords},
    {"copyLocalIP", "network", "Copy Local IP Address", "Yerel IP Adresini Kopyala",
     "Copy active LAN IPv4 address to clipboard", "Aktif yerel ağ IPv4 adresini panoya kopyala", ipWords},
    {"openDownloads", "arrow.down.circle.fill", "Open Downloads Folder", "İndirilenler Klasörünü Aç",
     "Reveal ~/Downloads in the file manager", "~/Downloads klasörünü dosya yöneticisinde aç", downloadsWords},
    {"openDesktop", "menubar.dock.rectangle", "Open Desktop Folder", "Masaüstü Klasörünü Aç",
     "Reveal ~/Desktop in the file manager", "~/Desktop klasörünü dosya yöneticisinde aç", desktopWords},
    {"openScreenshots", "camera.viewfinder", "Open Screenshots Folder", "Ekran Görüntüleri Klasörünü Aç",
     "Open the configured screenshots folder", "Ayarlı ekran görüntüleri klasörünü aç", screenshotsWords},
    {"revealQuorraWorkspace", "folder.badge.gearshape", "Reveal Halvero Workspace", "Halvero Çalışma Alanını Göster",
     "Show Halvero apps & workspace in the file manager", "Halvero uygulamalarını dosya yöneticisinde göster", workspaceWords},
    {"openAccessibilitySettings", "accessibility", "Open Accessibility Settings", "Erişilebilirlik Ayarlarını Aç",
     "System settings → Accessibility", "Sistem ayarları → Erişilebilirlik",
     accessibilityWords},
    {"openPrivacySettings", "hand.raised.fill", "Open Privacy & Security Settings",
     "Gizlilik ve Güvenlik Ayarlarını Aç", "System settings → Privacy & Security",
     "Sistem ayarları → Gizlilik ve Güvenlik", privacyWords},
    {"toggleHiddenFiles", "eye.slash.fill", "Toggle Hidden Files in the File Manager", "Dosya Yöneticisinde Gizli Dosyaları Aç/Kapat",
     "Show/hide dotfiles in the file manager & refresh", "Dosya yöneticisinde gizli (nokta) dosyaları aç/kapat", hiddenWords},
}};

constexpr auto kTable =
    zelk::platform::EnumTable<SystemCommandKind, 12>::fromRows(commandRows, &CommandRow::raw);

} // namespace

std::string_view SystemCommandKind::rawValue() const {
    return kTable.rawValue(*this);
}
std::string_view SystemCommandKind::titleEN() const { return commandRows[value].titleEN; }
std::string_view SystemCommandKind::titleTR() const { return commandRows[value].titleTR; }
std::string_view SystemCommandKind::subtitleEN() const { return commandRows[value].subtitleEN; }
std::string_view SystemCommandKind::subtitleTR() const { return commandRows[value].subtitleTR; }
std::string_view SystemCommandKind::symbolName() const { return commandRows[value].symbol; }
std::span<const std::string_view> SystemCommandKind::keywords() const { return commandRows[value].keywords; }
bool SystemCommandKind::requiresConfirmation() const { return value == emptyTrash; }

std::string SystemCommandKind::title(zelk::ZelkLanguage language) const {
    return zelk::zelkText(titleEN(), titleTR(), std::nullopt, language);
}

std::string SystemCommandKind::subtitle(zelk::ZelkLanguage language) const {
    return zelk::zelkText(subtitleEN(), subtitleTR(), std::nullopt, language);
}

std::string SystemCommandKind::frecencyKey() const { return "cmd:" + std::string(rawValue()); }

std::optional<SystemCommandKind> SystemCommandKind::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const SystemCommandKind> SystemCommandKind::allCases() {
    return kTable.allCases();
}

} // namespace zelkora

std::size_t std::hash<zelkora::SystemCommandKind>::operator()(zelkora::SystemCommandKind kind) const noexcept {
    return std::hash<std::string_view>{}(kind.rawValue());
}
