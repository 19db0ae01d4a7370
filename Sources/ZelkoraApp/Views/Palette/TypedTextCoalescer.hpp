#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace zelkora {

// Gives the palette's search field the text of keys that arrive together as one edit. A text
// field lays out its whole line again at every change, so a queued burst of keys (a paste typed
// by a tool, keys held up while the app was busy) cost the square of its length: 20,000 letters
// kept the app busy for over a minute. The first key of an event-loop turn reaches the field
// as it always did; the plain text keys that follow it in the same turn are gathered and given
// to the field as one key carrying all their text, before anything else can see the field: any
// other key, a click, an input method's text, the field losing the focus or the window hiding.
// What the field ends up holding, and the order of every edit, are what the keys one by one
// would have made.
class TypedTextCoalescer final : public QObject {
  public:
    // The field is the item with the window's focus whose object name is `fieldName`.
    TypedTextCoalescer(QQuickWindow* window, QString fieldName);
    ~TypedTextCoalescer() override;

    // Hands the gathered text to the field now (callers that read the field at once).
    void flush();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QQuickItem* typingField() const;
    void endTurn();

    QPointer<QQuickWindow> window_;
    QString fieldName_;
    QPointer<QQuickItem> field_;
    QString pending_;
    bool turnOpen_ = false;
    bool flushing_ = false;
};

// Whether a key press only types its text into a field, which is what may be gathered: no
// Ctrl, Alt or Meta held, and every character one a text field inserts as typed.
bool typesPlainText(const QKeyEvent& event);

} // namespace zelkora
