import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelk.UI

// The account wallet: health, balance in credits and dollars, held credits, the app's spending
// summary and cap editor, the portal and account actions, the sign-in block and the store's last
// error, in one narrow dark column. It only reads the store and calls its operations.
Rectangle {
    id: root
    property CreditsAccount account
    property color accentColor: ZelkGlassTokens.accentCyan
    // A language code the host fixed; empty follows the interface language.
    property string languageOverride: ""
    readonly property alias uiState: walletState
    readonly property var look: walletState.appearance
    readonly property string language: walletState.language

    function t(en, tr) { return walletState.languageRevision, walletState.t(en, tr) }

    implicitWidth: 352
    width: implicitWidth
    implicitHeight: column.implicitHeight + 28
    color: Qt.rgba(18 / 255, 21 / 255, 40 / 255, 0.97)

    ZelkCreditsWalletPopoverUIState {
        id: walletState
        account: root.account
        languageOverride: root.languageOverride
    }
    Component.onCompleted: walletState.appeared()

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ZelkGlassTokens.borderSubtle
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                objectName: "walletHealthDot"
                width: 8
                height: 8
                radius: 4
                color: ZelkGlassTokens[root.look.healthTint || "textMuted"]
            }
            Text {
                textFormat: Text.PlainText
                text: root.t("Halvero Credits", "Halvero Kredisi")
                font.pixelSize: 14
                font.bold: true
                color: ZelkGlassTokens.textPrimary
            }
            Item { Layout.fillWidth: true }
            Item {
                objectName: "walletHeaderRefresh"
                implicitWidth: 18
                implicitHeight: 18
                enabled: root.look.isRefreshing !== true
                ZelkToolTip { visible: refreshArea.containsMouse; text: root.t("Refresh", "Yenile"); delay: 700 }
                ZelkSymbol {
                    Layout.preferredWidth: edge
                    Layout.preferredHeight: edge
                    anchors.centerIn: parent
                    visible: root.look.isRefreshing !== true
                    name: "arrow.clockwise"
                    color: ZelkGlassTokens.textSecondary
                    pointSize: 12
                }
                BusyIndicator {
                    anchors.fill: parent
                    visible: root.look.isRefreshing === true
                    running: visible
                }
                MouseArea {
                    id: refreshArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: walletState.refresh()
                }
            }
        }

        ColumnLayout {
            objectName: "walletConnected"
            visible: root.look.connected === true
            Layout.fillWidth: true
            spacing: 12

            Item {
                objectName: "walletBalanceCard"
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 20
                ZelkGlassShape {
                    anchors.fill: parent
                    cornerRadius: 10
                    fillColor: ZelkGlassTokens.surface1
                    strokeColor: ZelkGlassTokens.borderSubtle
                    strokeWidth: 1
                }
                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 4
                    RowLayout {
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            objectName: "walletBalance"
                            text: root.look.balanceText || ""
                            font.pixelSize: 22
                            font.bold: true
                            color: ZelkGlassTokens.textPrimary
                            Layout.alignment: Qt.AlignBaseline
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "walletDollars"
                            text: root.look.dollarText || ""
                            font.pixelSize: 12
                            color: ZelkGlassTokens.textSecondary
                            Layout.alignment: Qt.AlignBaseline
                        }
                        Item { Layout.fillWidth: true }
                    }
                    RowLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            objectName: "walletEmail"
                            visible: text.length > 0
                            text: root.look.email || ""
                            font.pixelSize: 12
                            color: ZelkGlassTokens.textSecondary
                            elide: Text.ElideMiddle
                            Layout.maximumWidth: 220
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "walletHeld"
                            visible: text.length > 0
                            text: root.look.heldText || ""
                            font.pixelSize: 11
                            color: ZelkGlassTokens.textMuted
                        }
                    }
                }
            }

            ZelkAppBudgetSummaryBlock {
                Layout.fillWidth: true
                account: root.account
                language: root.language
            }
            Divider {}
            ZelkAppBudgetEditorBlock {
                Layout.fillWidth: true
                account: root.account
                language: root.language
            }
            Divider {}
            ZelkFlowLayout {
                objectName: "walletActions"
                Layout.fillWidth: true
                spacing: 7
                lineSpacing: 7
                ZelkPrimaryButton {
                    objectName: "walletTopUp"
                    visible: root.look.showsPortalLinks === true
                    text: root.t("Top Up ↗", "Kredi Yükle ↗")
                    onClicked: walletState.openTopUpPage()
                }
                ZelkGlassButton {
                    objectName: "walletManage"
                    visible: root.look.showsPortalLinks === true
                    text: root.t("Manage in Portal ↗", "Portalda Yönet ↗")
                    onClicked: walletState.openBudgetsPage()
                }
                ZelkGlassButton {
                    objectName: "walletRefresh"
                    enabled: root.look.isRefreshing !== true
                    opacity: enabled ? 1 : 0.5
                    text: root.t("Refresh", "Yenile")
                    onClicked: walletState.refresh()
                }
                ZelkGlassButton {
                    objectName: "walletSignOut"
                    text: root.t("Sign Out", "Çıkış")
                    onClicked: walletState.signOut()
                }
            }
            ZelkCreditsAuthBlock {
                Layout.fillWidth: true
                account: root.account
                accentColor: root.accentColor
                language: root.language
            }
        }

        ColumnLayout {
            objectName: "walletNotConnected"
            visible: root.look.connected !== true
            Layout.fillWidth: true
            spacing: 12
            Text {
                textFormat: Text.PlainText
                text: root.t("Connect your Halvero account once to share AI credits and per-app spending limits across all your devices.",
                             "Tek seferde Halvero hesabınızı bağlayarak tüm cihazlarınızda ortak AI kredisi ve uygulama bazlı harcama limiti kullanın.")
                font.pixelSize: 12
                color: ZelkGlassTokens.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZelkCreditsAuthBlock {
                Layout.fillWidth: true
                account: root.account
                accentColor: root.accentColor
                language: root.language
            }
            Divider { visible: root.look.showsPortalLinks === true }
            ZelkFlowLayout {
                objectName: "walletPortalLinks"
                visible: root.look.showsPortalLinks === true
                Layout.fillWidth: true
                spacing: 7
                lineSpacing: 7
                ZelkGlassButton {
                    objectName: "walletTopUpSignedOut"
                    text: root.t("Top Up ↗", "Kredi Yükle ↗")
                    onClicked: walletState.openTopUpPage()
                }
                ZelkGlassButton {
                    objectName: "walletManageSignedOut"
                    text: root.t("Manage in Portal ↗", "Portalda Yönet ↗")
                    onClicked: walletState.openBudgetsPage()
                }
            }
        }

        Item {
            objectName: "walletError"
            visible: (root.look.errorText || "").length > 0
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 16
            ZelkGlassShape {
                anchors.fill: parent
                cornerRadius: 8
                fillColor: Qt.rgba(ZelkGlassTokens.danger.r, ZelkGlassTokens.danger.g, ZelkGlassTokens.danger.b, 0.16)
            }
            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 6
                ZelkSymbol {
                    Layout.preferredWidth: edge
                    Layout.preferredHeight: edge
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: "exclamationmark.triangle.fill"
                    color: ZelkGlassTokens.warning
                    pointSize: 11
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "walletErrorText"
                    Layout.fillWidth: true
                    text: root.look.errorText || ""
                    font.pixelSize: 11
                    color: ZelkGlassTokens.textPrimary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
