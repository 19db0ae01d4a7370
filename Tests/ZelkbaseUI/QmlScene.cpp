#include "QmlScene.hpp"

#include <filesystem>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::testing {
namespace {

QTemporaryDir& sceneFolder() {
    static QTemporaryDir folder;
    return folder;
}

} // namespace

QmlScene::QmlScene(const QString& qml, QSize size, const QVariantMap& properties) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static int counter = 0;
    file_ = sceneFolder().filePath(QStringLiteral("Scene%1.qml").arg(++counter));
    QFile out(file_);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(qml.toUtf8());
    }
    out.close();
    view_ = std::make_unique<QQuickView>();
    zelk::ui::installZelkUIModule(*view_->engine());
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setColor(Qt::transparent);
    view_->resize(size);
    view_->setInitialProperties(properties);
    view_->setSource(QUrl::fromLocalFile(file_));
    view_->show();
    processEventsUntil([this] { return view_->isExposed(); }, 3000);
}

QmlScene::~QmlScene() {
    // Painted items hand their textures to cleanup jobs that run with the window's next frame:
    // render one after the items are gone, or the jobs die with the window and their images leak.
    delete view_->rootObject();
    view_->grabWindow();
    view_->hide();
    view_->releaseResources();
    QCoreApplication::processEvents();
}

bool QmlScene::isReady() const {
    return view_->status() == QQuickView::Ready && view_->rootObject() != nullptr;
}

QString QmlScene::errors() const {
    QStringList texts;
    for (const auto& error : view_->errors()) {
        texts << error.toString();
    }
    return texts.join(QLatin1Char('\n'));
}

QObject* QmlScene::root() const {
    return view_->rootObject();
}

QImage QmlScene::grab() {
    QCoreApplication::processEvents();
    return view_->grabWindow();
}

QImage QmlScene::saveScreenshot(const QString& name) {
    const QImage image = grab();
    const QString folder = QStringLiteral(ZELK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

bool processEventsUntil(const std::function<bool()>& condition, int milliseconds) {
    if (condition()) {
        return true;
    }
    // The loop keeps delivering events (exposure, image loads, frames) between checks.
    QDeadlineTimer deadline(milliseconds);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    return condition();
}

PixelProbe probe(const QImage& image, int x, int y) {
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb value = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y))[x];
    return {qAlpha(value), qRed(value), qGreen(value), qBlue(value)};
}

} // namespace zelk::testing
