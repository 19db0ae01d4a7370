import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// The translucent glass button; `isActive` lifts its surface and border, `symbol` draws a symbol
// before the title. Pressing dims it at once, without animation.
T.Button {
    id: control
    property bool isActive: false
    property string symbol: ""

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 11
    rightPadding: 11
    topPadding: 6
    bottomPadding: 6
    font.pixelSize: 13
    font.weight: Font.Medium
    opacity: pressed ? 0.78 : 1
    // Named by its text also where no screen reader has asked the controls for their names yet.
    Accessible.name: text
    // Space presses a button by itself; Return and Enter press it too.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font: control.font
        color: ZelkGlassTokens.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: control.symbol.length > 0 ? buttonSymbol.width + 5 : 0
        ZelkSymbol {
            id: buttonSymbol
            objectName: "buttonSymbol"
            visible: control.symbol.length > 0
            name: control.symbol
            pointSize: 11
            color: ZelkGlassTokens.textPrimary
            anchors.verticalCenter: parent.verticalCenter
            x: (parent.width - parent.implicitWidth) / 2
        }
    }
    background: ZelkGlassShape {
        fillColor: control.isActive ? ZelkGlassTokens.surface3 : ZelkGlassTokens.surface2
        strokeColor: control.isActive ? ZelkGlassTokens.borderStrong : ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        cornerRadius: 8
        ZelkFocusRing { controlRadius: 8; shown: control.visualFocus }
    }
}
