#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace zelk::ui {

// What the experience-mode switcher draws, from the caller's selection, allowed modes, accent and
// language. It holds no selection of its own: a tap only emits `selected`.
class ZelkExperienceModeSwitcherModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY changed)
    // Raw values; unknown ones are dropped, and an empty list shows Easy and Pro.
    Q_PROPERTY(QStringList modes READ modes WRITE setModes NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    // One {mode, title, symbol, selected, tint} per shown mode, in order.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QString helpText READ helpText NOTIFY changed)
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(double labelSpacing READ labelSpacing NOTIFY changed)
    Q_PROPERTY(double symbolPointSize READ symbolPointSize NOTIFY changed)
    Q_PROPERTY(double titlePointSize READ titlePointSize NOTIFY changed)

public:
    using QObject::QObject;

    QString selection() const { return selection_; }
    void setSelection(const QString& selection);
    QStringList modes() const { return modes_; }
    void setModes(const QStringList& modes);
    QColor accent() const { return accent_; }
    void setAccent(const QColor& accent);
    QString language() const { return language_; }
    void setLanguage(const QString& language);

    QStringList shownModes() const;
    QVariantList segments() const;
    QString helpText() const;
    bool compact() const;
    double labelSpacing() const;
    double symbolPointSize() const;
    double titlePointSize() const;

    Q_INVOKABLE void choose(const QString& mode);

signals:
    void changed();
    void selected(const QString& mode);

private:
    QString selection_ = QStringLiteral("easy");
    QStringList modes_;
    QColor accent_ = QColor(0xA9, 0x8B, 0xFF);
    QString language_ = QStringLiteral("en");
};

} // namespace zelk::ui
