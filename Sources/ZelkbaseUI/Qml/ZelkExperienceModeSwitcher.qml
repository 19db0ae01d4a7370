import QtQuick
import QtQuick.Controls
import Zelk.UI

// A pill of segments, one per allowed experience mode. The caller owns the selection: a tap only
// emits `selected`.
Item {
    id: root
    property string selection: "easy"
    property var modes: []
    property color accent: ZelkGlassTokens.accentViolet
    property string language: "en"
    readonly property alias model: switcherModel
    signal selected(string mode)

    ZelkExperienceModeSwitcherModel {
        id: switcherModel
        selection: root.selection
        modes: root.modes
        accent: root.accent
        language: root.language
        onSelected: mode => root.selected(mode)
    }

    readonly property int count: switcherModel.segments.length
    // Each segment is at least as wide as the widest label asks, and all share the width equally.
    property real widestSegment: 0
    readonly property real segmentWidth: (width - 6 - Math.max(count - 1, 0) * 3) / Math.max(count, 1)
    implicitWidth: count * widestSegment + Math.max(count - 1, 0) * 3 + 6
    implicitHeight: Math.max(titleProbe.implicitHeight, Math.round(switcherModel.symbolPointSize * 1.15)) + 12 + 6

    Text {
        textFormat: Text.PlainText
        id: titleProbe
        visible: false
        text: "Easy"
        font.pixelSize: Math.round(switcherModel.titlePointSize)
        font.weight: Font.Bold
    }
    ZelkGlassShape {
        anchors.fill: parent
        fillColor: Qt.rgba(1, 1, 1, 0.07)
        strokeColor: ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        cornerRadius: 9
    }
    Repeater {
        model: switcherModel.segments
        Item {
            id: segment
            required property var modelData
            required property int index
            x: 3 + index * (root.segmentWidth + 3)
            y: 3
            width: root.segmentWidth
            height: root.height - 6
            Component.onCompleted: root.widestSegment = Math.max(root.widestSegment, label.implicitWidth + 12)

            ZelkGlassShape {
                anchors.fill: parent
                fillColor: segment.modelData.selected
                           ? Qt.rgba(segment.modelData.tint.r, segment.modelData.tint.g, segment.modelData.tint.b, 0.38)
                           : "transparent"
                cornerRadius: 7
                Behavior on fillColor {
                    ColorAnimation { duration: 180; easing.type: Easing.InOutQuad }
                }
            }
            Row {
                id: label
                anchors.centerIn: parent
                spacing: switcherModel.labelSpacing
                ZelkSymbol {
                    id: symbol
                    anchors.verticalCenter: parent.verticalCenter
                    name: segment.modelData.symbol
                    color: segment.modelData.selected ? "white" : ZelkGlassTokens.textSecondary
                    pointSize: switcherModel.symbolPointSize
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.title
                    color: segment.modelData.selected ? "white" : ZelkGlassTokens.textSecondary
                    font.pixelSize: Math.round(switcherModel.titlePointSize)
                    font.weight: segment.modelData.selected ? Font.Bold : Font.Medium
                    maximumLineCount: 1
                    // A narrow segment shrinks its title down to 85 % before cutting it.
                    width: Math.min(implicitWidth, segment.width - 8 - symbol.width - label.spacing)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.floor(switcherModel.titlePointSize * 0.85)
                    elide: Text.ElideRight
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: switcherModel.choose(segment.modelData.mode)
            }
        }
    }
    HoverHandler { id: hover }
    ZelkToolTip { visible: hover.hovered; text: switcherModel.helpText }
}
