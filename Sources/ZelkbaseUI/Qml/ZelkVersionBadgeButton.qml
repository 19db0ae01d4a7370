import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zelk.UI

// The version badge that opens the version-and-logs window, optionally followed by a feedback
// button. The window is a modal one of at least 720 × 560 bound both ways to model.isPresented.
Row {
    id: root
    required property QtObject model
    // Shown after the badge when the model asks for a feedback button: the app's own compact one
    // unless another is given.
    property Component feedbackButton: ZelkFeedbackButton {
        objectName: "badgeFeedbackButton"
        appName: root.model.appName
        shortVersion: root.model.shortVersion
        buildNumber: root.model.buildNumber
        kind: "feature"
        language: root.model.languageCode
        style: "compactIcon"
    }
    readonly property alias sheet: sheet

    spacing: 5

    ZelkVersionBadge {
        id: badge
        anchors.verticalCenter: parent.verticalCenter
        text: root.model.badgeText
        colors: root.model.colors
        activeFocusOnTab: false
        Accessible.role: Accessible.Button
        Accessible.name: root.model.tooltip
        Accessible.onPressAction: root.model.present()
        ZelkToolTip { visible: area.containsMouse; text: root.model.tooltip }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.model.present()
        }
    }

    Loader {
        anchors.verticalCenter: parent.verticalCenter
        active: root.model.showFeedbackButton && root.feedbackButton !== null
        sourceComponent: root.feedbackButton
    }

    Window {
        id: sheet
        transientParent: root.Window.window
        modality: Qt.WindowModal
        minimumWidth: 720
        minimumHeight: 560
        width: 720
        height: 560
        color: "#100c1a"
        visible: root.model.isPresented
        onClosing: root.model.dismiss()

        Loader {
            anchors.fill: parent
            active: root.model.isPresented && root.model.windowState !== null
            sourceComponent: ZelkVersionAndLogsView {
                viewState: root.model.windowState
                hasClose: true
                onClosed: root.model.dismiss()
            }
        }
    }
}
