#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"

namespace zelk::ui {

// The base of the credits and AI views' UI states: it counts interface-language changes, so that
// every text a view builds through t() is evaluated again when the language changes on screen.
// Main thread only; the change notification may come from any thread and is handed over through
// the event loop, so a state destroyed meanwhile is never touched.
class ZelkLanguageAwareUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int languageRevision READ languageRevision NOTIFY languageRevisionChanged)
    // A language code that the host fixed for the view; empty follows the interface language.
    Q_PROPERTY(QString languageOverride READ languageOverrideCode WRITE setLanguageOverrideCode NOTIFY
                   languageChanged)
    // The code of the language the view shows now.
    Q_PROPERTY(QString language READ languageCode NOTIFY languageChanged)

  public:
    explicit ZelkLanguageAwareUIState(QObject* parent = nullptr);
    ~ZelkLanguageAwareUIState() override;

    int languageRevision() const { return languageRevision_; }
    std::optional<ZelkLanguage> languageOverride() const { return languageOverride_; }
    void setLanguageOverride(std::optional<ZelkLanguage> language);
    // The override when set, else the current interface language, read afresh.
    ZelkLanguage effectiveLanguage() const;
    std::string text(std::string_view en, std::string_view tr) const;

    QString languageOverrideCode() const;
    // An unknown or empty code clears the override.
    void setLanguageOverrideCode(const QString& code);
    QString languageCode() const;

    // The view's text helper. QML callers read languageRevision in their binding, so it re-runs:
    // `function t(en, tr) { return state.languageRevision, state.t(en, tr) }`).
    Q_INVOKABLE QString t(const QString& en, const QString& tr) const;

  Q_SIGNALS:
    void languageRevisionChanged();
    void languageChanged();

  protected:
    // A derived state whose texts depend on the language notifies `signal` on both changes.
    template <typename Derived>
    void relayLanguageChanges(void (Derived::*signal)()) {
        auto* self = static_cast<Derived*>(this);
        connect(this, &ZelkLanguageAwareUIState::languageRevisionChanged, self, signal);
        connect(this, &ZelkLanguageAwareUIState::languageChanged, self, signal);
    }

  private:
    void languageDidChange();

    int languageRevision_ = 0;
    std::optional<ZelkLanguage> languageOverride_;
    // Declared last: it is removed first, before the fields its handler touches go.
    platform::ObserverRegistration observer_;
};

} // namespace zelk::ui
