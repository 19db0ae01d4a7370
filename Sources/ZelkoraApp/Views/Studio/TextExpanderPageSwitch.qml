import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// A switch-style toggle on the glass surface. It only reports the user's flip through
// `toggled`; the value it shows comes from its owner's binding to `checked`.
T.Switch {
    id: control
    property bool small: false
    readonly property real trackWidth: small ? 30 : 38
    readonly property real trackHeight: small ? 17 : 22
    property color onColor: ZelkGlassTokens.success

    implicitWidth: trackWidth
    implicitHeight: trackHeight
    padding: 0
    Keys.onReturnPressed: { control.toggle(); control.toggled() }
    Keys.onEnterPressed: { control.toggle(); control.toggled() }

    indicator: ZelkGlassShape {
        width: control.trackWidth
        height: control.trackHeight
        capsule: true
        fillColor: control.checked ? control.onColor : ZelkGlassTokens.surface3
        strokeColor: ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        ZelkFocusRing { capsule: true; shown: control.visualFocus }
        ZelkGlassShape {
            readonly property real edge: control.trackHeight - 4
            width: edge
            height: edge
            y: 2
            x: control.checked ? control.trackWidth - edge - 2 : 2
            capsule: true
            fillColor: "white"
        }
    }
    contentItem: Item {}
}
