import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// The family's tooltip, declared inside the control it explains: its text is drawn as typed. The
// style's shared tooltip would leave a text that looks like markup (an e-mail address in angle
// brackets, a name holding "<b>") to Qt's rich-text guess.
T.ToolTip {
    id: tip
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        objectName: "toolTipText"
        textFormat: Text.PlainText
        text: tip.text
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: ZelkGlassTokens.textPrimary
    }
    background: Rectangle {
        radius: 6
        color: Qt.rgba(0.09, 0.08, 0.16, 0.97)
        border.width: 1
        border.color: ZelkGlassTokens.borderStrong
    }
}
