#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QObject;
class QQuickItem;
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
    // Grabs and writes <build>/screenshots/<name>.png; returns the image. Fails the running test
    // on every cut text in the scene (see cutTexts; `mayElide` as there).
    QImage saveScreenshot(const QString& name, const QStringList& mayElide = {});

  private:
    std::unique_ptr<QQuickView> view_;
    QString file_;
};

// Runs the event loop until `condition` holds or `milliseconds` pass; answers the condition.
bool processEventsUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Every visible text under `root` that a person would see cut: shortened by an ellipsis or a line
// limit, wider or taller than its own box without wrapping, or reaching out of the window. Texts
// whose objectName or text is in `mayElide` are allowed their ellipsis (where the design shortens
// them on purpose). Each entry names the text and the cut.
QStringList cutTexts(QQuickItem* root, const QStringList& mayElide = {});

// Premultiplied channels of one pixel, for probes within a tolerance.
struct PixelProbe {
    int alpha, red, green, blue;
};
PixelProbe probe(const QImage& image, int x, int y);

} // namespace zelk::testing
