#include "ZelkoraApp/ViewModels/HotkeyProblemText.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora {

std::string describeHotkeyRefusals(const HotkeyRefusals& refusals, zelk::ZelkLanguage language) {
    if (!refusals.palette && !refusals.suiteHub) {
        return {};
    }
    const bool turkish = language == zelk::ZelkLanguage::tr;
    const auto t = [language](std::string_view en, std::string_view tr) { return zelk::zelkText(en, tr, language); };
    const bool both = refusals.palette && refusals.suiteHub;
    const std::string chords = both ? t("Alt+Space and Ctrl+Alt+Space", "Alt+Space ve Ctrl+Alt+Space")
                                    : (refusals.palette ? "Alt+Space" : "Ctrl+Alt+Space");
    std::string text = chords + (both ? t(" are taken by another program", " başka bir program tarafından tutuluyor")
                                      : t(" is taken by another program", " başka bir program tarafından tutuluyor"));
    // No X request tells who holds a grab; the window manager is only named for the chord it
    // usually keeps for its window menu.
    if (refusals.palette && refusals.windowManager && !refusals.windowManager->empty()) {
        text += turkish ? ", büyük olasılıkla pencere yöneticisi (" + *refusals.windowManager + ")"
                        : ", most likely the window manager (" + *refusals.windowManager + ")";
    }
    text += t(". Free ", ". ");
    text += both ? t("them", "Bunları") : t("it", "Bunu");
    text += t(" in the desktop's keyboard settings, then turn Global Hotkeys off and on in Settings. ",
              " masaüstünün klavye ayarlarından boşaltın, ardından Ayarlar'da Global Kısayolları kapatıp yeniden "
              "açın. ");
    if (refusals.palette) {
        text += t("Until then the studio's Palette button opens the palette",
                  "O zamana dek paleti stüdyonun Palet düğmesi açar");
        if (refusals.hasTrayHost) {
            text += t(", and so does Toggle Command Palette in the tray icon's menu",
                      "; tepsi simgesinin menüsündeki Komut Paletini Aç/Kapat da açar");
        }
        text += ".";
    }
    if (refusals.suiteHub) {
        text += std::string(refusals.palette ? " " : "") +
                t("The studio's Suite Hub tab opens the suite hub.", "Paket Merkezini stüdyonun Paket sekmesi açar.");
    }
    return text;
}

} // namespace zelkora
