#pragma once

#include <filesystem>
#include <string>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkbaseUI/QmlScene.hpp"
#include "Support/TestPaths.hpp"

namespace zelk::ui::testing {

// Builds an item from QML text (which may import Zelk.UI) under `parent`; fails the test when the
// text does not load.
inline QQuickItem* createItem(QQmlEngine& engine, const QByteArray& qml, QQuickItem* parent = nullptr) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/ChromeTest.qml")));
    QObject* object = component.create();
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        ADD_FAILURE() << "the QML root is not an item";
        delete object;
        return nullptr;
    }
    if (parent) {
        // A visual parent does not delete its children: the object parent does.
        item->setParent(parent);
        item->setParentItem(parent);
    }
    return item;
}

// Saves what a test rendered under the build folder, for people to look at, and fails on every
// text the window shows cut (`mayElide` as for cutTexts).
inline void saveScreenshot(const QImage& image, const std::string& name, QQuickWindow& window,
                           const QStringList& mayElide = {}) {
    ASSERT_FALSE(image.isNull()) << name;
    const std::filesystem::path folder = std::filesystem::path(ZELK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    for (const QString& cut : zelk::testing::cutTexts(window.contentItem(), mayElide)) {
        ADD_FAILURE() << name << ": " << cut.toStdString();
    }
}

// Waits until the window has been drawn at least once, so grabs show its content.
inline bool waitForFrame(QQuickWindow& window) {
    bool drawn = false;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
    window.update();
    const bool ok = QTest::qWaitFor([&] { return drawn; }, 5000);
    QObject::disconnect(connection);
    return ok;
}

} // namespace zelk::ui::testing
