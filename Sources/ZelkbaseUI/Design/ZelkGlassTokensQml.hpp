#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace zelk::ui {

// The glass tokens and the product palettes for QML, as the singleton "ZelkGlassTokens" of
// Zelk.UI. The values come from the engine's tables; nothing here defines a colour.
class ZelkGlassTokensQml : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor surface1 READ surface1 CONSTANT)
    Q_PROPERTY(QColor surface2 READ surface2 CONSTANT)
    Q_PROPERTY(QColor surface3 READ surface3 CONSTANT)
    Q_PROPERTY(QColor borderSubtle READ borderSubtle CONSTANT)
    Q_PROPERTY(QColor borderStrong READ borderStrong CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor accentViolet READ accentViolet CONSTANT)
    Q_PROPERTY(QColor accentCyan READ accentCyan CONSTANT)
    Q_PROPERTY(QStringList paletteNames READ paletteNames CONSTANT)

public:
    using QObject::QObject;

    QColor surface1() const;
    QColor surface2() const;
    QColor surface3() const;
    QColor borderSubtle() const;
    QColor borderStrong() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor success() const;
    QColor warning() const;
    QColor danger() const;
    QColor accentViolet() const;
    QColor accentCyan() const;
    QStringList paletteNames() const;

    // Palette lookups by raw value; an unknown name gives an invalid colour, an empty list or map,
    // or an empty text.
    Q_INVOKABLE QColor accentColor(const QString& palette) const;
    // [topLeft, middle, bottomRight].
    Q_INVOKABLE QVariantList groundStops(const QString& palette) const;
    // Keys abyss, shadow, primaryBloom, secondaryBloom, ambientLift.
    Q_INVOKABLE QVariantMap atmospherePalette(const QString& palette) const;
    Q_INVOKABLE QString defaultAtmosphere(const QString& palette) const;
    // A colour from 0xRRGGBB and an opacity, like the engine's fromHex.
    Q_INVOKABLE QColor hex(quint32 value, double opacity = 1.0) const;
};

} // namespace zelk::ui
