#include "ZelkoraApp/ViewModels/Studio/TextExpanderRules.hpp"

#include <fmt/format.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::TextExpanderRules {

const std::array<PlaceholderReference, 6>& placeholderReference() {
    static const std::array<PlaceholderReference, 6> rows{{
        {"{{date}}", {"Localized medium date", "Yerel orta tarih"}},
        {"{{isoDate}}", {"ISO-8601 date (YYYY-MM-DD)", "ISO-8601 tarih (YYYY-AA-GG)"}},
        {"{{time}}", {"Current 24h time (HH:mm)", "Güncel saat (SS:dd)"}},
        {"{{clipboard}}", {"Current system clipboard text", "Güncel pano metni"}},
        {"{{uuid}}", {"Fresh RFC-4122 UUID", "Yeni benzersiz UUID"}},
        {"{{weekday}}", {"Localized weekday name", "Güncel haftanın günü"}},
    }};
    return rows;
}

bool canCommit(std::string_view trigger, std::string_view templateText) {
    return !zelk::unicode::trimWhitespaceAndNewlines(trigger).empty() && !templateText.empty();
}

std::string previewLine(std::string_view templateText) {
    std::string line;
    line.reserve(templateText.size());
    for (const char c : templateText) {
        if (c == '\n') {
            line += " \u21B5 ";
        } else {
            line += c;
        }
    }
    return line;
}

std::string usageLabel(long long usageCount) {
    return fmt::format("×{}", usageCount);
}

TextPair bannerTitle(bool expanderActive, bool accessibilityGranted) {
    // "across all macOS apps" in the original wording: here it is every application of the session.
    if (expanderActive) {
        return {"Global Text Expander is Active across all apps",
                "Global Metin Genişletici tüm uygulamalarda aktif"};
    }
    if (accessibilityGranted) {
        return {"Global Text Expander is Paused", "Global Metin Genişletici Duraklatıldı"};
    }
    return {"Accessibility Permission Needed for System-Wide Expansion",
            "Sistem Geneli Genişletme İçin Erişilebilirlik İzni Gerekli"};
}

TextPair bannerExplanation() {
    return {"Type any enabled trigger (like ;date or ;sign) anywhere on your desktop to auto-expand while "
            "preserving your clipboard. Sandbox Tester works immediately without permissions.",
            "Masaüstünüzün herhangi bir yerinde aktif bir tetikleyici (;date, ;sign vb.) yazdığınızda pano "
            "korunarak otomatik genişletilir. Canlı Test Alanı izin olmadan da anında çalışır."};
}

} // namespace zelkora::TextExpanderRules
