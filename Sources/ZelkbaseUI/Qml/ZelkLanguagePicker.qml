import QtQuick
import QtQuick.Controls
import Zelk.UI

// A pop-up picker of the interface language, or of following the system's. The caller passes the
// current language and reacts to `selected`; without a title it is a bare control 190 to 260 wide.
Item {
    id: root
    property string title: ""
    property string language: "en"
    property bool showTitle: true
    readonly property alias model: menuModel
    signal selected(string code)

    readonly property real bareWidth: Math.min(260, Math.max(190, field.implicitWidth))
    implicitWidth: showTitle ? label.implicitWidth + 8 + field.implicitWidth : bareWidth
    implicitHeight: Math.max(label.implicitHeight, field.implicitHeight)

    readonly property alias field: field
    readonly property alias titleLabel: label

    ZelkLanguageMenuModel {
        id: menuModel
        language: root.language
        title: root.title
        onSelected: code => root.selected(code)
    }
    // Each time the picker comes on screen it looks at the stored preference again.
    onVisibleChanged: if (visible) menuModel.refresh()
    Component.onCompleted: menuModel.refresh()

    Text {
        textFormat: Text.PlainText
        id: label
        visible: root.showTitle
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: menuModel.resolvedTitle
        color: ZelkGlassTokens.textPrimary
        font.pixelSize: 13
    }
    Item {
        id: field
        implicitWidth: current.implicitWidth + chevron.width + 26
        implicitHeight: Math.max(current.implicitHeight, chevron.height) + 10
        // Bare, the picker is centred in whatever width it is given, but never narrower than 190
        // or wider than 260.
        width: root.showTitle ? implicitWidth : Math.min(260, Math.max(190, root.width))
        height: implicitHeight
        // Anchored, so a mirrored (right-to-left) tree puts it on the other side of its title.
        anchors.right: root.showTitle ? parent.right : undefined
        anchors.horizontalCenter: root.showTitle ? undefined : parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        // A control of its own for the keyboard and assistive technology: Tab reaches it, Space
        // or Return opens the menu.
        objectName: "languagePickerField"
        activeFocusOnTab: true
        Accessible.role: Accessible.ComboBox
        Accessible.name: menuModel.resolvedTitle
        Accessible.description: menuModel.selectedLabel
        Keys.onSpacePressed: menu.open()
        Keys.onReturnPressed: menu.open()
        Keys.onEnterPressed: menu.open()

        ZelkGlassShape {
            anchors.fill: parent
            fillColor: ZelkGlassTokens.surface2
            strokeColor: field.activeFocus ? ZelkGlassTokens.borderStrong : ZelkGlassTokens.borderSubtle
            strokeWidth: 1
            cornerRadius: 7
            ZelkFocusRing { controlRadius: 7; shown: field.activeFocus }
        }
        Text {
            textFormat: Text.PlainText
            id: current
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: menuModel.selectedLabel
            color: ZelkGlassTokens.textPrimary
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        ZelkSymbol {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            color: ZelkGlassTokens.textSecondary
            pointSize: 10
        }
        MouseArea {
            anchors.fill: parent
            onClicked: menu.open()
        }
        ZelkLanguageMenu {
            id: menu
            model: menuModel
            y: field.height
        }
    }
}
