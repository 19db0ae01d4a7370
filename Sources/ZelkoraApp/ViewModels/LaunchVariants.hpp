#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/LaunchResultItem.hpp"

// The launcher's records as the views read them: plain maps and lists of Qt values.
namespace zelkora::LaunchVariants {

QString qtText(std::string_view text);
std::string stdText(const QString& text);

// Objects become maps, arrays lists, numbers, texts, Booleans and null their Qt forms.
QVariant fromJson(const zelk::json::Value& value);
QVariantMap calculation(const CalculationResult& result);
// `rowIndex` names the row's shortcut ("Ctrl+1" ... "Ctrl+9", empty beyond).
QVariantMap resultItem(const LaunchResultItem& item, int rowIndex);
QVariantMap memorySummary(const zelk::ZelkVirtualMemorySummary& summary);

// The row shortcut as this desktop writes it.
QString shortcutLabel(int rowIndex);

} // namespace zelkora::LaunchVariants
