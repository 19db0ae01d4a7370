import QtQuick
import Zelk.UI

// The AI card's first section: the Halvero account, its balance and portal links, the app's
// spending summary and cap editor, or the sign-in block; the account store's last error below.
ZelkGlassCard {
    id: root
    property var card
    readonly property var ui: card.uiState

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }
    function tint(name) { return name === "accent" ? card.accentColor : ZelkGlassTokens[name] }

    padding: 16
    cornerRadius: 14

    Column {
        id: body
        width: root.width - 2 * root.padding
        spacing: 12

        // Title row.
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, refreshButton.visible ? refreshButton.implicitHeight : notConnected.height)
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "healthDot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    radius: 4.5
                    color: root.tint(root.card.healthTint)
                }
                Text {
                    textFormat: Text.PlainText
                    id: title
                    text: root.t("1. Halvero Account (Easiest Way)", "1. Halvero Hesabı (En Kolay Yol)")
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
            }
            ZelkGlassButton {
                id: refreshButton
                objectName: "refreshAccountButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.card.isSignedIn
                enabled: !root.card.isRefreshing
                text: root.t("Refresh", "Yenile")
                font.pixelSize: 12
                contentItem: Row {
                    spacing: 5
                    ZelkAIBusySpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.card.isRefreshing
                        color: ZelkGlassTokens.textPrimary
                    }
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.card.isRefreshing
                        name: "arrow.clockwise"
                        color: ZelkGlassTokens.textPrimary
                        pointSize: 11.5
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.card.isRefreshing
                        text: refreshButton.text
                        font: refreshButton.font
                        color: ZelkGlassTokens.textPrimary
                    }
                }
                onClicked: root.card.refreshAccount()
            }
            Item {
                id: notConnected
                objectName: "notConnectedPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.card.isSignedIn
                width: notConnectedText.implicitWidth + 18
                height: notConnectedText.implicitHeight + 6
                ZelkGlassShape {
                    anchors.fill: parent
                    capsule: true
                    fillColor: ZelkGlassTokens.surface2
                }
                Text {
                    textFormat: Text.PlainText
                    id: notConnectedText
                    anchors.centerIn: parent
                    text: root.t("Not connected", "Bağlı değil")
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }

        // Signed in with a profile: balance, links, spending summary and the cap editor.
        Column {
            objectName: "accountContent"
            visible: root.card.hasProfile
            width: parent.width
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(balanceColumn.implicitHeight, links.implicitHeight)
                Column {
                    id: balanceColumn
                    spacing: 3
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            id: balance
                            objectName: "balanceText"
                            text: root.card.balanceText
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 21
                            font.weight: Font.Bold
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "dollarEstimate"
                            anchors.baseline: balance.baseline
                            text: root.card.dollarEstimate
                            color: ZelkGlassTokens.textSecondary
                            font.pixelSize: 12
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: root.card.email.length > 0
                        text: root.card.email
                        color: ZelkGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                }
                ZelkFlowLayout {
                    id: links
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - balanceColumn.width - 12)
                    spacing: 6
                    lineSpacing: 6
                    ZelkPrimaryButton {
                        objectName: "topUpButton"
                        visible: root.card.showsPortalLinks
                        text: root.t("Top Up ↗", "Kredi Yükle ↗")
                        onClicked: root.card.openTopUpPage()
                    }
                    ZelkGlassButton {
                        objectName: "spendingButton"
                        visible: root.card.showsPortalLinks
                        text: root.t("Spending ↗", "Harcama Özeti ↗")
                        onClicked: root.card.openSpendingPage()
                    }
                    ZelkGlassButton {
                        objectName: "signOutButton"
                        text: root.t("Sign Out", "Çıkış")
                        onClicked: root.card.signOut()
                    }
                }
            }

            Rectangle {
                visible: root.card.showsBudgetSummary
                width: parent.width
                height: 1
                color: ZelkGlassTokens.borderSubtle
            }
            ZelkAppBudgetSummaryBlock {
                objectName: "budgetSummary"
                visible: root.card.showsBudgetSummary
                width: parent.width
                account: root.card.creditsAccount
                language: root.ui.language
            }

            Item {
                objectName: "budgetToggle"
                width: parent.width
                height: toggleRow.implicitHeight
                Row {
                    id: toggleRow
                    spacing: 5
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.ui.showBudgetEditor ? "chevron.down" : "chevron.right"
                        color: ZelkGlassTokens.textMuted
                        pointSize: 9.5
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.t("Spending limits & low-balance alerts", "Harcama limiti ve düşük bakiye uyarısı")
                        color: ZelkGlassTokens.textSecondary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.card.toggleBudgetEditor()
                }
            }
            // Made while open and discarded on closing, so what was typed in it goes with it.
            Loader {
                objectName: "budgetEditor"
                active: root.ui.showBudgetEditor
                visible: active
                width: parent.width
                sourceComponent: ZelkAppBudgetEditorBlock {
                    width: parent ? parent.width : 0
                    account: root.card.creditsAccount
                    language: root.ui.language
                }
            }
        }

        // Not signed in, or the profile is not loaded yet: the pitch and the sign-in block.
        Column {
            objectName: "signInContent"
            visible: !root.card.hasProfile
            width: parent.width
            spacing: 12
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: root.t("Use all AI models right away with one account — no API keys or technical setup needed.",
                             "API anahtarı veya teknik kurulum gerekmeden tek hesapla tüm AI modellerini hemen kullanın.")
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            ZelkCreditsAuthBlock {
                objectName: "signInBlock"
                width: parent.width
                account: root.card.creditsAccount
                accentColor: root.card.accentColor
                language: root.ui.language
            }
        }

        // The account store's last failure, in either state.
        Item {
            objectName: "errorRow"
            visible: root.card.lastError.length > 0
            width: parent.width
            height: errorText.implicitHeight + 18
            ZelkGlassShape {
                anchors.fill: parent
                cornerRadius: 8
                fillColor: Qt.rgba(ZelkGlassTokens.danger.r, ZelkGlassTokens.danger.g, ZelkGlassTokens.danger.b, 0.16)
            }
            ZelkSymbol {
                id: errorSymbol
                x: 9
                y: 10
                name: "exclamationmark.triangle.fill"
                color: ZelkGlassTokens.warning
                pointSize: 11
            }
            Text {
                textFormat: Text.PlainText
                id: errorText
                anchors.left: errorSymbol.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                anchors.rightMargin: 9
                y: 9
                text: root.card.lastError
                color: ZelkGlassTokens.textPrimary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }
    }
}
