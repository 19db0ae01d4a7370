#pragma once

#include <QObject>
#include <QString>

namespace zelk::ui {

// What the feedback button shows and does: its texts in its own language and the web form it
// opens. Activating it opens the form and changes nothing else.
class ZelkFeedbackButtonModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appName MEMBER appName_ NOTIFY inputsChanged)
    Q_PROPERTY(QString shortVersion MEMBER shortVersion_ NOTIFY inputsChanged)
    Q_PROPERTY(QString buildNumber MEMBER buildNumber_ NOTIFY inputsChanged)
    // The raw value: "bug", "feature", "new_app" or "general"; anything else reads as "feature".
    Q_PROPERTY(QString kind MEMBER kind_ NOTIFY inputsChanged)
    Q_PROPERTY(QString language MEMBER language_ NOTIFY inputsChanged)
    // Empty: the service's own site root.
    Q_PROPERTY(QString baseURL MEMBER baseURL_ NOTIFY inputsChanged)
    Q_PROPERTY(QString label READ label NOTIFY inputsChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY inputsChanged)

  public:
    explicit ZelkFeedbackButtonModel(QObject* parent = nullptr);

    QString label() const;
    QString tooltip() const;
    // The web form's address, or empty when none can be formed.
    Q_INVOKABLE QString webFormUrl() const;
    Q_INVOKABLE void activate() const;

  signals:
    void inputsChanged();

  private:
    QString appName_, shortVersion_, buildNumber_, kind_ = QStringLiteral("feature"),
                                                   language_ = QStringLiteral("en"), baseURL_;
};

} // namespace zelk::ui
