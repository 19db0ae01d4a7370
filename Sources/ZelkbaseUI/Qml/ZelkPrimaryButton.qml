import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// The solid primary button: near-black label on bright white, shrinking slightly while pressed.
T.Button {
    id: control
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    font.pixelSize: 13
    font.weight: Font.DemiBold
    scale: pressed ? 0.98 : 1
    // Named by its text also where no screen reader has asked the controls for their names yet.
    Accessible.name: text
    // Space presses a button by itself; Return and Enter press it too.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    Behavior on scale {
        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
    }

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font: control.font
        color: Qt.rgba(0, 0, 0, 0.9)
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: ZelkGlassShape {
        fillColor: Qt.rgba(1, 1, 1, control.pressed ? 0.82 : 0.96)
        cornerRadius: 9
        ZelkFocusRing { controlRadius: 9; shown: control.visualFocus }
        Behavior on fillColor {
            ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }
}
