#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Design/ZelkLanguagePickerState.hpp"

namespace zelk::ui {

// A language's layout direction: right to left for the languages written that way.
Qt::LayoutDirection layoutDirection(ZelkLanguage language);

// The logic behind both language controls (the pop-up picker and the small menu button): the
// entries, their labels and check marks, and what choosing one does. The QML stays a drawing of
// `entries`; the choice reaches the owner through `selected` (and `onSelect` for C++ owners).
class ZelkLanguageMenuModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY languageChanged)
    Q_PROPERTY(QString resolvedTitle READ resolvedTitle NOTIFY languageChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY languageChanged)
    Q_PROPERTY(QString shortCode READ shortCode NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(bool isFollowingSystem READ isFollowingSystem NOTIFY entriesChanged)
    Q_PROPERTY(QString systemMenuLabel READ systemMenuLabel NOTIFY entriesChanged)
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    explicit ZelkLanguageMenuModel(QObject* parent = nullptr);

    // The language code; an unknown code reads as English.
    QString language() const;
    void setLanguage(const QString& code);
    ZelkLanguage languageValue() const { return language_; }
    void setLanguageValue(ZelkLanguage language);
    // An empty title means the default ("Language" in the control's language).
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString resolvedTitle() const;
    QString helpText() const;
    QString shortCode() const;
    bool rightToLeft() const;
    QString localeName() const;

    bool isFollowingSystem() const { return state_.isFollowingSystem(); }
    // "System Language" in the control's language, then the system language's own name.
    QString systemMenuLabel() const;
    QString selectedLabel() const;
    // In order: {kind: "system", label, checked}, {kind: "divider"}, then one
    // {kind: "language", code, label, checked} per language sorted by English name.
    QVariantList entries() const;

    // Re-reads the stored preference and every label; the controls call it each time they show
    // or open their menu.
    Q_INVOKABLE void refresh();
    // Follow the system: store "system", then tell the owner the system language with
    // preference writes suppressed, so an owner that sets that language keeps "system" stored.
    Q_INVOKABLE void chooseSystem();
    // An explicit language: store it, then tell the owner. Unknown codes are ignored.
    Q_INVOKABLE void chooseLanguage(const QString& code);

    // For C++ owners; runs before `selected` is emitted.
    std::function<void(ZelkLanguage)> onSelect;

signals:
    void languageChanged();
    void entriesChanged();
    void selected(const QString& code);

private:
    void tellOwner(ZelkLanguage language);

    ZelkLanguage language_ = ZelkLanguage::en;
    QString title_;
    ZelkLanguagePickerState state_;
};

} // namespace zelk::ui
