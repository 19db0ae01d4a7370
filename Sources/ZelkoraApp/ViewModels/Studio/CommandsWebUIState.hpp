#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace zelkora {

class LaunchController;

// The commands-and-web page's own input state: the add row's three fields and the test query.
// Everything stored goes through the controller. Main thread only.
class CommandsWebUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(QString keywordInput READ keywordInput WRITE setKeywordInput NOTIFY inputsChanged)
    Q_PROPERTY(QString titleInput READ titleInput WRITE setTitleInput NOTIFY inputsChanged)
    Q_PROPERTY(QString urlTemplateInput READ urlTemplateInput WRITE setUrlTemplateInput NOTIFY inputsChanged)
    Q_PROPERTY(QString quickTestQuery READ quickTestQuery WRITE setQuickTestQuery NOTIFY inputsChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList commandTiles READ commandTiles CONSTANT)
    Q_PROPERTY(QVariantList calculatorExamples READ calculatorExamples CONSTANT)

  public:
    explicit CommandsWebUIState(QObject* parent = nullptr);

    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);
    void setController(LaunchController* controller);

    const QString& keywordInput() const { return keywordInput_; }
    void setKeywordInput(const QString& text);
    const QString& titleInput() const { return titleInput_; }
    void setTitleInput(const QString& text);
    const QString& urlTemplateInput() const { return urlTemplateInput_; }
    void setUrlTemplateInput(const QString& text);
    const QString& quickTestQuery() const { return quickTestQuery_; }
    void setQuickTestQuery(const QString& text);
    bool canAdd() const;

    // One map per system command in declaration order: raw value, symbol, tile texts (en/tr),
    // whether it is the destructive one.
    static QVariantList commandTiles();
    // The fifteen examples: expr, en, tr.
    static QVariantList calculatorExamples();

    // Hands the raw inputs to the controller and empties them, except when the controller found
    // nothing to store in them (a keyword of line breaks): the user's typing stays to be fixed.
    Q_INVOKABLE void add();
    Q_INVOKABLE void test(const QString& shortcutID);
    // "= " and the calculator's answer now, or the em dash.
    Q_INVOKABLE QString exampleAnswer(const QString& expr) const;
    Q_INVOKABLE QString text(const QString& en, const QString& tr) const;
    Q_INVOKABLE static int columnCount(double width, double minimumWidth, double spacing);

  Q_SIGNALS:
    void controllerChanged();
    void inputsChanged();

  private:
    void setInput(QString& field, const QString& text);

    QPointer<LaunchController> controller_;
    QString keywordInput_;
    QString titleInput_;
    QString urlTemplateInput_;
    QString quickTestQuery_;
};

} // namespace zelkora
