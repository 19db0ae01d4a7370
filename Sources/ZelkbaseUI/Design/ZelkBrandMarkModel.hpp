#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "ZelkbaseUI/Design/ZelkBrandMarkMetrics.hpp"

namespace zelk::ui {

// What a brand mark shows and at which sizes, for its QML view.
class ZelkBrandMarkModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    // "app", "currentApp" or "quorraSuite"; anything else reads as "quorraSuite".
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    // The identity shown by the "app" style.
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY changed)
    // Forces the lockup on or off; undefined or null means automatic.
    Q_PROPERTY(QVariant showSuiteMark READ showSuiteMark WRITE setShowSuiteMark NOTIFY changed)
    Q_PROPERTY(bool rendersSuiteLockup READ rendersSuiteLockup NOTIFY changed)
    // True when only the suite mark is shown, at `size`.
    Q_PROPERTY(bool showsSuiteMarkAlone READ showsSuiteMarkAlone NOTIFY changed)
    // The identity whose emblem is shown; empty when none.
    Q_PROPERTY(QString resolvedApp READ resolvedApp NOTIFY changed)
    Q_PROPERTY(double suiteMarkSize READ suiteMarkSize NOTIFY changed)
    Q_PROPERTY(double lockupSpacing READ lockupSpacing NOTIFY changed)
    Q_PROPERTY(double dividerHeight READ dividerHeight NOTIFY changed)

public:
    using QObject::QObject;

    double size() const { return size_; }
    void setSize(double size);
    QString style() const;
    ZelkBrandMarkStyle styleValue() const { return style_; }
    void setStyle(const QString& style);
    QString app() const { return app_; }
    void setApp(const QString& app);
    QVariant showSuiteMark() const;
    void setShowSuiteMark(const QVariant& show);

    bool rendersSuiteLockup() const;
    bool showsSuiteMarkAlone() const;
    QString resolvedApp() const;
    double suiteMarkSize() const;
    double lockupSpacing() const;
    double dividerHeight() const;

    // The running app's identity may be installed after the mark was made; look again.
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    void changed();

private:
    double size_ = 28;
    ZelkBrandMarkStyle style_ = ZelkBrandMarkStyle::quorraSuite;
    QString app_;
    std::optional<bool> showSuiteMark_;
};

} // namespace zelk::ui
