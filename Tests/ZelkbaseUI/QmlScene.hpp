#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QObject;
class QQuickView;

namespace zelk::testing {

// One QML scene in an offscreen window on the software scene graph, with the Zelk.UI module
// installed, for pixel probes and the screenshots the test run leaves under the build folder.
class QmlScene {
  public:
    // `qml` is a whole document whose root is an Item; `properties` are set before it completes.
    QmlScene(const QString& qml, QSize size, const QVariantMap& properties = {});
    ~QmlScene();
    QmlScene(const QmlScene&) = delete;
    QmlScene& operator=(const QmlScene&) = delete;

    bool isReady() const;
    QString errors() const;
    QObject* root() const;
    QQuickView& view() { return *view_; }

    // Renders a fresh frame and returns it.
    QImage grab();
    // Grabs and writes <build>/screenshots/<name>.png; returns the image.
    QImage saveScreenshot(const QString& name);

  private:
    std::unique_ptr<QQuickView> view_;
    QString file_;
};

// Runs the event loop until `condition` holds or `milliseconds` pass; answers the condition.
bool processEventsUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Premultiplied channels of one pixel, for probes within a tolerance.
struct PixelProbe {
    int alpha, red, green, blue;
};
PixelProbe probe(const QImage& image, int x, int y);

} // namespace zelk::testing
