import QtQuick
import QtQuick.Controls
import Zelk.UI

// A glass card with the state of physical and virtual memory: title and badges, the buttons that
// command the memory app, two gauges and four stat pills. All texts, colours and fractions come
// from the model; the card only lays them out.
ZelkGlassCard {
    id: root
    required property QtObject model
    readonly property var card: model.card
    readonly property color statusColor: card.statusColor

    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    padding: 14
    cornerRadius: 13
    implicitWidth: 560

    Column {
        id: stack
        width: root.width - 2 * root.padding
        spacing: 10

        // The header: badges and buttons side by side where they fit, else stacked.
        Item {
            id: header
            objectName: "cardHeader"
            readonly property bool stacked: badges.implicitWidth + 8 + buttons.implicitWidth > width
            width: parent.width
            height: stacked ? badges.height + (buttons.visible ? 8 + buttons.height : 0)
                            : Math.max(badges.height, buttons.height)

            ZelkFlowLayout {
                id: badges
                objectName: "cardBadges"
                spacing: 7
                lineSpacing: 5
                width: header.stacked ? header.width : Math.min(implicitWidth, header.width)
                y: header.stacked ? 0 : (header.height - height) / 2

                Row {
                    spacing: 6
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "externaldrive.badge.timemachine"
                        color: root.statusColor
                        pointSize: 12
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "cardTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.card.title
                        color: ZelkGlassTokens.textPrimary
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
                Badge { objectName: "statusBadge"; text: root.card.statusBadge; fg: root.statusColor; bg: root.alpha(root.statusColor, 0.22); mono: true; bold: true; hpad: 7 }
                Badge { objectName: "liveBadge"; visible: root.card.showsLiveBadge; text: qsTr("ZelkVito Live"); fg: ZelkGlassTokens.success; bg: root.alpha(ZelkGlassTokens.success, 0.18) }
                Badge { objectName: "capacityBadge"; visible: root.card.capacityBadge !== ""; text: root.card.capacityBadge; fg: ZelkGlassTokens.textSecondary; bg: ZelkGlassTokens.surface2; mono: true }
            }
            Row {
                id: buttons
                objectName: "cardButtons"
                visible: root.card.showsSmartOffload
                spacing: 6
                x: header.stacked ? 0 : header.width - width
                y: header.stacked ? badges.height + 8 : (header.height - height) / 2
                CardButton { objectName: "smartOffloadButton"; text: root.card.smartOffloadTitle; symbol: "bolt.fill"; isActive: true; onClicked: root.model.smartOffload() }
                CardButton { objectName: "thawButton"; visible: root.card.thawTitle !== ""; text: root.card.thawTitle; symbol: "sun.max.fill"; onClicked: root.model.thawAll() }
                CardButton { objectName: "diskLabButton"; visible: root.card.showsDiskLab; text: "Disk Lab"; symbol: "externaldrive.badge.timemachine"; onClicked: root.model.openDiskLab() }
            }
        }

        // Two gauges, side by side when each gets at least 256 wide.
        Grid {
            id: gauges
            readonly property int cols: Math.max(1, Math.floor((parent.width + 14) / (256 + 14)))
            width: parent.width
            columns: cols
            columnSpacing: 14
            rowSpacing: 10
            Gauge { objectName: "physicalGauge"; gauge: root.card.physical; width: (gauges.width - (gauges.cols - 1) * 14) / gauges.cols }
            Gauge { objectName: "virtualGauge"; gauge: root.card.virtual; width: (gauges.width - (gauges.cols - 1) * 14) / gauges.cols }
        }

        Grid {
            id: pills
            readonly property int cols: Math.max(1, Math.floor((parent.width + 8) / (155 + 8)))
            width: parent.width
            columns: cols
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: root.card.pills
                delegate: Rectangle {
                    required property var modelData
                    objectName: "statPill"
                    width: (pills.width - (pills.cols - 1) * 8) / pills.cols
                    height: pillColumn.implicitHeight + 14
                    radius: 8
                    color: ZelkGlassTokens.surface1
                    Column {
                        id: pillColumn
                        x: 9
                        y: 7
                        width: parent.width - 18
                        spacing: 2
                        Text { textFormat: Text.PlainText; text: modelData.label; color: ZelkGlassTokens.textMuted; font.pixelSize: 10; elide: Text.ElideRight; width: parent.width }
                        Text {
                            textFormat: Text.PlainText
                            text: modelData.value
                            color: modelData.tint
                            font.pixelSize: 11
                            font.bold: true
                            font.family: "monospace"
                            width: parent.width
                            fontSizeMode: Text.HorizontalFit
                            // Shrinks to 0.8 of its size before it is cut.
                            minimumPixelSize: Math.ceil(font.pixelSize * 0.8)
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: modelData.detail !== ""
                            text: modelData.detail
                            color: ZelkGlassTokens.textSecondary
                            font.pixelSize: 9
                            font.family: "monospace"
                            width: parent.width
                            elide: Text.ElideMiddle
                        }
                    }
                }
            }
        }
    }

    component Badge: Rectangle {
        property alias text: label.text
        property color fg
        property color bg
        property bool mono: false
        property bool bold: false
        property real hpad: 6
        implicitWidth: label.implicitWidth + 2 * hpad
        implicitHeight: label.implicitHeight + 4
        radius: height / 2
        color: bg
        Text {
            textFormat: Text.PlainText
            id: label
            anchors.centerIn: parent
            color: parent.fg
            font.pixelSize: 10
            font.weight: parent.bold ? Font.Bold : Font.DemiBold
            font.family: parent.mono ? "monospace" : Qt.application.font.family
        }
    }

    component CardButton: ZelkGlassButton {
        id: cardButton
        property string symbol
        font.pixelSize: 10
        font.bold: true
        leftPadding: 9
        rightPadding: 9
        topPadding: 4
        bottomPadding: 4
        contentItem: Row {
            spacing: 4
            ZelkSymbol { anchors.verticalCenter: parent.verticalCenter; name: cardButton.symbol; color: ZelkGlassTokens.textPrimary; pointSize: 10 }
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: cardButton.text; font: cardButton.font; color: ZelkGlassTokens.textPrimary }
        }
    }

    component Gauge: Column {
        id: g
        property var gauge
        spacing: 5
        Item {
            width: g.width
            height: Math.max(gaugeTitle.implicitHeight, gaugeValue.implicitHeight)
            Text { textFormat: Text.PlainText; id: gaugeTitle; text: g.gauge.title; color: ZelkGlassTokens.textSecondary; font.pixelSize: 10; font.bold: true; anchors.verticalCenter: parent.verticalCenter; width: parent.width - gaugeValue.implicitWidth - 8; elide: Text.ElideRight }
            Text { textFormat: Text.PlainText; id: gaugeValue; objectName: "gaugeValue"; text: g.gauge.valueText; color: ZelkGlassTokens.textPrimary; font.pixelSize: 11; font.weight: Font.DemiBold; font.family: "monospace"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        }
        Item {
            width: g.width
            height: 6
            Rectangle { anchors.fill: parent; radius: 3; color: Qt.rgba(1, 1, 1, 0.08) }
            Rectangle {
                objectName: "gaugeFill"
                width: root.model.fillWidth(g.gauge.fraction, parent.width)
                height: 6
                radius: 3
                visible: width > 0
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: g.gauge.tint }
                    GradientStop { position: 1; color: root.alpha(g.gauge.tint, 0.55) }
                }
            }
        }
    }
}
