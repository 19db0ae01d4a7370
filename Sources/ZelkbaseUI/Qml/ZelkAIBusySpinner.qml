import QtQuick
import Zelk.UI

// The mini busy indicator of the AI card's buttons: a turning circular-arrows symbol.
ZelkSymbol {
    id: root
    name: "arrow.triangle.2.circlepath"
    color: ZelkGlassTokens.textSecondary
    pointSize: 11
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
