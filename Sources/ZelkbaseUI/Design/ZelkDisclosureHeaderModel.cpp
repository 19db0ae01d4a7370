#include "ZelkbaseUI/Design/ZelkDisclosureHeaderModel.hpp"

#include <optional>
#include <string>

#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherRules.hpp"

namespace zelk::ui {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

void ZelkDisclosureHeaderModel::setExpanded(bool expanded) {
    if (expanded != expanded_) {
        expanded_ = expanded;
        emit changed();
    }
}

void ZelkDisclosureHeaderModel::setBadge(const QVariant& badge) {
    if (badge != badge_) {
        badge_ = badge;
        emit changed();
    }
}

bool ZelkDisclosureHeaderModel::showsBadge() const {
    std::optional<std::string> badge;
    if (badge_.isValid() && !badge_.isNull()) {
        badge = badge_.toString().toStdString();
    }
    return ZelkDisclosureHeaderRules::showsBadge(expanded_, badge);
}

QString ZelkDisclosureHeaderModel::chevronSymbol() const {
    return qs(ZelkDisclosureHeaderRules::chevronSymbol(expanded_));
}

} // namespace zelk::ui
