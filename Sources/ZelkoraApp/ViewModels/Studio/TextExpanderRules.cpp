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
    for (const char c : withVisibleControls(templateText)) {
        if (c == '\n') {
            line += " \u21B5 ";
        } else {
            line += c;
        }
    }
    return line;
}

namespace {

bool shownAsPicture(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

// U+2400 + c for C0, U+2421 for DEL: three UTF-8 bytes E2 90 xx.
std::string pictureOf(unsigned char c) {
    const unsigned int point = c == 0x7F ? 0x2421u : 0x2400u + c;
    return {static_cast<char>(0xE2), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
            static_cast<char>(0x80 | (point & 0x3F))};
}

} // namespace

std::string withVisibleControls(std::string_view templateText) {
    std::string shown;
    shown.reserve(templateText.size());
    for (const char c : templateText) {
        const auto byte = static_cast<unsigned char>(c);
        if (shownAsPicture(byte)) {
            shown += pictureOf(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string withoutVisibleControls(std::string_view shownText) {
    std::string text;
    text.reserve(shownText.size());
    for (std::size_t i = 0; i < shownText.size(); ++i) {
        if (i + 2 < shownText.size() && static_cast<unsigned char>(shownText[i]) == 0xE2 &&
            static_cast<unsigned char>(shownText[i + 1]) == 0x90) {
            const unsigned int low = static_cast<unsigned char>(shownText[i + 2]) & 0x3F;
            const unsigned int point = 0x2400u + low;
            const unsigned char control = point == 0x2421u ? 0x7F : static_cast<unsigned char>(low);
            if ((point <= 0x241Fu || point == 0x2421u) && shownAsPicture(control)) {
                text += static_cast<char>(control);
                i += 2;
                continue;
            }
        }
        text += shownText[i];
    }
    return text;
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
