#include "ZelkbaseUI/Feedback/ZelkFeedbackFileChooser.hpp"

#include <QEventLoop>
#include <QJSValue>
#include <QtGlobal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ui {
namespace {

// Qt Quick's own file dialog in a window of its own: it works in any Qt Quick host, a plain
// QGuiApplication included, where a widget dialog would abort the program. The platform's dialog
// is used where the desktop offers one to Qt Quick; otherwise Qt Quick draws its own.
constexpr const char* chooserQml = R"qml(
import QtQuick
import QtQuick.Window
import QtQuick.Dialogs
Window {
    id: host
    objectName: "feedbackImageChooser"
    width: 760; height: 520
    visible: true
    modality: Qt.ApplicationModal
    property var chosenPaths: []
    property bool ended: false
    signal finished()
    function end(paths) {
        if (ended) return
        ended = true
        chosenPaths = paths
        visible = false
        finished()
    }
    onClosing: end([])
    FileDialog {
        id: dialog
        objectName: "feedbackImageDialog"
        title: host.title
        fileMode: FileDialog.OpenFiles
        nameFilters: [host.filterName + " (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.WEBP *.gif *.GIF)"]
        onAccepted: {
            var paths = []
            for (var i = 0; i < selectedFiles.length; ++i)
                paths.push(selectedFiles[i].toString())
            host.end(paths)
        }
        onRejected: host.end([])
    }
    property string filterName: "Images"
    Component.onCompleted: dialog.open()
}
)qml";

class QuickChooser final : public ZelkFeedbackFileChooser {
  public:
    std::optional<std::vector<std::filesystem::path>> chooseImages() override {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArray(chooserQml), QUrl(QStringLiteral("qrc:/zelk/feedback/ImageChooser.qml")));
        const QVariantMap properties{
            {QStringLiteral("title"), QString::fromStdString(zelkText("Choose Image", "Görsel Seç"))},
            {QStringLiteral("filterName"), QString::fromStdString(zelkText("Images", "Görseller"))}};
        if (!component.isReady()) {
            // Qt Quick Dialogs missing from the system: the form goes on without an image.
            qWarning("feedback image chooser: %s", qPrintable(component.errorString()));
            return std::nullopt;
        }
        std::unique_ptr<QObject> window(component.createWithInitialProperties(properties));
        if (!window) {
            return std::nullopt;
        }
        // The form waits for the answer as a modal dialog would, the event loop still running.
        QEventLoop loop;
        QObject::connect(window.get(), SIGNAL(finished()), &loop, SLOT(quit()));
        if (!window->property("ended").toBool()) {
            loop.exec();
        }
        std::vector<std::filesystem::path> paths;
        QVariant list = window->property("chosenPaths");
        if (list.metaType() == QMetaType::fromType<QJSValue>()) {
            list = list.value<QJSValue>().toVariant();
        }
        for (const QVariant& chosen : list.toList()) {
            const QUrl url(chosen.toString());
            const QString local = url.isLocalFile() ? url.toLocalFile() : QString();
            if (!local.isEmpty()) {
                paths.emplace_back(local.toStdString());
            }
        }
        if (paths.empty()) {
            return std::nullopt;
        }
        return paths;
    }
};

} // namespace

std::shared_ptr<ZelkFeedbackFileChooser> makeDesktopFeedbackFileChooser() {
    return std::make_shared<QuickChooser>();
}

} // namespace zelk::ui
