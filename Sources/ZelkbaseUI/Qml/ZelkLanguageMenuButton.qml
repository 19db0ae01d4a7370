import QtQuick
import QtQuick.Controls
import Zelk.UI

// A small borderless menu button for title bars and toolbars: a globe and the language's short
// code in a glass capsule, opening the language menu.
Item {
    id: root
    property string language: "en"
    readonly property alias model: menuModel
    readonly property alias menu: menu
    signal selected(string code)

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: menuModel.helpText
    Keys.onSpacePressed: menu.open()
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()

    ZelkLanguageMenuModel {
        id: menuModel
        language: root.language
        onSelected: code => root.selected(code)
    }
    onVisibleChanged: if (visible) menuModel.refresh()
    Component.onCompleted: menuModel.refresh()

    ZelkGlassShape {
        anchors.fill: parent
        capsule: true
        fillColor: ZelkGlassTokens.surface2
        strokeColor: root.activeFocus ? ZelkGlassTokens.borderStrong : ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        // This capsule's border straddles the edge, unlike the framework's inner borders.
        strokeCentered: true
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        ZelkSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "globe"
            color: ZelkGlassTokens.textPrimary
            pointSize: 11
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: menuModel.shortCode
            color: ZelkGlassTokens.textPrimary
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    HoverHandler { id: hover }
    ZelkToolTip { visible: hover.hovered; text: menuModel.helpText }
    MouseArea {
        anchors.fill: parent
        onClicked: menu.open()
    }
    ZelkLanguageMenu {
        id: menu
        model: menuModel
        y: root.height
    }
}
