#include "ZelkoraApp/ViewModels/PaletteKeyMonitor.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <utility>

namespace zelkora {
namespace {

// X11's Lock bit in the native modifier state; Qt reports no Caps Lock modifier of its own.
constexpr quint32 x11LockMask = 0x2;

} // namespace

PaletteKeyMonitor::PaletteKeyMonitor(Handler handler) : handler_(std::move(handler)) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

PaletteKeyMonitor::~PaletteKeyMonitor() {
    stopFiltering();
}

void PaletteKeyMonitor::stopFiltering() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
    filtering_ = false;
}

std::optional<std::string> PaletteKeyMonitor::charactersIgnoringModifiers(const QKeyEvent& event) {
    const int key = event.key();
    // With Ctrl held the event's text is a control character, so digits and letters come from the key.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return std::string(1, static_cast<char>('0' + (key - Qt::Key_0)));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text.toStdString();
}

bool PaletteKeyMonitor::hasOnlyCommand(const QKeyEvent& event) {
    const Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                           Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    if ((event.modifiers() & relevant) != Qt::ControlModifier) {
        return false;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        (event.nativeModifiers() & x11LockMask) != 0) {
        return false;
    }
    return true;
}

bool PaletteKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Every window the key passes through sees it; only its first delivery (to a window) counts.
    if (!filtering_ || event->type() != QEvent::KeyPress || !watched->isWindowType() || !handler_) {
        return false;
    }
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    return handler_(charactersIgnoringModifiers(keyEvent), hasOnlyCommand(keyEvent));
}

} // namespace zelkora
