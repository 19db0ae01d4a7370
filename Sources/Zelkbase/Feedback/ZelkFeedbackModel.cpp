#include "Zelkbase/Feedback/ZelkFeedbackModel.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

namespace zelk {
namespace {

struct KindRow {
    std::string_view raw, en, tr, symbol;
};

constexpr std::array<KindRow, 4> kindRows{{
    {"bug", "Bug Report", "Hata Bildirimi", "ladybug.fill"},
    {"feature", "Feature & Improvement", "Özellik & İyileştirme", "sparkles"},
    {"new_app", "New App Idea", "Yeni Program Fikri", "lightbulb.fill"},
    {"general", "General Feedback", "Genel Görüş", "bubble.left.and.bubble.right.fill"},
}};

constexpr std::array<ZelkFeedbackKind, 4> kindCases{
    ZelkFeedbackKind::bug, ZelkFeedbackKind::feature, ZelkFeedbackKind::newApp, ZelkFeedbackKind::general};

const KindRow& row(ZelkFeedbackKind kind) { return kindRows.at(static_cast<std::size_t>(kind.value)); }

} // namespace

std::string_view ZelkFeedbackKind::rawValue() const { return row(*this).raw; }

std::optional<ZelkFeedbackKind> ZelkFeedbackKind::fromRawValue(std::string_view raw) {
    for (const auto kind : kindCases) {
        if (row(kind).raw == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

std::span<const ZelkFeedbackKind> ZelkFeedbackKind::allCases() { return kindCases; }

std::string ZelkFeedbackKind::title(ZelkLanguage language) const {
    return zelkText(row(*this).en, row(*this).tr, language);
}

std::string_view ZelkFeedbackKind::symbolName() const { return row(*this).symbol; }

std::string ZelkFeedbackScreenshot::formattedSize() const {
    return ZelkByteFormatter::format(static_cast<std::int64_t>(data.size()));
}

std::string ZelkFeedbackError::errorDescription() const {
    const std::string n = std::to_string(number_);
    const std::string host{zelkFeedbackWebHost};
    switch (kind_) {
    case Kind::tooManyScreenshots:
        return zelkText("You can attach up to " + n + " screenshots.",
                        "En fazla " + n + " ekran görüntüsü ekleyebilirsiniz.");
    case Kind::screenshotTooLarge:
        return zelkText("Each screenshot must be smaller than " + n + " MB.",
                        "Her ekran görüntüsü en fazla " + n + " MB olabilir.");
    case Kind::serverRejected:
        return text_;
    case Kind::networkFailure:
        return zelkText("Could not reach " + host + " (" + text_ +
                            "). You can open the feedback page in your browser instead.",
                        host + " adresine ulaşılamadı (" + text_ +
                            "). Dilerseniz tarayıcıdan göndermeyi deneyebilirsiniz.");
    case Kind::invalidEndpoint:
        return zelkText("Feedback server address could not be resolved.",
                        "Geri bildirim sunucu adresi çözümlenemedi.");
    case Kind::invalidEmail:
        return zelkText("Please enter a valid email address.", "Lütfen geçerli bir e-posta adresi girin.");
    case Kind::messageTooShort:
        return zelkText("Please write a bit more detail (at least 10 characters).",
                        "Lütfen en az 10 karakterlik kısa bir açıklama yazın.");
    }
    return text_;
}

} // namespace zelk
