import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// The AI card's browser of every model: a search field, the category chips and the filtered list.
ZelkAIDisclosure {
    id: root
    property var card
    readonly property var ui: card.uiState

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }

    title: t("Browse & search all models (" + card.allRowsCount + " models)",
             "Tüm modelleri gör ve ara (" + card.allRowsCount + " model)")
    expanded: ui.showAllModels
    onToggled: card.toggleAllModels()

    Column {
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: searchField.implicitHeight + 14
            ZelkGlassShape {
                anchors.fill: parent
                cornerRadius: 9
                fillColor: ZelkGlassTokens.surface2
                strokeColor: ZelkGlassTokens.borderSubtle
                strokeWidth: 1
            }
            ZelkSymbol {
                id: searchIcon
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                color: ZelkGlassTokens.textMuted
                pointSize: 12
            }
            TextInput {
                id: searchField
                objectName: "modelSearchField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 6
                anchors.right: clearButton.visible ? clearButton.left : parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: root.ui.searchQuery
                color: ZelkGlassTokens.textPrimary
                font.pixelSize: 12
                clip: true
                onTextEdited: root.ui.searchQuery = text
                Text {
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    visible: searchField.text.length === 0
                    text: root.t("Search models (ChatGPT, Claude, Gemini, free…)", "Model ara (ChatGPT, Claude, Gemini, ücretsiz…)")
                    color: ZelkGlassTokens.textMuted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            ZelkSymbol {
                id: clearButton
                objectName: "clearSearchButton"
                // Reached with Tab, pressed with Space or Return, named for assistive technology.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: root.t("Clear search", "Aramayı temizle")
                Keys.onSpacePressed: root.card.clearSearch()
                Keys.onReturnPressed: root.card.clearSearch()
                Keys.onEnterPressed: root.card.clearSearch()
                ZelkFocusRing { capsule: true }
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: root.ui.searchQuery.length > 0
                name: "xmark.circle.fill"
                color: ZelkGlassTokens.textMuted
                pointSize: 12
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: root.card.clearSearch()
                }
            }
        }

        ZelkFlowLayout {
            width: parent.width
            spacing: 6
            lineSpacing: 6
            Repeater {
                model: root.card.categories
                Item {
                    id: chip
                    required property var modelData
                    // Reached with Tab, pressed with Space or Return, named for assistive technology.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: chip.modelData.title
                    Keys.onSpacePressed: root.card.selectCategory(chip.modelData.raw)
                    Keys.onReturnPressed: root.card.selectCategory(chip.modelData.raw)
                    Keys.onEnterPressed: root.card.selectCategory(chip.modelData.raw)
                    ZelkFocusRing { capsule: true }
                    objectName: "category-" + modelData.raw
                    readonly property bool selected: root.ui.selectedCategory === modelData.raw
                    implicitWidth: chipText.implicitWidth + 20
                    implicitHeight: chipText.implicitHeight + 9
                    ZelkGlassShape {
                        anchors.fill: parent
                        capsule: true
                        fillColor: chip.selected ? root.card.accentColor : ZelkGlassTokens.surface2
                        strokeColor: chip.selected ? "transparent" : ZelkGlassTokens.borderSubtle
                        strokeWidth: 1
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.title
                        color: chip.selected ? Qt.rgba(0, 0, 0, 0.9) : ZelkGlassTokens.textPrimary
                        font.pixelSize: 11
                        font.weight: chip.selected ? Font.DemiBold : Font.Medium
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.card.selectCategory(chip.modelData.raw)
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "noModelsText"
            visible: list.count === 0
            topPadding: 12
            bottomPadding: 12
            text: root.t("No models match this filter.", "Bu filtreyle eşleşen model bulunamadı.")
            color: ZelkGlassTokens.textMuted
            font.pixelSize: 12
        }
        ListView {
            id: list
            objectName: "modelList"
            visible: count > 0
            width: parent.width
            height: Math.max(160, Math.min(260, contentHeight + 4))
            clip: true
            spacing: 6
            topMargin: 2
            bottomMargin: 2
            boundsBehavior: Flickable.StopAtBounds
            // A list taller than its box shows a bar, so a row cut at the bottom reads as "more below".
            T.ScrollBar.vertical: T.ScrollBar {
                id: listBar
                objectName: "modelListScrollBar"
                policy: T.ScrollBar.AlwaysOn
                visible: list.contentHeight > list.height + 1
                implicitWidth: 6
                padding: 1
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.38)
                }
                background: Rectangle {
                    radius: 3
                    color: Qt.rgba(1, 1, 1, 0.06)
                }
            }
            model: root.card.filteredRows
            delegate: ZelkAIModelRow {
                required property int sourceIndex
                objectName: "modelRow-" + sourceIndex
                width: ListView.view.width - (listBar.visible ? 10 : 0)
                card: root.card
                onClicked: root.card.selectRow(sourceIndex)
            }
        }
    }
}
