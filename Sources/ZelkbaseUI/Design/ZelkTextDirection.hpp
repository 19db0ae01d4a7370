#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace zelk::ui {

// The paragraph direction a text takes from its content: that of its first strong character,
// and left to right when it has none (digits and operators alone read in the order typed).
Qt::LayoutDirection contentDirection(const QString& text);

// `ZelkTextDirection.followsContent: true` on a TextInput, TextField, TextEdit or TextArea: the
// field lays its text out in the direction of what it holds. Left alone, Qt Quick lays out a text
// without strong characters in the direction of the system locale, so that in an Arabic locale
// a typed "12.5*2" shows as "2*12.5".
class ZelkTextDirectionAttached final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool followsContent READ followsContent WRITE setFollowsContent NOTIFY followsContentChanged)
  public:
    explicit ZelkTextDirectionAttached(QObject* field);

    bool followsContent() const { return followsContent_; }
    void setFollowsContent(bool follows);

  Q_SIGNALS:
    void followsContentChanged();

  private Q_SLOTS:
    void apply();

  private:
    QPointer<QQuickItem> field_;
    bool followsContent_ = false;
    bool multiline_ = false;
    Qt::LayoutDirection applied_ = Qt::LayoutDirectionAuto;
    QList<QMetaObject::Connection> connections_;
};

class ZelkTextDirection final : public QObject {
    Q_OBJECT
    QML_ATTACHED(ZelkTextDirectionAttached)
  public:
    using QObject::QObject;
    static ZelkTextDirectionAttached* qmlAttachedProperties(QObject* object) {
        return new ZelkTextDirectionAttached(object);
    }
};

} // namespace zelk::ui
