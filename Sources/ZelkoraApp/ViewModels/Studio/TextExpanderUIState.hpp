#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <string>

namespace zelkora {

class LaunchController;

// The text expander page's own input state: the snippet editor and the live sandbox. It lives
// as long as the page and goes with it; everything stored goes through the controller. Main
// thread only.
class TextExpanderUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(QString triggerInput READ triggerInput WRITE setTriggerInput NOTIFY editorChanged)
    Q_PROPERTY(QString titleInput READ titleInput WRITE setTitleInput NOTIFY editorChanged)
    Q_PROPERTY(QString templateInput READ templateInput WRITE setTemplateInput NOTIFY editorChanged)
    // The template as its field shows it: control characters as visible signs.
    Q_PROPERTY(
        QString templateInputShown READ templateInputShown WRITE setTemplateInputShown NOTIFY editorChanged)
    Q_PROPERTY(QString editingSnippetID READ editingSnippetID NOTIFY editorChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editorChanged)
    Q_PROPERTY(bool canCommit READ canCommit NOTIFY editorChanged)
    Q_PROPERTY(QString sandboxText READ sandboxText WRITE setSandboxText NOTIFY sandboxTextChanged)
    Q_PROPERTY(int sandboxLastMatches READ sandboxLastMatches NOTIFY sandboxLastMatchesChanged)
    // Whether the last change's expansion stopped at its bound (the result size or the passes)
    // rather than coming to rest.
    Q_PROPERTY(bool sandboxExpansionStopped READ sandboxExpansionStopped NOTIFY sandboxExpansionStoppedChanged)
    Q_PROPERTY(QStringList placeholders READ placeholders CONSTANT)
    Q_PROPERTY(QVariantList placeholderReference READ placeholderReference CONSTANT)

  public:
    explicit TextExpanderUIState(QObject* parent = nullptr);

    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);
    void setController(LaunchController* controller);

    const QString& triggerInput() const { return triggerInput_; }
    void setTriggerInput(const QString& text);
    const QString& titleInput() const { return titleInput_; }
    void setTitleInput(const QString& text);
    const QString& templateInput() const { return templateInput_; }
    QString templateInputShown() const;
    void setTemplateInputShown(const QString& text);
    void setTemplateInput(const QString& text);
    const QString& editingSnippetID() const { return editingSnippetID_; }
    bool isEditing() const { return !editingSnippetID_.isEmpty(); }
    bool canCommit() const;

    const QString& sandboxText() const { return sandboxText_; }
    // Every change of the text expands it, to rest, before the new text is published once.
    void setSandboxText(const QString& text);
    int sandboxLastMatches() const { return sandboxLastMatches_; }
    bool sandboxExpansionStopped() const { return sandboxExpansionStopped_; }
    static QStringList placeholders();
    static QVariantList placeholderReference();

    // Edit mode: the stored snippet with its trigger and title trimmed, the template as typed;
    // kept open when the controller refuses it. Add mode (or a snippet deleted meanwhile): a new
    // snippet from the raw inputs, and the editor is emptied whatever the controller decided.
    Q_INVOKABLE void saveEditor();
    Q_INVOKABLE void clearEditor();
    Q_INVOKABLE void editSnippet(const QString& id);
    Q_INVOKABLE void appendPlaceholder(const QString& token);
    Q_INVOKABLE void setExpanderEnabled(bool enabled);
    Q_INVOKABLE void grantAccess();
    Q_INVOKABLE void appendToSandbox(const QString& text);
    Q_INVOKABLE void clearSandbox();

    // The page's texts in the configuration's language.
    Q_INVOKABLE QString text(const QString& en, const QString& tr) const;
    Q_INVOKABLE QString bannerTitle(bool expanderActive, bool accessibilityGranted) const;
    Q_INVOKABLE QString bannerExplanation() const;
    Q_INVOKABLE static QString previewLine(const QString& templateText);
    Q_INVOKABLE static QString usageLabel(qint64 usageCount);

    // How "Grant Access" reaches the desktop's accessibility settings; a test replaces it. An
    // error text comes back to be shown.
    std::function<std::string()> openAccessibilitySettings;

  Q_SIGNALS:
    void controllerChanged();
    void editorChanged();
    void sandboxTextChanged();
    void sandboxLastMatchesChanged();
    void sandboxExpansionStoppedChanged();

  private:
    // Lets the next sandbox change expand again after a stop at the bound.
    void resumeSandboxExpansion();
    void setEditor(QString id, QString trigger, QString title, QString templateText);

    QPointer<LaunchController> controller_;
    QString triggerInput_;
    QString titleInput_;
    QString templateInput_;
    QString editingSnippetID_;
    QString sandboxText_;
    int sandboxLastMatches_ = 0;
    bool sandboxExpansionStopped_ = false;
    bool expandingSandbox_ = false;
};

} // namespace zelkora
