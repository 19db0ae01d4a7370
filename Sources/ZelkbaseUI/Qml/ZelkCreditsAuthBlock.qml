import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelk.UI

// Connects the app to the family account: browser sign-in, a device code, or a pasted
// connection code. No sign-in logic and no error text here: every action is one call of the
// account store, whose lastError the embedding view shows.
ColumnLayout {
    id: root
    property CreditsAccount account
    property color accentColor: ZelkGlassTokens.accentCyan
    property string language: "en"
    readonly property alias uiState: authState
    readonly property var look: authState.appearance

    function t(en, tr) { return ZelkCreditsUI.text(en, tr, root.language) }

    spacing: 8

    ZelkCreditsAuthUIState {
        id: authState
        account: root.account
        language: root.language
    }

    component Disclosure: Item {
        id: disclosure
        // Reached with Tab, pressed with Space or Return, named for assistive technology.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: disclosure.label
        Keys.onSpacePressed: disclosure.toggled()
        Keys.onReturnPressed: disclosure.toggled()
        Keys.onEnterPressed: disclosure.toggled()
        ZelkFocusRing { controlRadius: 6 }
        property bool open: false
        property string label
        property real chevronSize: 10
        property color chevronColor: ZelkGlassTokens.textSecondary
        signal toggled()
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.fill: parent
            spacing: 6
            ZelkSymbol {
                Layout.preferredWidth: edge
                Layout.preferredHeight: edge
                name: disclosure.open ? "chevron.down" : "chevron.right"
                color: disclosure.chevronColor
                pointSize: disclosure.chevronSize
            }
            Text {
                textFormat: Text.PlainText
                text: disclosure.label
                font.pixelSize: 11
                font.weight: Font.Medium
                color: ZelkGlassTokens.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: disclosure.toggled()
        }
    }

    Disclosure {
        objectName: "switchAccountRow"
        visible: root.look.signedIn === true
        open: authState.showReconnectOptions
        label: root.t("Switch Account", "Hesap Değiştir")
        onToggled: authState.toggleReconnectOptions()
    }

    ColumnLayout {
        objectName: "authButtons"
        visible: root.look.showsAuthButtons === true
        Layout.fillWidth: true
        spacing: 8

        ZelkPrimaryButton {
            objectName: "browserSignInButton"
            opacity: enabled ? 1 : 0.5
            enabled: root.look.browserButtonEnabled === true
            text: root.t("Sign In via Browser ↗", "Tarayıcı Üzerinden Giriş Yap ↗")
            leftPadding: 34
            onClicked: authState.startBrowserSignIn()
            ZelkSymbol {
                Layout.preferredWidth: edge
                Layout.preferredHeight: edge
                visible: root.look.browserSpinner !== true
                name: "safari"
                color: Qt.rgba(0, 0, 0, 0.9)
                pointSize: 12
                x: 14
                anchors.verticalCenter: parent.verticalCenter
            }
            BusyIndicator {
                visible: root.look.browserSpinner === true
                running: visible
                width: 14
                height: 14
                x: 14
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        RowLayout {
            objectName: "pendingRow"
            visible: root.look.showsPendingRow === true
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator {
                running: parent.visible
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            Text {
                textFormat: Text.PlainText
                objectName: "pendingText"
                text: root.look.pendingText || ""
                font.pixelSize: 11
                color: ZelkGlassTokens.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ZelkGlassButton {
                objectName: "openBrowserButton"
                visible: (root.look.openBrowserURL || "").length > 0
                text: root.t("Open Browser ↗", "Tarayıcıda Aç ↗")
                onClicked: authState.openConnectPage()
            }
            ZelkGlassButton {
                objectName: "cancelSignInButton"
                text: root.t("Cancel", "İptal")
                onClicked: authState.cancelSignIn()
            }
        }

        RowLayout {
            objectName: "deviceCodeRow"
            visible: root.look.showsDeviceCode === true
            spacing: 8
            Item {
                implicitWidth: codeText.implicitWidth + 20
                implicitHeight: codeText.implicitHeight + 10
                ZelkGlassShape {
                    anchors.fill: parent
                    cornerRadius: 8
                    fillColor: ZelkGlassTokens.surface2
                }
                Text {
                    textFormat: Text.PlainText
                    id: codeText
                    objectName: "userCode"
                    anchors.centerIn: parent
                    text: root.look.userCode || ""
                    font.pixelSize: 14
                    font.bold: true
                    font.family: "monospace"
                    color: root.accentColor
                }
            }
            ZelkGlassButton {
                objectName: "copyCodeButton"
                text: authState.copiedCode ? root.t("Copied", "Kopyalandı") : root.t("Copy", "Kopyala")
                onClicked: authState.copyUserCode()
            }
            ZelkGlassButton {
                objectName: "openDevicePageButton"
                visible: (root.look.deviceOpenURL || "").length > 0
                text: root.t("Open ↗", "Aç ↗")
                onClicked: authState.openDeviceApprovalPage()
            }
        }

        Disclosure {
            objectName: "otherOptionsRow"
            open: authState.showOtherOptions
            chevronSize: 9.5
            chevronColor: ZelkGlassTokens.textMuted
            label: root.t("Other sign-in options (Device Code, Connection Code)",
                          "Diğer giriş yöntemleri (Cihaz Kodu, Bağlantı Kodu)")
            onToggled: authState.toggleOtherOptions()
        }

        ColumnLayout {
            objectName: "otherOptions"
            visible: authState.showOtherOptions
            Layout.fillWidth: true
            spacing: 8
            ZelkFlowLayout {
                Layout.fillWidth: true
                spacing: 7
                lineSpacing: 7
                ZelkGlassButton {
                    objectName: "deviceCodeButton"
                    opacity: enabled ? 1 : 0.5
                    enabled: root.look.deviceCodeButtonEnabled === true
                    symbol: "qrcode"
                    text: root.t("Device Code", "Cihaz Koduyla Bağlan")
                    onClicked: authState.startDeviceSignIn()
                }
                ZelkGlassButton {
                    objectName: "connectionCodeButton"
                    isActive: authState.showManualToken
                    symbol: "key.fill"
                    text: root.t("Connection Code", "Bağlantı Kodu Gir")
                    onClicked: authState.toggleManualToken()
                }
            }
            RowLayout {
                objectName: "manualTokenRow"
                visible: authState.showManualToken
                Layout.fillWidth: true
                spacing: 6
                ZelkGlassInputField {
                    objectName: "manualTokenField"
                    Layout.fillWidth: true
                    implicitWidth: 160
                    cornerRadius: 8
                    horizontalPadding: 8
                    verticalPadding: 6
                    echoMode: TextInput.Password
                    placeholderText: root.look.manualTokenPlaceholder || ""
                    text: authState.manualTokenInput
                    onTextEdited: authState.manualTokenInput = text
                }
                ZelkPrimaryButton {
                    objectName: "saveTokenButton"
                    opacity: enabled ? 1 : 0.5
                    enabled: authState.canSaveManualToken
                    text: root.t("Save", "Kaydet")
                    onClicked: authState.saveManualToken()
                }
            }
        }
    }
}
