#pragma once

#include <QLocale>
#include <QObject>

namespace zelk::ui {

// What the framework's locale and layout-direction settings mean for a language, for QML (the
// singleton "ZelkLanguageEnvironment"): a view tree in Arabic, Persian or Hebrew is mirrored with
// LayoutMirroring.enabled: ZelkLanguageEnvironment.isRightToLeft(language).
class ZelkLanguageEnvironmentQml : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool isRightToLeft(const QString& language) const;
    // Qt.LeftToRight or Qt.RightToLeft.
    Q_INVOKABLE int layoutDirection(const QString& language) const;
    // The locale named by the language's code ("pt-BR"); unknown codes give English.
    Q_INVOKABLE QLocale locale(const QString& language) const;
};

} // namespace zelk::ui
