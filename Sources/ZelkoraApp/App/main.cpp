// The Zelkora app: a resident launcher that answers the palette hot key anywhere.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>
#include <malloc.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "Zelkbase/Process/ZelkProcessCancellation.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Chrome/ZelkAppActivationDelegate.hpp"
#include "ZelkoraApp/App/CurrencyRatesHelper.hpp"
#include "ZelkoraApp/App/QtMainExecutor.hpp"
#include "ZelkoraApp/App/TextFieldClipboard.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace {

constexpr double currencyRefreshTimeoutSeconds = 5;

// The write end of the pipe that turns a termination signal into an event of the main loop.
int signalPipeWrite = -1;

// How long a main thread that cannot run (stuck in a read, say) may keep a termination signal
// from taking effect: the alarm's default action then ends the process.
constexpr unsigned terminationGraceSeconds = 10;

void forwardSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<char>(signal);
    // Nothing else is safe here; a full pipe already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(signalPipeWrite, &byte, 1);
    ::alarm(terminationGraceSeconds);
    errno = saved;
}

// A logout, `kill` or Ctrl+C ends the app the way Quit does: the event loop returns and the
// shutdown below runs (the clipboard the expander borrowed goes back, the hot keys are let go).
// Without the pipe the default actions stay, which only loses that shutdown.
std::unique_ptr<QSocketNotifier> quitOnTerminationSignals() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    signalPipeWrite = fds[1];
    auto notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd = fds[0]] {
        char drained[16];
        while (::read(fd, drained, sizeof drained) > 0) {
        }
        // The main loop runs: the shutdown below takes over from the alarm.
        ::alarm(0);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    return notifier;
}

} // namespace

int main(int argc, char* argv[]) {
    // The app's own child for the exchange-rate refresh: no display, no Qt, gone once it printed.
    if (zelkora::CurrencyRatesHelper::isHelperRun(argc, argv)) {
        return zelkora::CurrencyRatesHelper::run(argc, argv);
    }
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

    // One instance per user: a second start fronts the first one's studio window and leaves,
    // before it takes the hot keys or touches the state file.
    zelk::ui::ZelkAppActivationDelegate delegate;
    if (!delegate.claimSingleInstance(QStringLiteral("com.halvero.zelkora"))) {
        return 0;
    }
    const auto signalNotifier = quitOnTerminationSignals();

    zelkora::QtMainExecutor::install();
    zelk::platform::setDesktopInput(zelk::platform::x11::desktopInput());
    // One CLIPBOARD for the whole app, as the desktop has one: the text fields' pastes, the
    // palette's copies and the expander's borrowing all go through it (each more would hold two
    // X connections and a serving thread of its own, and own the selection against the others).
    std::shared_ptr<zelk::platform::Pasteboard> clipboard;
    if (auto made = zelk::platform::makeSystemPasteboard()) {
        clipboard = std::move(*made);
    }
    // Before any text field exists: none of them may ask a clipboard owner anything on this thread.
    const auto fieldClipboard = zelkora::TextFieldClipboard::installOnApplication(clipboard);
    zelkora::installAppIconLoader();

    // One controller for the whole run, over the state store in its default folder: loading the
    // state, registering the hot keys and the first scan all start here.
    // The studio window is made once the hot keys are had (so the palette answers first) and
    // lives for the run; closed, it lets its view go until it is opened again. The controller
    // fronts it when a destructive command waits for confirmation.
    std::unique_ptr<zelkora::StudioWindow> studio;
    zelkora::LaunchControllerEnvironment environment;
    environment.pasteboard = clipboard;
    environment.expanderServices.pasteboard = clipboard;
    // The refresh's HTTP and TLS stacks would stay in the resident process long after the one
    // request at start-up: the program's own child does it instead. Quitting stops a child that
    // still waits for the service. The running image, also after an upgrade replaced the file.
    const auto ratesCancellation = std::make_shared<zelk::ZelkProcessCancellation>();
    environment.fetchLiveRates = [ratesCancellation](zelkora::CurrencyRateStore& store) {
        return zelkora::CurrencyRatesHelper::fetchInto(store, "/proc/self/exe", currencyRefreshTimeoutSeconds,
                                                      ratesCancellation);
    };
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
    openStudio = [&studio, &controller] {
        if (!studio) {
            studio = std::make_unique<zelkora::StudioWindow>(*controller);
        }
        studio->showAndRaise();
    };
    controller->bindStudioWindowOpener(openStudio);
    menuBar->setOpenStudio(openStudio);

    // The studio opens at start-up, a moment after the event loop runs: a hot key pressed as soon
    // as it is had is answered first, not after the studio's pages are built. Mapped, the window
    // would take the keyboard from the window manager, also away from a palette called up in that
    // moment; so it shows without taking it, and the delegate, which logs the launch, fronts it a
    // tenth of a second later unless a panel is up by then.
    QTimer::singleShot(100, &app, [&studio, &controller, &delegate] {
        if (!studio) {
            studio = std::make_unique<zelkora::StudioWindow>(*controller);
            studio->showWithoutActivating();
        }
        // A refused hot key is said in the studio's toast, timed from now that it can be seen.
        controller->announceHotkeyProblem();
        delegate.applicationDidFinishLaunching(zelk::ZelkBundle::main());
    });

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
    ratesCancellation->cancel();
    studio.reset();
    menuBar.reset();
    controller->setPalettePanel(nullptr);
    // The palette's view binds to the controller: it goes first, or every binding of it would
    // read the controller as null once more on the way out.
    palette.reset();
    controller.reset();
    return status;
}
