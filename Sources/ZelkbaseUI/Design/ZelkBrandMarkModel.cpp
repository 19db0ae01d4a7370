#include "ZelkbaseUI/Design/ZelkBrandMarkModel.hpp"

#include "ZelkbaseUI/Design/ZelkAppEmblemHook.hpp"

namespace zelk::ui {

void ZelkBrandMarkModel::setSize(double size) {
    if (size != size_) {
        size_ = size;
        emit changed();
    }
}

QString ZelkBrandMarkModel::style() const {
    switch (style_) {
    case ZelkBrandMarkStyle::app:
        return QStringLiteral("app");
    case ZelkBrandMarkStyle::currentApp:
        return QStringLiteral("currentApp");
    case ZelkBrandMarkStyle::quorraSuite:
        break;
    }
    return QStringLiteral("quorraSuite");
}

void ZelkBrandMarkModel::setStyle(const QString& style) {
    ZelkBrandMarkStyle value = ZelkBrandMarkStyle::quorraSuite;
    if (style == QLatin1String("app")) {
        value = ZelkBrandMarkStyle::app;
    } else if (style == QLatin1String("currentApp")) {
        value = ZelkBrandMarkStyle::currentApp;
    }
    if (value != style_) {
        style_ = value;
        emit changed();
    }
}

void ZelkBrandMarkModel::setApp(const QString& app) {
    if (app != app_) {
        app_ = app;
        emit changed();
    }
}

QVariant ZelkBrandMarkModel::showSuiteMark() const {
    return showSuiteMark_ ? QVariant(*showSuiteMark_) : QVariant();
}

void ZelkBrandMarkModel::setShowSuiteMark(const QVariant& show) {
    const std::optional<bool> value =
        (show.isValid() && !show.isNull()) ? std::optional<bool>(show.toBool()) : std::nullopt;
    if (value != showSuiteMark_) {
        showSuiteMark_ = value;
        emit changed();
    }
}

QString ZelkBrandMarkModel::resolvedApp() const {
    switch (style_) {
    case ZelkBrandMarkStyle::app:
        return app_;
    case ZelkBrandMarkStyle::currentApp:
        return ZelkAppEmblemHook::currentIdentity().value_or(QString());
    case ZelkBrandMarkStyle::quorraSuite:
        break;
    }
    return {};
}

bool ZelkBrandMarkModel::rendersSuiteLockup() const {
    const bool resolved = style_ != ZelkBrandMarkStyle::currentApp || !resolvedApp().isEmpty();
    return ZelkBrandMarkMetrics::rendersSuiteLockup(style_, resolved, showSuiteMark_, size_);
}

bool ZelkBrandMarkModel::showsSuiteMarkAlone() const {
    return style_ == ZelkBrandMarkStyle::quorraSuite || resolvedApp().isEmpty();
}

double ZelkBrandMarkModel::suiteMarkSize() const { return ZelkBrandMarkMetrics::suiteMarkSize(size_); }
double ZelkBrandMarkModel::lockupSpacing() const { return ZelkBrandMarkMetrics::lockupSpacing(size_); }
double ZelkBrandMarkModel::dividerHeight() const { return ZelkBrandMarkMetrics::dividerHeight(size_); }

} // namespace zelk::ui
