import QtQuick
import QtQuick.Controls
import Zelk.UI

// The feedback entry of every app: opens the web form in the browser. "compactIcon" is a small
// capsule for tight header bars that never takes keyboard focus; "labeledPill" a glass push button.
Item {
    id: root
    property string appName
    property string shortVersion
    property string buildNumber
    property string kind: "feature"
    property string language: "en"
    property string style: "compactIcon"
    property string baseURL

    readonly property alias model: model
    readonly property string symbolName: "bubble.left.and.exclamationmark.bubble.right"

    implicitWidth: style === "labeledPill" ? pill.implicitWidth : capsule.implicitWidth
    implicitHeight: style === "labeledPill" ? pill.implicitHeight : capsule.implicitHeight
    // The compact look keeps its ideal size whatever its container offers.
    width: implicitWidth
    height: implicitHeight

    ZelkFeedbackButtonModel {
        id: model
        appName: root.appName
        shortVersion: root.shortVersion
        buildNumber: root.buildNumber
        kind: root.kind
        language: root.language
        baseURL: root.baseURL
    }

    Item {
        id: capsule
        objectName: "compactIcon"
        visible: root.style !== "labeledPill"
        implicitWidth: icon.width + 13
        implicitHeight: icon.height + 6
        width: implicitWidth
        height: implicitHeight
        activeFocusOnTab: false

        Accessible.role: Accessible.Button
        Accessible.name: model.tooltip
        Accessible.onPressAction: model.activate()

        ZelkGlassShape {
            anchors.fill: parent
            fillColor: ZelkGlassTokens.surface2
            strokeColor: ZelkGlassTokens.borderSubtle
            strokeWidth: 1
            cornerRadius: height / 2
        }
        ZelkSymbol {
            id: icon
            anchors.centerIn: parent
            name: root.symbolName
            pointSize: 10
            color: ZelkGlassTokens.textSecondary
        }
        MouseArea {
            id: hit
            anchors.fill: parent
            hoverEnabled: true
            onClicked: model.activate()
        }
        ZelkToolTip { visible: hit.containsMouse; text: model.tooltip }
    }

    ZelkGlassButton {
        id: pill
        objectName: "labeledPill"
        visible: root.style === "labeledPill"
        isActive: false
        text: model.label
        font.pixelSize: 10
        font.weight: Font.Medium
        onClicked: model.activate()
        ZelkToolTip { visible: parent.hovered; text: model.tooltip }
        contentItem: Row {
            spacing: 5
            ZelkSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: root.symbolName
                pointSize: 10
                color: ZelkGlassTokens.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                font: pill.font
                color: ZelkGlassTokens.textPrimary
            }
        }
    }
}
