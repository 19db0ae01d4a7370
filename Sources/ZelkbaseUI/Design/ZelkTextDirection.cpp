#include "ZelkbaseUI/Design/ZelkTextDirection.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QTextOption>

namespace zelk::ui {

Qt::LayoutDirection contentDirection(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(scalar)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

ZelkTextDirectionAttached::ZelkTextDirectionAttached(QObject* field)
    : QObject(field), field_(qobject_cast<QQuickItem*>(field)),
      multiline_(field != nullptr && field->inherits("QQuickTextEdit")) {}

void ZelkTextDirectionAttached::setFollowsContent(bool follows) {
    if (follows == followsContent_) {
        return;
    }
    followsContent_ = follows;
    for (const auto& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    QQuickItem* field = field_.data();
    if (follows && field != nullptr) {
        // A text field recomputes its direction from the locale whenever its text or alignment
        // changes; the content's direction is set again right after.
        const QMetaMethod applyMethod = metaObject()->method(metaObject()->indexOfSlot("apply()"));
        const QMetaObject* meta = field->metaObject();
        for (const char* signal : {"textChanged()", "effectiveHorizontalAlignmentChanged()"}) {
            const int index = meta->indexOfSignal(signal);
            if (index >= 0) {
                connections_.append(connect(field, meta->method(index), this, applyMethod));
            }
        }
        applied_ = Qt::LayoutDirectionAuto;
        apply();
    }
    Q_EMIT followsContentChanged();
}

void ZelkTextDirectionAttached::apply() {
    if (!followsContent_ || !field_) {
        return;
    }
    const Qt::LayoutDirection wanted = contentDirection(field_->property("text").toString());
    if (multiline_) {
        auto* document = field_->property("textDocument").value<QQuickTextDocument*>();
        QTextDocument* text = document != nullptr ? document->textDocument() : nullptr;
        if (text != nullptr && text->defaultTextOption().textDirection() != wanted) {
            QTextOption option = text->defaultTextOption();
            option.setTextDirection(wanted);
            text->setDefaultTextOption(option);
        }
        return;
    }
    if (wanted != applied_) {
        // The one public way to give a single-line field its direction: the direction keys.
        QKeyEvent key(QEvent::KeyPress, wanted == Qt::RightToLeft ? Qt::Key_Direction_R : Qt::Key_Direction_L,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(field_.data(), &key);
        applied_ = wanted;
    }
}

} // namespace zelk::ui
