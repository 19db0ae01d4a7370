#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkoraCore/Expander/ClipboardWorker.hpp"

class QQuickItem;

namespace zelkora {

// Keeps a clipboard owner that never answers from stalling the interface. Qt's X clipboard asks
// the owner for its formats on the main thread whenever the selection changes (every text field
// rechecks whether it could paste) and on every paste, waiting up to its own timeout each time.
// Installed on the application, this object
//  - drops the desktop's notices that CLIPBOARD or PRIMARY changed hands before Qt sees them, so
//    nothing asks the new owner anything until the user pastes;
//  - takes the paste chord and the middle-button paste away from the app's editable text fields
//    and reads the text on a thread of its own, through our selection readers (each gives up
//    after a second); the text goes into the field as if typed, unless the field is gone or the
//    answer came too late to belong to that paste.
// Copying out of a field is Qt's own business: it only makes the app the owner.
class TextFieldClipboard final : public QObject, public QAbstractNativeEventFilter {
  public:
    // A paste that has not got its text within this time is dropped: the user has moved on.
    static constexpr std::chrono::milliseconds pasteLimit{1000};

    // Opens the PRIMARY selection's reader; nothing when there is no display.
    using SelectionOpener = std::function<std::shared_ptr<zelk::platform::Pasteboard>()>;

    // Either selection may be missing (no display): its paste then inserts nothing. PRIMARY is
    // opened at the first middle-button paste: most runs never make one, and each selection
    // reader holds two X connections and a thread.
    TextFieldClipboard(std::shared_ptr<zelk::platform::Pasteboard> clipboard, SelectionOpener openPrimary,
                       QObject* parent = nullptr);
    ~TextFieldClipboard() override;

    // Takes the app's one CLIPBOARD, opens the PRIMARY selection through the installed desktop
    // services and installs the object on the application (both filters). Call once, before the
    // event loop runs.
    static std::unique_ptr<TextFieldClipboard>
    installOnApplication(std::shared_ptr<zelk::platform::Pasteboard> clipboard);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    enum class Source { clipboard, primary };

    void paste(QQuickItem* field, Source source);
    void insertPasted(const QPointer<QQuickItem>& field, const std::optional<std::string>& text,
                      std::chrono::steady_clock::time_point asked);
    void learnSelectionNotices();

    std::shared_ptr<zelk::platform::Pasteboard> clipboard_;
    SelectionOpener openPrimary_;
    std::shared_ptr<zelk::platform::Pasteboard> primary_;
    // The X server's event code of a selection-owner notice and the two atoms it is dropped for;
    // zero until known (where the display has no such extension nothing comes).
    int selectionNotifyCode_ = 0;
    std::uint32_t clipboardAtom_ = 0;
    std::uint32_t primaryAtom_ = 0;
    // Declared last: joined first, so no read outlives what it was given.
    std::unique_ptr<ClipboardWorker> clipboardReads_;
    std::unique_ptr<ClipboardWorker> primaryReads_;
};

// Whether the object is one of Qt Quick's text fields (single or multiple lines) that the user can
// type into now.
bool isEditableTextField(const QObject* object);

} // namespace zelkora
