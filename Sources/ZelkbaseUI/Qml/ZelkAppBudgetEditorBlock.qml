import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelk.UI

// The running app's spending caps: a header that opens the editor, two
// fields, one message line, Save and Clear. Every action is one call of the editor state, which
// calls the account store.
ColumnLayout {
    id: root
    property CreditsAccount account
    property string language: "en"
    readonly property alias uiState: editorState

    function t(en, tr) { return ZelkCreditsUI.text(en, tr, root.language) }

    spacing: 8

    component CapField: ColumnLayout {
        id: capField
        property string fieldName
        property string label
        property string placeholder
        property string value
        signal edited(string text)
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 3
        Text {
            textFormat: Text.PlainText
            text: capField.label
            font.pixelSize: 11
            font.weight: Font.Medium
            color: ZelkGlassTokens.textSecondary
        }
        ZelkGlassInputField {
            objectName: capField.fieldName
            Layout.fillWidth: true
            implicitWidth: 100
            cornerRadius: 8
            horizontalPadding: 8
            verticalPadding: 5
            font.pixelSize: 12
            placeholderText: capField.placeholder
            text: capField.value
            onTextEdited: capField.edited(text)
        }
    }

    ZelkBudgetEditorUIState {
        id: editorState
        account: root.account
        language: root.language
    }

    Item {
        objectName: "budgetEditorHeader"
        Layout.fillWidth: true
        implicitHeight: headerRow.implicitHeight
        RowLayout {
            id: headerRow
            anchors.fill: parent
            spacing: 6
            ZelkSymbol {
                Layout.preferredWidth: edge
                Layout.preferredHeight: edge
                name: editorState.isExpanded ? "chevron.down" : "chevron.right"
                color: ZelkGlassTokens.textSecondary
                pointSize: 10
            }
            Text {
                textFormat: Text.PlainText
                text: root.t("App Spending Caps", "Uygulama Harcama Limitleri")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ZelkGlassTokens.textPrimary
            }
            Item { Layout.fillWidth: true }
            Text {
                textFormat: Text.PlainText
                text: editorState.isExpanded ? root.t("Hide", "Gizle") : root.t("Edit", "Düzenle")
                font.pixelSize: 11
                font.weight: Font.Medium
                color: ZelkGlassTokens.textSecondary
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: editorState.toggle()
        }
    }

    Item {
        objectName: "budgetEditorPanel"
        visible: editorState.isExpanded
        Layout.fillWidth: true
        implicitHeight: panel.implicitHeight + 20
        ZelkGlassShape {
            anchors.fill: parent
            cornerRadius: 10
            fillColor: ZelkGlassTokens.surface1
            strokeColor: ZelkGlassTokens.borderSubtle
            strokeWidth: 1
        }
        ColumnLayout {
            id: panel
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 8
                rowSpacing: 8
                CapField {
                    fieldName: "dailyField"
                    label: root.t("Daily Cap (cr)", "Günlük Limit (kr)")
                    placeholder: root.t("Unlimited", "Limitsiz")
                    value: editorState.dailyLimitText
                    onEdited: text => editorState.dailyLimitText = text
                }
                CapField {
                    fieldName: "monthlyField"
                    label: root.t("Monthly Cap (cr)", "Aylık Limit (kr)")
                    placeholder: root.t("Unlimited", "Limitsiz")
                    value: editorState.monthlyLimitText
                    onEdited: text => editorState.monthlyLimitText = text
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "budgetEditorMessage"
                readonly property bool isError: editorState.validationError.length > 0
                visible: text.length > 0
                text: isError ? editorState.validationError : editorState.savedNotice
                color: isError ? ZelkGlassTokens.danger : ZelkGlassTokens.success
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8
                ZelkPrimaryButton {
                    objectName: "saveCapsButton"
                    opacity: enabled ? 1 : 0.5
                    enabled: !editorState.isSaving
                    text: root.t("Save Caps", "Limitleri Kaydet")
                    leftPadding: editorState.isSaving ? 30 : 14
                    onClicked: editorState.saveCaps()
                    BusyIndicator {
                        objectName: "saveCapsSpinner"
                        visible: editorState.isSaving
                        running: visible
                        width: 12
                        height: 12
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ZelkGlassButton {
                    objectName: "clearCapsButton"
                    opacity: enabled ? 1 : 0.5
                    visible: editorState.showsClearButton
                    enabled: !editorState.isSaving
                    text: root.t("Clear", "Kaldır")
                    onClicked: editorState.clearCaps()
                }
            }
        }
    }
}
