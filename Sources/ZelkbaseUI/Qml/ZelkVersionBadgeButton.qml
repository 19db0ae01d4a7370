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

    // The sheet's size: at least 720 × 560 by default; a window that presents it as a sheet of
    // its own gives its fixed size instead.
    property size sheetSize: Qt.size(720, 560)
    property bool fixedSheetSize: false

    Window {
        id: sheet
        objectName: "versionLogsSheet"
        // A dialog, so that the window manager is told whose sheet it is (WM_TRANSIENT_FOR is
        // only written for dialog-like windows) and keeps it over that window.
        flags: Qt.Dialog
        transientParent: root.Window.window
        modality: Qt.WindowModal
        minimumWidth: root.sheetSize.width
        minimumHeight: root.sheetSize.height
        maximumWidth: root.fixedSheetSize ? root.sheetSize.width : 16777215
        maximumHeight: root.fixedSheetSize ? root.sheetSize.height : 16777215
        width: root.sheetSize.width
        height: root.sheetSize.height
        color: "#100c1a"
        visible: root.model.isPresented
        onClosing: root.model.dismiss()
        // Over the middle of the window it belongs to, as a sheet stands, from before it maps.
        readonly property var owner: root.Window.window
        x: owner ? owner.x + Math.round((owner.width - width) / 2) : 0
        y: owner ? owner.y + Math.round((owner.height - height) / 2) : 0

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
