import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// A text field dressed as glass: no platform bezel, the mid surface and a hairline inner border.
T.TextField {
    id: control
    ZelkTextDirection.followsContent: true
    property real cornerRadius: 8
    property real horizontalPadding: 10
    property real verticalPadding: 7
    // What the field asks for names it, unless its owner names it otherwise.
    Accessible.name: placeholderText

    implicitWidth: Math.max(200, placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
    leftPadding: horizontalPadding
    rightPadding: horizontalPadding
    topPadding: verticalPadding
    bottomPadding: verticalPadding
    font.pixelSize: 13
    color: ZelkGlassTokens.textPrimary
    selectionColor: Qt.rgba(1, 1, 1, 0.28)
    selectedTextColor: ZelkGlassTokens.textPrimary
    placeholderTextColor: ZelkGlassTokens.textMuted
    verticalAlignment: TextInput.AlignVCenter

    Text {
        textFormat: Text.PlainText
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        // At the layout's leading edge (mirrored with it), not where the locale puts an empty
        // field's caret: an Arabic locale would otherwise move this one alone to the right.
        horizontalAlignment: control.horizontalAlignment === TextInput.AlignHCenter ? Text.AlignHCenter : Text.AlignLeft
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
    }
    background: ZelkGlassShape {
        fillColor: ZelkGlassTokens.surface2
        strokeColor: ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        cornerRadius: control.cornerRadius
        ZelkFocusRing { controlRadius: control.cornerRadius; shown: control.activeFocus }
    }
}
