#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"

#include <QVariantList>
#include <QVariantMap>

#include "ZelkoraCore/Search/PaletteInteractionLogic.hpp"

namespace zelkora::LaunchVariants {

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string stdText(const QString& text) {
    return text.toStdString();
}

QVariant fromJson(const zelk::json::Value& value) {
    if (value.is_object()) {
        QVariantMap map;
        for (const auto& [key, member] : value.items()) {
            map.insert(qtText(key), fromJson(member));
        }
        return map;
    }
    if (value.is_array()) {
        QVariantList list;
        for (const auto& element : value) {
            list.append(fromJson(element));
        }
        return list;
    }
    if (value.is_string()) {
        return qtText(value.get_ref<const std::string&>());
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer()) {
        return QVariant::fromValue(value.get<qint64>());
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    return {};
}

QVariantMap calculation(const CalculationResult& result) {
    return {
        {"expression", qtText(result.expression)},        {"formattedAnswer", qtText(result.formattedAnswer)},
        {"rawCopyValue", qtText(result.rawCopyValue)},    {"kind", qtText(result.kind.rawValue())},
        {"symbolName", qtText(result.kind.symbolName())}, {"detail", qtText(result.detail)},
    };
}

QVariantMap resultItem(const LaunchResultItem& item, int rowIndex) {
    return {
        {"id", qtText(item.id)},
        {"category", qtText(item.category.rawValue())},
        {"title", qtText(item.title)},
        {"subtitle", qtText(item.subtitle)},
        {"badge", item.badge ? QVariant(qtText(*item.badge)) : QVariant()},
        {"symbolName", qtText(item.symbolName)},
        {"appPath", item.appPath ? QVariant(qtText(*item.appPath)) : QVariant()},
        {"shortcut", shortcutLabel(rowIndex)},
    };
}

QVariantMap memorySummary(const zelk::ZelkVirtualMemorySummary& summary) {
    return {
        {"physicalTotalBytes", QVariant::fromValue(summary.physicalTotalBytes)},
        {"physicalUsedBytes", QVariant::fromValue(summary.physicalUsedBytes)},
        {"swapTotalBytes", QVariant::fromValue(summary.swapTotalBytes)},
        {"swapUsedBytes", QVariant::fromValue(summary.swapUsedBytes)},
        {"pressureLevel", qtText(summary.pressureLevel)},
        {"physicalUsedPercent", summary.physicalUsedPercent()},
        {"swapUsedPercent", summary.swapUsedPercent()},
        {"virtualUsedPercent", summary.virtualUsedPercent()},
        {"virtualSpaceUsageText", qtText(summary.virtualSpaceUsageText())},
        {"compactBadgeText", qtText(summary.compactBadgeText())},
        {"isAnyVirtualMemoryActive", summary.isAnyVirtualMemoryActive()},
    };
}

QString shortcutLabel(int rowIndex) {
    const auto label = PaletteInteractionLogic::shortcutLabel(rowIndex);
    return label ? qtText(*label) : QString();
}

} // namespace zelkora::LaunchVariants
