#include "DesignScene.hpp"

#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QSGRendererInterface>

#include "ZelkbaseUI/QmlScene.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "Support/TestPaths.hpp"

namespace zelk::ui::testing {
namespace {

void useSoftwareRenderer() {
    static const bool once = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)once;
}

void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF point) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, window->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// Items a Repeater makes have their parent item but not always a QObject parent in the tree.
QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

DesignScene::DesignScene(const QString& qml, QSize windowSize, QColor background) {
    useSoftwareRenderer();
    installZelkUIModule(engine_);
    QQmlComponent component(&engine_);
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/ZelkDesignTests/Scene.qml")));
    QObject* created = component.create();
    if (!created) {
        ADD_FAILURE() << component.errorString().toStdString();
        return;
    }
    root_ = qobject_cast<QQuickItem*>(created);
    if (!root_) {
        ADD_FAILURE() << "the scene's root is not an item";
        delete created;
        return;
    }
    window_ = std::make_unique<QQuickWindow>();
    window_->setColor(background);
    window_->resize(windowSize);
    root_->setParentItem(window_->contentItem());
    root_->setParent(window_->contentItem());
    window_->show();
    waitFor([this] { return window_->isExposed(); });
}

DesignScene::~DesignScene() {
    if (window_) {
        // Items hand their textures to cleanup jobs that run with the window's next frame: render
        // one after the items are gone, or the jobs die with the window and their textures leak.
        delete root_;
        root_ = nullptr;
        window_->grabWindow();
        window_->hide();
    }
    window_.reset();
}

QObject* DesignScene::find(const QString& objectName) const {
    QObject* found = findItem(window_ ? window_->contentItem() : root_, objectName);
    if (!found && root_) {
        found = root_->findChild<QObject*>(objectName);
    }
    EXPECT_NE(found, nullptr) << "no object named " << objectName.toStdString();
    return found;
}

QQuickItem* DesignScene::item(const QString& objectName) const { return qobject_cast<QQuickItem*>(find(objectName)); }

bool DesignScene::waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

QImage DesignScene::grab() {
    if (!window_) {
        return {};
    }
    // Image providers answer synchronously here; polish and bindings need a few turns of the loop.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return window_->grabWindow().convertToFormat(QImage::Format_ARGB32);
}

QImage DesignScene::screenshot(const QString& name, const QStringList& mayElide) {
    const QImage image = grab();
    const std::filesystem::path folder = std::filesystem::path(ZELK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name.toStdString() + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    for (const QString& cut : zelk::testing::cutTexts(window_->contentItem(), mayElide)) {
        ADD_FAILURE() << name.toStdString() << ": " << cut.toStdString();
    }
    return image;
}

void DesignScene::click(QPointF windowPoint) {
    press(windowPoint);
    release(windowPoint);
}

void DesignScene::press(QPointF windowPoint) { sendMouse(window_.get(), QEvent::MouseButtonPress, windowPoint); }

void DesignScene::release(QPointF windowPoint) {
    sendMouse(window_.get(), QEvent::MouseButtonRelease, windowPoint);
}

::testing::AssertionResult pixelNear(const QImage& image, QPoint point, QColor expected, int tolerance) {
    if (!image.valid(point)) {
        return ::testing::AssertionFailure() << "point (" << point.x() << ", " << point.y() << ") is outside the "
                                             << image.width() << "×" << image.height() << " image";
    }
    const QColor actual = image.pixelColor(point);
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance &&
                      std::abs(actual.green() - expected.green()) <= tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << point.x() << ", " << point.y() << ") "
                                         << actual.name().toStdString() << " is not within ±" << tolerance << " of "
                                         << expected.name().toStdString();
}

QColor over(QColor top, QColor bottom) {
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

} // namespace zelk::ui::testing
