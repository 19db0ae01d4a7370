import QtQuick
import QtQuick.Controls
import Zelk.UI

// The credits wallet at a glance for a host's header: a status dot, the balance (or "Credits")
// and a warning symbol when something needs attention; a click opens the wallet popover.
Item {
    id: root
    property CreditsAccount account
    property color accentColor: ZelkGlassTokens.accentCyan
    // A language code the host fixed; empty follows the interface language.
    property string languageOverride: ""
    readonly property alias uiState: pillState
    readonly property var look: pillState.appearance

    implicitWidth: row.implicitWidth + 18
    // Reached with Tab, pressed with Space or Return, named for assistive technology.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.look.tooltip || ""
    Keys.onSpacePressed: pillState.togglePopover()
    Keys.onReturnPressed: pillState.togglePopover()
    Keys.onEnterPressed: pillState.togglePopover()
    ZelkFocusRing { capsule: true }
    implicitHeight: row.implicitHeight + 9

    ZelkCreditsHeaderPillUIState {
        id: pillState
        account: root.account
        languageOverride: root.languageOverride
    }
    // Each showing asks for data older than five minutes to be refreshed, not only the first one.
    Component.onCompleted: if (visible) pillState.appeared()
    onVisibleChanged: if (visible) pillState.appeared()

    ZelkGlassShape {
        objectName: "pillCapsule"
        anchors.fill: parent
        capsule: true
        fillColor: ZelkGlassTokens.surface2
        readonly property color border: ZelkGlassTokens[root.look.borderTint || "borderSubtle"]
        strokeColor: Qt.rgba(border.r, border.g, border.b, border.a * (root.look.borderOpacity || 1))
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Rectangle {
            objectName: "pillDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: ZelkGlassTokens[root.look.dotTint || "textMuted"]
        }
        Text {
            textFormat: Text.PlainText
            objectName: "pillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: (pillState.languageRevision, root.look.label || "")
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: ZelkGlassTokens.textPrimary
        }
        ZelkSymbol {
            objectName: "pillWarning"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.look.showsWarningSymbol === true
            name: "exclamationmark.triangle.fill"
            color: ZelkGlassTokens[root.look.warningTint || "warning"]
            pointSize: 10
        }
    }
    MouseArea {
        id: area
        objectName: "pillArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pillState.togglePopover()
        // Delayed like any help text; one opening at the press would take the press away.
        // The gateway's warning is part of it: the family's tooltip shows it as typed, never as
        // rich text (which would render its markup and fetch the images it names).
        ZelkToolTip {
            objectName: "pillTooltip"
            visible: area.containsMouse && text !== ""
            text: root.look.tooltip || ""
            delay: 700
        }
    }

    Popup {
        id: popover
        objectName: "pillPopover"
        y: root.height + 6
        x: root.width / 2 - width / 2
        padding: 0
        width: 352
        // A press on the pill itself is its own toggle, not a press outside the popover.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        visible: pillState.isPopoverPresented
        onClosed: pillState.isPopoverPresented = false
        background: Item {}
        contentItem: Loader {
            objectName: "pillPopoverContent"
            active: popover.visible
            sourceComponent: ZelkCreditsWalletPopover {
                account: root.account
                accentColor: root.accentColor
            }
            // Built on opening with the language resolved at that moment, kept until rebuilt.
            onLoaded: item.languageOverride = pillState.language
        }
    }
}
