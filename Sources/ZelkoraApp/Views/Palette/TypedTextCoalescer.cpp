#include "ZelkoraApp/Views/Palette/TypedTextCoalescer.hpp"

#include <utility>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace zelkora {
namespace {

// What a text field inserts when a key types it, one character (or surrogate pair) at a time.
bool insertsAsTyped(char32_t character) {
    const auto category = QChar::category(character);
    return QChar::isPrint(character) || category == QChar::Other_Format || category == QChar::Other_PrivateUse;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

bool typesPlainText(const QKeyEvent& event) {
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t character = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            return false;
        }
        if (!insertsAsTyped(character)) {
            return false;
        }
    }
    return true;
}

TypedTextCoalescer::TypedTextCoalescer(QQuickWindow* window, QString fieldName)
    : window_(window), fieldName_(std::move(fieldName)) {
    window->installEventFilter(this);
}

TypedTextCoalescer::~TypedTextCoalescer() {
    flush();
    if (window_) {
        window_->removeEventFilter(this);
    }
    if (field_) {
        field_->removeEventFilter(this);
    }
}

QQuickItem* TypedTextCoalescer::typingField() const {
    QQuickItem* item = window_ ? window_->activeFocusItem() : nullptr;
    if (item == nullptr || item->objectName() != fieldName_ || item->property("readOnly").toBool() ||
        item->property("inputMethodComposing").toBool()) {
        return nullptr;
    }
    return item;
}

void TypedTextCoalescer::endTurn() {
    turnOpen_ = false;
    flush();
}

void TypedTextCoalescer::flush() {
    if (pending_.isEmpty() || flushing_) {
        return;
    }
    QQuickItem* field = field_.data();
    const QString text = std::exchange(pending_, QString());
    if (field == nullptr) {
        return;
    }
    // One key carrying all the text, through the window while the field has its focus so that
    // everything watching the window's keys sees it as it saw the keys themselves.
    flushing_ = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    if (window_ && window_->activeFocusItem() == field) {
        QCoreApplication::sendEvent(window_.data(), &press);
    } else {
        QCoreApplication::sendEvent(field, &press);
    }
    flushing_ = false;
}

bool TypedTextCoalescer::eventFilter(QObject* watched, QEvent* event) {
    if (flushing_) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (watched == window_.data() && type == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        QQuickItem* field = typingField();
        if (field == nullptr || !typesPlainText(key)) {
            flush();
            return false;
        }
        if (field_ != field) {
            flush();
            if (field_) {
                field_->removeEventFilter(this);
            }
            field_ = field;
            // Its input method's text and its losing the focus must come after what is held here.
            field->installEventFilter(this);
        }
        if (!turnOpen_) {
            // The first key of a turn costs what it always did, and nothing waits for it.
            turnOpen_ = true;
            QMetaObject::invokeMethod(this, [this] { endTurn(); }, Qt::QueuedConnection);
            return false;
        }
        pending_ += key.text();
        return true;
    }
    if (watched == field_.data() && type == QEvent::KeyPress) {
        flush();
        return false;
    }
    if (isUserInput(type)) {
        flush();
    }
    return false;
}

} // namespace zelkora
