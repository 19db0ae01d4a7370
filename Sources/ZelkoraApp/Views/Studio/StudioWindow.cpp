#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

#include <malloc.h>

#include <QCoreApplication>
#include <QPixmapCache>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"
#include "ZelkoraApp/Views/Studio/StudioTypes.hpp"

namespace zelkora {

const QString StudioWindow::viewUrl = QStringLiteral("qrc:/Zelkora/Studio/StudioWindow.qml");

StudioWindow::StudioWindow(LaunchController& controller)
    : controller_(controller), model_(std::make_unique<StudioWindowModel>(controller)) {
    registerStudioTypes();
    buildView();
}

void StudioWindow::buildView() {
    view_ = std::make_unique<QQuickView>();
    zelk::ui::installZelkUIModule(*view_->engine());
    // The pages show application icons the way the palette does.
    PaletteWindowHost::prepareEngine(*view_->engine());

    // Frameless: the header is the title bar, with its own window buttons and drag area.
    view_->setFlags(Qt::Window | Qt::FramelessWindowHint);
    view_->setTitle(QStringLiteral("Zelkora — by Halvero"));
    // Seen only where the backdrop has not painted yet.
    view_->setColor(QColor(0x10, 0x0c, 0x1a));
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setMinimumSize(QSize(StudioWindowModel::minimumWidth, StudioWindowModel::minimumHeight));
    if (lastGeometry_) {
        view_->setGeometry(*lastGeometry_);
    } else {
        view_->resize(StudioWindowModel::defaultWidth, StudioWindowModel::defaultHeight);
    }
    view_->setInitialProperties({{QStringLiteral("studio"), QVariant::fromValue(static_cast<QObject*>(model_.get()))}});
    view_->setSource(QUrl(viewUrl));
    loadErrors_.clear();
    if (view_->status() == QQuickView::Error) {
        for (const auto& error : view_->errors()) {
            loadErrors_ += error.toString() + QLatin1Char('\n');
            controller_.logger().warn(LaunchVariants::stdText(error.toString()), "studio");
        }
    }
    // Closed by its own button, by the window manager or hidden by the app: a minimized window
    // stays visible and keeps its view.
    connect(view_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            releaseWhenStillHidden();
        }
    });
    connect(view_.get(), &QWindow::screenChanged, this, [this](QScreen* screen) {
        followScreen(screen);
        if (view_->isVisible()) {
            keepInsideScreen();
        }
    });
    followScreen(view_->screen());
}

void StudioWindow::releaseWhenStillHidden() {
    // Not from inside the view's own signal: the view is deleted here. Queued, and checked again,
    // since an opening may have come first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (view_ && !view_->isVisible()) {
                releaseView();
                Q_EMIT viewReleased();
            }
        },
        Qt::QueuedConnection);
}

void StudioWindow::releaseView() {
    if (!view_) {
        return;
    }
    const QRect geometry = view_->geometry();
    if (geometry.isValid()) {
        lastGeometry_ = geometry;
    }
    // Taken out first: an opening that arrives while the events below run builds a view of its
    // own instead of showing this one. It goes before the model its bindings read; hidden and
    // released first, the software scene graph frees its textures.
    std::unique_ptr<QQuickView> view = std::move(view_);
    view->disconnect(this);
    view->hide();
    view->setSource(QUrl());
    view->releaseResources();
    QCoreApplication::processEvents();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Theme icons keep the pictures they were drawn at in the shared pixmap cache, for as long as
    // it has room (megabytes): the pages' symbols would stay after the pages have gone.
    QPixmapCache::clear();
    // The engine, its compiled pages and the images were many small blocks: the allocator keeps
    // freed pages otherwise.
    malloc_trim(0);
}

StudioWindow::~StudioWindow() {
    releaseView();
}

void StudioWindow::showAndRaise() {
    if (!view_) {
        buildView();
    }
    if (view_->windowState() & Qt::WindowMinimized) {
        view_->setWindowStates(view_->windowStates() & ~Qt::WindowMinimized);
    }
    keepInsideScreen();
    view_->show();
    view_->raise();
    view_->requestActivate();
}

void StudioWindow::showWithoutActivating() {
    if (!view_) {
        buildView();
    }
    keepInsideScreen();
    view_->setProperty("_q_showWithoutActivating", true);
    view_->show();
    view_->setProperty("_q_showWithoutActivating", false);
}

void StudioWindow::keepInsideScreen() {
    // A screen smaller than the window (or its minimum) keeps it whole and inside. Only a real
    // desktop's screens count: the offscreen platform's pretend screen is seen by no one.
    if (view_ && zelk::ui::ZelkX11WindowHints::isAvailable()) {
        zelk::ui::ZelkDesktopWindowSizing::keepInsideVisibleArea(*view_);
    }
}

void StudioWindow::followScreen(QScreen* screen) {
    QObject::disconnect(screenConnection_);
    if (screen == nullptr) {
        return;
    }
    // A panel that appears, a resolution that drops: the window follows what is left of its
    // screen while it shows.
    screenConnection_ = connect(screen, &QScreen::availableGeometryChanged, this, [this] {
        if (view_ && view_->isVisible()) {
            keepInsideScreen();
        }
    });
}

void StudioWindow::hide() {
    if (view_) {
        view_->hide();
    }
}

bool StudioWindow::isVisible() const {
    return view_ && view_->isVisible();
}

QQuickView& StudioWindow::view() {
    if (!view_) {
        buildView();
    }
    return *view_;
}

QQuickItem* StudioWindow::root() const {
    return view_ ? view_->rootObject() : nullptr;
}

} // namespace zelkora
