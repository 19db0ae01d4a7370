// The Zelkora app: a resident launcher that answers the palette hot key anywhere.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <malloc.h>

#include <QApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkoraApp/App/QtMainExecutor.hpp"
#include "ZelkoraApp/App/TextFieldClipboard.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

int main(int argc, char* argv[]) {
    // The hot key, the panel and the clipboard all live on the X server: without one there is
    // nothing to serve, and Qt would only abort with a less useful message.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("Zelkora needs an X11 session: DISPLAY is not set.\n", stderr);
        return 1;
    }
    // A handful of threads allocate now and then; a heap for each would hold its own freed pages.
    mallopt(M_ARENA_MAX, 2);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The panels are small and redrawn on every keystroke; the software renderer needs no GPU
    // context and paints the first frame soonest.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelkora"));
    // Closing the last window (the palette hides, it never closes) must not end a resident app.
    QApplication::setQuitOnLastWindowClosed(false);

    zelkora::QtMainExecutor::install();
    zelk::platform::setDesktopInput(zelk::platform::x11::desktopInput());
    // Before any text field exists: none of them may ask a clipboard owner anything on this thread.
    const auto fieldClipboard = zelkora::TextFieldClipboard::installOnApplication();
    zelkora::installAppIconLoader();

    // One controller for the whole run, over the state store in its default folder: loading the
    // state, registering the hot keys and the first scan all start here.
    // The studio window is made at its first opening (a resident app that is mostly called up for
    // the palette need not hold its pages) and only shown and hidden after that; the controller
    // fronts it when a destructive command waits for confirmation.
    std::unique_ptr<zelkora::StudioWindow> studio;
    zelkora::LaunchControllerEnvironment environment;
    // A confirmation waits in the studio: fronting it also makes it the first time.
    std::function<void()> openStudio;
    environment.bringStudioWindowToFront = [&openStudio] {
        if (openStudio) {
            openStudio();
        }
    };
    auto controller = std::make_unique<zelkora::LaunchController>(zelkora::LaunchStore(), std::move(environment));
    auto palette = std::make_shared<zelkora::PaletteWindowHost>(*controller);
    controller->setPalettePanel(palette);

    // The menu-bar item: the tray icon with its popover (at the pointer where no tray host runs)
    // and the in-app command menu mirrored in the icon's context menu.
    auto menuBar = std::make_unique<zelkora::MenuBarController>(*controller);
    openStudio = [&studio, &controller, &menuBar] {
        if (!studio) {
            studio = std::make_unique<zelkora::StudioWindow>(*controller);
            menuBar->installShortcuts(studio->view());
        }
        studio->showAndRaise();
    };
    controller->bindStudioWindowOpener(openStudio);
    menuBar->setOpenStudio(openStudio);

    // Once the palette has hidden, the memory freed while it was up (and by the start-up scan
    // before it) goes back to the system: the allocator keeps freed pages of every thread's heap
    // otherwise. A moment later, so that the hiding frame is never held up by it.
    QTimer releaseFreedMemory;
    releaseFreedMemory.setSingleShot(true);
    releaseFreedMemory.setInterval(500);
    QObject::connect(&releaseFreedMemory, &QTimer::timeout, [] { malloc_trim(0); });
    const auto releaseOnHide = QObject::connect(
        controller.get(), &zelkora::LaunchController::isPaletteVisibleChanged, &releaseFreedMemory,
        [&releaseFreedMemory, &controller] {
            if (!controller->isPaletteVisible()) {
                releaseFreedMemory.start();
            }
        });

    const int status = QApplication::exec();
    // The palette hides once more while the controller goes away.
    QObject::disconnect(releaseOnHide);
    releaseFreedMemory.stop();
    openStudio = nullptr;
    // The controller releases its hot keys and joins its threads before the panel and the
    // application object go away.
    studio.reset();
    menuBar.reset();
    controller->setPalettePanel(nullptr);
    controller.reset();
    return status;
}
