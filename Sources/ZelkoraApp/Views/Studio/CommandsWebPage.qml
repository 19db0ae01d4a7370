import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI
import Zelkora.Studio

// The commands-and-web page: the system command tiles, the user's web shortcuts with their add
// row and test query, and the calculator examples. It keeps only its four inputs (gone with the
// page); every click is one controller call.
Item {
    id: root
    property QtObject controller
    property color accent: ZelkGlassTokens.accentColor("deepViolet")
    readonly property alias uiState: pageState

    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    // Reading the controller's language makes every text binding follow it.
    function t(en, tr) {
        const language = root.controller ? root.controller.language : ""
        return pageState.text(en, tr)
    }

    CommandsWebUIState {
        id: pageState
        objectName: "commandsWebState"
        controller: root.controller
    }

    component Heading: Row {
        property string symbol
        property string label
        spacing: 6
        ZelkSymbol { name: parent.symbol; pointSize: 15; color: ZelkGlassTokens.textPrimary; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; text: parent.label; font.pixelSize: 15; font.bold: true; color: ZelkGlassTokens.textPrimary }
    }

    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 44
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        ZelkFocusFollower { flickable: scroller }

        Column {
            id: page
            x: 22
            y: 22
            width: scroller.width - 44
            spacing: 18

            // System commands.
            ZelkGlassCard {
                id: commandsCard
                objectName: "systemCommands"
                width: page.width
                padding: 16
                cornerRadius: 16
                implicitHeight: commandsColumn.implicitHeight + 32
                Column {
                    id: commandsColumn
                    width: commandsCard.width - 32
                    spacing: 12
                    Heading {
                        symbol: "terminal.fill"
                        label: root.t("Quick System Commands", "Hızlı Sistem Komutları")
                    }
                    Grid {
                        id: commandGrid
                        readonly property int count: pageState.columnCount(width, 250, 10)
                        width: parent.width
                        columns: count
                        columnSpacing: 10
                        rowSpacing: 10
                        Repeater {
                            model: pageState.commandTiles
                            delegate: T.Button {
                                id: tile
                                required property var modelData
                                objectName: "commandTile:" + modelData.kind
                                readonly property color tint: modelData.destructive ? ZelkGlassTokens.danger : root.accent
                                text: root.t(modelData.titleEN, modelData.titleTR)
                                Accessible.name: text
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                width: (commandGrid.width - (commandGrid.count - 1) * 10) / commandGrid.count
                                padding: 10
                                implicitHeight: 34 + 20
                                opacity: pressed ? 0.8 : 1
                                background: ZelkGlassShape {
                                    fillColor: ZelkGlassTokens.surface2
                                    strokeColor: ZelkGlassTokens.borderSubtle
                                    strokeWidth: 1
                                    cornerRadius: 10
                                    ZelkFocusRing { controlRadius: 10; shown: tile.visualFocus }
                                }
                                contentItem: Item {
                                    Item {
                                        id: well
                                        width: 34
                                        height: 34
                                        anchors.verticalCenter: parent.verticalCenter
                                        ZelkGlassShape {
                                            anchors.fill: parent
                                            fillColor: root.alpha(tile.tint, 0.2)
                                            cornerRadius: 8
                                        }
                                        ZelkSymbol {
                                            anchors.centerIn: parent
                                            name: tile.modelData.symbol
                                            color: tile.tint
                                            pointSize: 14
                                        }
                                    }
                                    Column {
                                        anchors.left: well.right
                                        anchors.leftMargin: 10
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        Text {
                                            textFormat: Text.PlainText
                                            objectName: "tileTitle"
                                            width: parent.width
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            text: root.t(tile.modelData.titleEN, tile.modelData.titleTR)
                                            font.pixelSize: 13
                                            font.weight: Font.DemiBold
                                            color: ZelkGlassTokens.textPrimary
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            objectName: "tileSubtitle"
                                            width: parent.width
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            text: root.t(tile.modelData.subtitleEN, tile.modelData.subtitleTR)
                                            font.pixelSize: 11
                                            color: ZelkGlassTokens.textSecondary
                                        }
                                    }
                                }
                                onClicked: root.controller.triggerSystemCommand(modelData.kind)
                            }
                        }
                    }
                }
            }

            // Web shortcuts.
            ZelkGlassCard {
                id: webCard
                objectName: "webShortcuts"
                width: page.width
                padding: 16
                cornerRadius: 16
                implicitHeight: webColumn.implicitHeight + 32
                Column {
                    id: webColumn
                    width: webCard.width - 32
                    spacing: 12
                    Item {
                        width: parent.width
                        height: webHeading.implicitHeight
                        Heading {
                            id: webHeading
                            symbol: "globe"
                            label: root.t("Custom Web Search Shortcuts", "Özel Web Arama Kısayolları")
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.t("In Palette, type '<keyword> <query>' (e.g. gh zelkora 2.0)",
                                         "Palet içinde '<kısayol> <arama>' yazın (örn. gh zelkora 2.0)")
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: ZelkGlassTokens.textSecondary
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        ZelkGlassInputField {
                            id: keywordField
                            objectName: "keywordField"
                            font.pixelSize: 12
                            width: 140
                            placeholderText: root.t("Keyword (e.g. npm)", "Kısayol (örn. npm)")
                            text: pageState.keywordInput
                            onTextEdited: pageState.keywordInput = text
                        }
                        ZelkGlassInputField {
                            id: titleField
                            objectName: "shortcutTitleField"
                            font.pixelSize: 12
                            width: 190
                            placeholderText: root.t("Title (e.g. npm Registry)", "Başlık (örn. npm Paketi)")
                            text: pageState.titleInput
                            onTextEdited: pageState.titleInput = text
                        }
                        ZelkGlassInputField {
                            objectName: "urlTemplateField"
                            font.pixelSize: 12
                            width: parent.width - keywordField.width - titleField.width - addButton.width - 24
                            placeholderText: "https://www.npmjs.com/search?q={query}"
                            text: pageState.urlTemplateInput
                            onTextEdited: pageState.urlTemplateInput = text
                        }
                        ZelkPrimaryButton {
                            id: addButton
                            objectName: "addShortcutButton"
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: pageState.canAdd
                            opacity: enabled ? 1 : 0.45
                            text: root.t("Add", "Ekle")
                            onClicked: pageState.add()
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "magnifyingglass"
                            color: ZelkGlassTokens.textMuted
                            pointSize: 13
                        }
                        ZelkGlassInputField {
                            objectName: "testQueryField"
                            font.pixelSize: 12
                            width: parent.width - 24
                            placeholderText: root.t("Optional test search term for quick launch buttons below…",
                                                    "Aşağıdaki hızlı test butonları için arama kelimesi yazın…")
                            text: pageState.quickTestQuery
                            onTextEdited: pageState.quickTestQuery = text
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: 7
                        Repeater {
                            objectName: "shortcutRows"
                            model: root.controller.webSearches
                            delegate: Item {
                                id: shortcutRow
                                required property var modelData
                                objectName: "shortcutRow:" + modelData.keyword
                                width: webColumn.width
                                height: Math.max(keywordChip.height, shortcutTexts.implicitHeight, testButton.implicitHeight) + 20
                                ZelkGlassShape {
                                    anchors.fill: parent
                                    fillColor: ZelkGlassTokens.surface2
                                    cornerRadius: 10
                                }
                                Item {
                                    id: keywordChip
                                    x: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(54, keywordText.implicitWidth + 16)
                                    height: keywordText.implicitHeight + 8
                                    ZelkGlassShape {
                                        anchors.fill: parent
                                        fillColor: root.alpha(root.accent, 0.18)
                                        cornerRadius: 7
                                    }
                                    Text {
                                        id: keywordText
                                        anchors.centerIn: parent
                                        text: ZelkText.isolated(shortcutRow.modelData.keyword)
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        font.bold: true
                                        font.family: "DejaVu Sans Mono"
                                        color: root.accent
                                    }
                                }
                                Column {
                                    id: shortcutTexts
                                    anchors.left: keywordChip.right
                                    anchors.leftMargin: 12
                                    anchors.right: testButton.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: ZelkText.isolated(shortcutRow.modelData.title)
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: ZelkGlassTokens.textPrimary
                                    }
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        textFormat: Text.PlainText
                                        text: shortcutRow.modelData.urlTemplate
                                        font.pixelSize: 11
                                        font.family: "DejaVu Sans Mono"
                                        color: ZelkGlassTokens.textSecondary
                                    }
                                }
                                ZelkGlassButton {
                                    id: testButton
                                    objectName: "testButton"
                                    anchors.right: deleteButton.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.t("Test", "Test Et")
                                    onClicked: pageState.test(shortcutRow.modelData.id)
                                }
                                ZelkGlassButton {
                                    id: deleteButton
                                    objectName: "deleteShortcutButton"
                                    Accessible.name: root.t("Delete", "Sil")
                                    anchors.right: parent.right
                                    anchors.rightMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    leftPadding: 8
                                    rightPadding: 8
                                    contentItem: Item {
                                        implicitWidth: trashGlyph.width
                                        implicitHeight: 16
                                        ZelkSymbol {
                                            id: trashGlyph
                                            anchors.centerIn: parent
                                            name: "trash"
                                            color: ZelkGlassTokens.danger
                                            pointSize: 12
                                        }
                                    }
                                    onClicked: root.controller.deleteWebSearch(shortcutRow.modelData.id)
                                }
                            }
                        }
                    }
                }
            }

            // Calculator reference.
            ZelkGlassCard {
                id: calculatorCard
                objectName: "calculatorReference"
                width: page.width
                padding: 16
                cornerRadius: 16
                implicitHeight: calculatorColumn.implicitHeight + 32
                Column {
                    id: calculatorColumn
                    width: calculatorCard.width - 32
                    spacing: 12
                    Item {
                        width: parent.width
                        height: calculatorHeading.implicitHeight
                        Heading {
                            id: calculatorHeading
                            symbol: "function"
                            label: root.t("Natural Calculator & Converter Reference", "Akıllı Hesaplayıcı & Dönüştürücü Örnekleri")
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.t("Click any example to try it live in Command Palette",
                                         "Komut Paletinde canlı denemek için örneğe tıklayın")
                            font.pixelSize: 11
                            color: ZelkGlassTokens.textSecondary
                        }
                    }
                    Grid {
                        id: exampleGrid
                        readonly property int count: pageState.columnCount(width, 220, 10)
                        width: parent.width
                        columns: count
                        columnSpacing: 10
                        rowSpacing: 10
                        Repeater {
                            model: pageState.calculatorExamples
                            delegate: T.Button {
                                id: example
                                required property var modelData
                                objectName: "example:" + modelData.expr
                                text: modelData.expr
                                Accessible.name: text
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                width: (exampleGrid.width - (exampleGrid.count - 1) * 10) / exampleGrid.count
                                padding: 10
                                implicitHeight: exampleLines.implicitHeight + 20
                                opacity: pressed ? 0.8 : 1
                                background: ZelkGlassShape {
                                    fillColor: ZelkGlassTokens.surface2
                                    strokeColor: ZelkGlassTokens.borderSubtle
                                    strokeWidth: 1
                                    cornerRadius: 10
                                    ZelkFocusRing { controlRadius: 10; shown: example.visualFocus }
                                }
                                contentItem: Column {
                                    id: exampleLines
                                    spacing: 4
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: example.modelData.expr
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.bold: true
                                        font.family: "DejaVu Sans Mono"
                                        color: root.accent
                                    }
                                    Text {
                                        objectName: "exampleAnswer"
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        // Read afresh whenever the controller publishes a change.
                                        text: {
                                            const touch = [root.controller.language, root.controller.isCurrencyLive,
                                                           root.controller.currencyLastUpdated]
                                            return pageState.exampleAnswer(example.modelData.expr)
                                        }
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        font.family: "DejaVu Sans Mono"
                                        color: ZelkGlassTokens.textPrimary
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: root.t(example.modelData.en, example.modelData.tr)
                                        font.pixelSize: 11
                                        color: ZelkGlassTokens.textMuted
                                    }
                                }
                                onClicked: root.controller.openCommandPaletteWith(modelData.expr)
                            }
                        }
                    }
                }
            }
        }
    }
}
