#include "QmlScene.hpp"

#include <algorithm>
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

#include <gtest/gtest.h>

#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "Support/TestPaths.hpp"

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

QImage QmlScene::saveScreenshot(const QString& name, const QStringList& mayElide) {
    const QImage image = grab();
    const QString folder = QStringLiteral(ZELK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // A screenshot is a scene a person looks at: no text in it may be cut.
    for (const QString& cut : cutTexts(view_->rootObject(), mayElide)) {
        ADD_FAILURE() << name.toStdString() << ": " << cut.toStdString();
    }
    return image;
}

namespace {

void collectCutTexts(QQuickItem* item, const QStringList& mayElide, QStringList& out) {
    if (item == nullptr || !item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    if (item->inherits("QQuickText") && item->width() > 0) {
        const QString text = item->property("text").toString();
        const QString name = item->objectName();
        const QString who = QStringLiteral("\"%1\"%2").arg(text, name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
        const bool allowed = (!name.isEmpty() && mayElide.contains(name)) || mayElide.contains(text);
        const bool wraps = item->property("wrapMode").toInt() != 0;
        const bool elides = item->property("elide").toInt() != 0;
        if (!text.isEmpty() && item->property("truncated").toBool() && !allowed) {
            out << who + (elides ? QStringLiteral(" is shortened with an ellipsis") : QStringLiteral(" loses lines"));
        } else if (!text.isEmpty() && !wraps && !elides && item->implicitWidth() > item->width() + 1.0) {
            out << who + QStringLiteral(" is %1 wide in a box of %2").arg(item->implicitWidth()).arg(item->width());
        } else if (!text.isEmpty() && wraps && item->property("contentHeight").toReal() > item->height() + 1.0 &&
                   item->property("maximumLineCount").toInt() > 1000) {
            out << who + QStringLiteral(" is %1 tall in a box of %2")
                             .arg(item->property("contentHeight").toReal())
                             .arg(item->height());
        }
        if (!text.isEmpty() && item->window() != nullptr) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, std::min(item->width(), item->implicitWidth()), item->height()));
            // Inside a list or a scroll area the text may lie outside the view: it scrolls into it.
            // Any other clipping box, and the window, must hold it whole.
            bool scrolls = false;
            for (QQuickItem* above = item->parentItem(); above != nullptr && !scrolls; above = above->parentItem()) {
                scrolls = above->inherits("QQuickFlickable");
                if (!scrolls && above->clip() &&
                    !above->mapRectToScene(QRectF(0, 0, above->width(), above->height())).adjusted(-1, -1, 1, 1).contains(box)) {
                    out << who + QStringLiteral(" is clipped by ") + QString::fromUtf8(above->metaObject()->className()) +
                               (above->objectName().isEmpty() ? QString() : QLatin1Char(' ') + above->objectName());
                    break;
                }
            }
            const QRectF window(0, 0, item->window()->width(), item->window()->height());
            if (!scrolls && !window.adjusted(-1, -1, 1, 1).contains(box)) {
                out << who + QStringLiteral(" reaches out of the window");
            }
        }
    }
    for (QQuickItem* child : item->childItems()) {
        collectCutTexts(child, mayElide, out);
    }
}

} // namespace

QStringList cutTexts(QQuickItem* root, const QStringList& mayElide) {
    QStringList out;
    collectCutTexts(root, mayElide, out);
    return out;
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
