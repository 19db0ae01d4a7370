// The feedback form's image chooser in a host that is a QGuiApplication, as a Qt Quick sibling
// app is: no widgets exist there, and a widget dialog would abort the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWindow>

#include "Support/TempHome.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackFileChooser.hpp"

namespace zelk::ui {
namespace {
namespace fs = std::filesystem;

// Answers the chooser as a person would, once its dialog is up: picks `file`, or cancels.
void answerWhenShown(std::optional<fs::path> file, bool* answered) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, file, answered, step = 0]() mutable {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() != QStringLiteral("feedbackImageChooser") || !window->isVisible()) {
                continue;
            }
            auto* dialog = window->findChild<QObject*>(QStringLiteral("feedbackImageDialog"));
            if (dialog == nullptr || !dialog->property("visible").toBool()) {
                continue;
            }
            if (file) {
                // As a person does: go to the folder, let it list, pick the file, open it.
                const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file->string()));
                if (step == 0) {
                    dialog->setProperty("currentFolder",
                                        QUrl::fromLocalFile(QString::fromStdString(file->parent_path().string())));
                } else if (step == 10) {
                    // Qt Quick's own dialog keeps the selection in its drawn part.
                    for (QObject* part : window->findChildren<QObject*>()) {
                        if (part->inherits("QQuickFileDialogImpl")) {
                            part->setProperty("selectedFile", url);
                        }
                    }
                } else if (step == 20) {
                    QMetaObject::invokeMethod(dialog, "accept");
                }
                if (++step <= 20) {
                    return;
                }
            } else {
                QMetaObject::invokeMethod(dialog, "reject");
            }
            *answered = true;
            timer->stop();
            timer->deleteLater();
            return;
        }
    });
    timer->start();
}

TEST(FeedbackImageChooserInAQtQuickHost, ChoosesAnImageOrNothingWithoutAWidgetDialog) {
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication")) << "the host must be a QGuiApplication";
    testing::TempHome home;
    const fs::path image = testing::writeTextFile(home.path() / "shot.png", "png bytes");
    const auto chooser = makeDesktopFeedbackFileChooser();
    struct Row {
        std::optional<fs::path> pick;
        std::optional<std::vector<std::string>> chosen;
    };
    const Row rows[] = {{image, std::vector<std::string>{image.string()}}, {std::nullopt, std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pick ? row.pick->string() : "cancelled");
        bool answered = false;
        answerWhenShown(row.pick, &answered);
        // A watchdog: a chooser that never shows its dialog fails here instead of hanging.
        QTimer::singleShot(20000, QCoreApplication::instance(), [] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->objectName() == QStringLiteral("feedbackImageChooser")) {
                    window->close();
                }
            }
        });
        const auto chosen = chooser->chooseImages();
        EXPECT_TRUE(answered) << "the dialog was never shown";
        std::optional<std::vector<std::string>> names;
        if (chosen) {
            names.emplace();
            for (const auto& path : *chosen) {
                names->push_back(path.string());
            }
        }
        EXPECT_EQ(names, row.chosen);
    }
}

} // namespace
} // namespace zelk::ui

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
