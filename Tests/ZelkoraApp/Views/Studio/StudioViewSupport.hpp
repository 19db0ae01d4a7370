#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace zelkora {
class StudioWindow;
}

namespace zelkora::testing {

class ControllerHarness;

// The studio window over a started harness, shown offscreen at its first size.
std::unique_ptr<StudioWindow> openStudio(ControllerHarness& harness);

// Items by object name along the visual tree (a Repeater's rows are visual children only).
std::vector<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name);
// The one visible item of that name below `root`; fails the test when there is none.
QQuickItem* visibleItem(QQuickItem* root, const QString& name);
// A left click at the item's centre, through the window as a pointer would.
void click(QQuickItem* item);
// Lets bindings and the renderer catch up, then grabs the window.
QImage grab(StudioWindow& studio);
// Writes the image as <build>/screenshots/<name>.png.
void saveScreenshot(const QImage& image, const QString& name);
// Grabs the studio, writes the screenshot and fails the running test on every cut text in the
// window (texts whose objectName or text is in `mayElide` may end in an ellipsis).
void saveScreenshot(StudioWindow& studio, const QString& name, const QStringList& mayElide = {});

} // namespace zelkora::testing
