import QtQuick
import QtQuick.Layouts
import Zelk.UI

// How much of the running app's spending caps is used: a header with a cap badge, a row for today
// and one for the month, or the empty state, then the account's budget warnings. Read-only; every
// text, percentage and tint comes from the C++ summary rules.
ColumnLayout {
    id: root
    property CreditsAccount account
    property string language: "en"
    readonly property var summary: root.account ? (root.account.revision,
                                                   ZelkCreditsUI.budgetSummary(root.account, root.language))
                                                : ({})

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        ZelkSymbol {
            Layout.preferredWidth: edge
            Layout.preferredHeight: edge
            name: "gauge.with.dots.needle.33percent"
            color: ZelkGlassTokens.textSecondary
            pointSize: 11
        }
        Text {
            textFormat: Text.PlainText
            objectName: "budgetSummaryTitle"
            text: root.summary.title || ""
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: ZelkGlassTokens.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Item {
            objectName: "budgetSummaryBadge"
            visible: (root.summary.badgeText || "").length > 0
            implicitWidth: badgeLabel.implicitWidth + 12
            implicitHeight: badgeLabel.implicitHeight + 4
            readonly property color tint: ZelkGlassTokens[root.summary.badgeTint || "warning"]
            ZelkGlassShape {
                anchors.fill: parent
                capsule: true
                fillColor: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 0.16)
            }
            Text {
                textFormat: Text.PlainText
                id: badgeLabel
                anchors.centerIn: parent
                text: root.summary.badgeText || ""
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: parent.tint
            }
        }
    }

    Repeater {
        model: root.summary.rows || []
        delegate: ColumnLayout {
            required property var modelData
            objectName: "budgetRow"
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    text: modelData.label
                    font.pixelSize: 11
                    color: ZelkGlassTokens.textSecondary
                }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "budgetRowAmount"
                    text: modelData.amountText
                    font.pixelSize: 11
                    font.weight: modelData.hasLimit ? Font.Medium : Font.Normal
                    color: modelData.hasLimit ? ZelkGlassTokens.textPrimary : ZelkGlassTokens.textSecondary
                }
            }
            ZelkCompactProgressBar {
                objectName: "budgetRowBar"
                visible: modelData.hasLimit
                Layout.fillWidth: true
                Layout.preferredHeight: 5
                ratio: modelData.ratio
                tint: ZelkGlassTokens[modelData.barTint || "success"]
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "budgetSummaryEmpty"
        visible: (root.summary.emptyText || "").length > 0
        text: root.summary.emptyText || ""
        font.pixelSize: 11
        color: ZelkGlassTokens.textMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: (root.summary.warnings || []).length > 0
        Layout.fillWidth: true
        spacing: 5
        Repeater {
            model: root.summary.warnings || []
            delegate: Item {
                required property var modelData
                objectName: "budgetWarning"
                readonly property color tint: ZelkGlassTokens[modelData.tint]
                Layout.fillWidth: true
                implicitHeight: warningRow.implicitHeight + 12
                ZelkGlassShape {
                    anchors.fill: parent
                    cornerRadius: 8
                    fillColor: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 0.14)
                    strokeColor: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 0.32)
                    strokeWidth: 1
                }
                RowLayout {
                    id: warningRow
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    spacing: 6
                    ZelkSymbol {
                        Layout.preferredWidth: edge
                        Layout.preferredHeight: edge
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: modelData.symbol
                        color: parent.parent.tint
                        pointSize: 11
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: modelData.message
                        font.pixelSize: 11
                        color: ZelkGlassTokens.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
