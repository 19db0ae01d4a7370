#include "ZelkoraApp/App/TextFieldClipboard.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkoraApp/App/SelectionNoticeCodes.hpp"

namespace zelkora {
namespace {

// The head of the X Fixes extension's selection-owner notice as it comes off the wire (the
// protocol's layout; Qt hands events over as raw xcb events).
struct SelectionNotice {
    std::uint8_t responseType;
    std::uint8_t subtype;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t owner;
    std::uint32_t selection;
};
static_assert(offsetof(SelectionNotice, selection) == 12);

std::shared_ptr<zelk::platform::Pasteboard>
opened(zelk::platform::DesktopResult<zelk::platform::Pasteboard> result) {
    if (!result) {
        return nullptr;
    }
    return std::shared_ptr<zelk::platform::Pasteboard>(std::move(*result));
}

} // namespace

bool isEditableTextField(const QObject* object) {
    if (object == nullptr || !(object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"))) {
        return false;
    }
    const auto* item = static_cast<const QQuickItem*>(object);
    return item->isEnabled() && !object->property("readOnly").toBool();
}

TextFieldClipboard::TextFieldClipboard(std::shared_ptr<zelk::platform::Pasteboard> clipboard,
                                       SelectionOpener openPrimary, QObject* parent)
    : QObject(parent), clipboard_(std::move(clipboard)), openPrimary_(std::move(openPrimary)),
      clipboardReads_(clipboard_ ? std::make_unique<ClipboardWorker>(clipboard_) : nullptr) {
    learnSelectionNotices();
}

TextFieldClipboard::~TextFieldClipboard() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
        app->removeEventFilter(this);
    }
}

std::unique_ptr<TextFieldClipboard>
TextFieldClipboard::installOnApplication(std::shared_ptr<zelk::platform::Pasteboard> clipboard) {
    auto installed = std::make_unique<TextFieldClipboard>(
        std::move(clipboard), [] { return opened(zelk::platform::makePrimarySelection()); });
    QCoreApplication::instance()->installNativeEventFilter(installed.get());
    QCoreApplication::instance()->installEventFilter(installed.get());
    return installed;
}

void TextFieldClipboard::learnSelectionNotices() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) {
        return;
    }
    const SelectionNoticeCodes codes = querySelectionNoticeCodes(x11->display());
    selectionNotifyCode_ = codes.selectionNotify;
    clipboardAtom_ = codes.clipboard;
    primaryAtom_ = codes.primary;
}

bool TextFieldClipboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (selectionNotifyCode_ == 0 || eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    SelectionNotice notice{};
    std::memcpy(&notice, message, sizeof notice);
    if ((notice.responseType & 0x7F) != selectionNotifyCode_) {
        return false;
    }
    // Other selections (the compositor's, for one) still reach Qt.
    return notice.selection == clipboardAtom_ || notice.selection == primaryAtom_;
}

bool TextFieldClipboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && isEditableTextField(watched)) {
            paste(static_cast<QQuickItem*>(watched), Source::clipboard);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && isEditableTextField(watched)) {
            if (event->type() == QEvent::MouseButtonRelease) {
                paste(static_cast<QQuickItem*>(watched), Source::primary);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TextFieldClipboard::paste(QQuickItem* field, Source source) {
    if (source == Source::primary && !primaryReads_ && openPrimary_) {
        // Asked once: a display without the selection does not get asked at every click.
        primary_ = std::exchange(openPrimary_, nullptr)();
        if (primary_) {
            primaryReads_ = std::make_unique<ClipboardWorker>(primary_);
        }
    }
    ClipboardWorker* reads = source == Source::clipboard ? clipboardReads_.get() : primaryReads_.get();
    if (reads == nullptr) {
        return;
    }
    const auto asked = std::chrono::steady_clock::now();
    QPointer<QQuickItem> target(field);
    // The reads are joined before this object goes, so the answer always finds it; the field may
    // be gone by then.
    reads->submit([this, target, asked](zelk::platform::Pasteboard& pasteboard) {
        auto text = pasteboard.string();
        QMetaObject::invokeMethod(
            this, [this, target, asked, text = std::move(text)] { insertPasted(target, text, asked); },
            Qt::QueuedConnection);
    });
}

void TextFieldClipboard::insertPasted(const QPointer<QQuickItem>& field,
                                      const std::optional<std::string>& text,
                                      std::chrono::steady_clock::time_point asked) {
    if (!field || !text || text->empty() || std::chrono::steady_clock::now() - asked > pasteLimit ||
        !isEditableTextField(field.data())) {
        return;
    }
    // Committed like typed text: it replaces the selection, passes the field's validator and
    // length limit, and the field reports the edit as the user's.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(*text));
    QCoreApplication::sendEvent(field.data(), &commit);
}

} // namespace zelkora
