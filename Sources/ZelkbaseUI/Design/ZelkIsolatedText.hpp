#pragma once

#include <QObject>
#include <QString>

namespace zelk::ui {

// Text from outside the app (application names, paths, snippet titles and triggers, shortcut
// names, log lines) shown among the app's own: as an isolated run whose direction comes from its
// own first strong character, with its explicit embeddings, overrides and isolates dropped, so
// that it can neither reorder what surrounds it nor show its own characters out of their order.
// Empty text stays empty.
QString isolatedText(const QString& text);

// The same for QML, as the singleton "ZelkText" in Zelk.UI: `text: ZelkText.isolated(name)`.
class ZelkIsolatedTextQml final : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    Q_INVOKABLE QString isolated(const QString& text) const { return isolatedText(text); }
};

} // namespace zelk::ui
