import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI
import Zelkora.Studio
import "qrc:/Zelkora/Palette"

// The suite hub: summary cards, the live suite bus, the filter, the installed suite apps and the
// grid of other indexed apps. The filter and the grid toggle live in `hub`, made with the page and
// gone with it; everything else is the controller's.
Item {
    id: root
    property QtObject controller
    property color accent
    readonly property alias hub: hub
    readonly property alias filterField: filterInput

    function alpha(colour, opacity) {
        return Qt.rgba(colour.r, colour.g, colour.b, opacity)
    }

    SuiteHubModel {
        id: hub
        objectName: "suiteHubModel"
        controller: root.controller
    }

    component StatCard: ZelkGlassCard {
        id: statCard
        required property var modelData
        padding: 14
        cornerRadius: 14
        Row {
            width: statCard.width - 2 * statCard.padding
            spacing: 12
            Item {
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                ZelkGlassShape {
                    anchors.fill: parent
                    cornerRadius: 10
                    fillColor: root.alpha(root.accent, 0.22)
                }
                ZelkSymbol {
                    anchors.centerIn: parent
                    name: statCard.modelData.symbol
                    pointSize: 18
                    color: root.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 52
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    elide: Text.ElideRight
                    text: statCard.modelData.title
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "statValue"
                    width: parent.width
                    elide: Text.ElideRight
                    text: statCard.modelData.value
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 20
                    font.bold: true
                    // A long value in a narrow card gets smaller before it is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 13
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "statSubtitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: statCard.modelData.subtitle
                    color: ZelkGlassTokens.textMuted
                    font.pixelSize: 11
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                }
            }
        }
    }

    // A glass button with a symbol before its text.
    component SymbolGlassButton: ZelkGlassButton {
        id: symbolButton
        property string symbol
        font.pixelSize: 12
        contentItem: Row {
            spacing: symbolButton.text.length > 0 ? 6 : 0
            ZelkSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: symbolButton.symbol
                pointSize: 11
                color: ZelkGlassTokens.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: symbolButton.text
                visible: text.length > 0
                font: symbolButton.font
                color: ZelkGlassTokens.textPrimary
            }
        }
    }

    component SuiteAppCard: ZelkGlassCard {
        id: suiteCard
        required property var modelData
        objectName: "suiteAppCard"
        padding: 14
        cornerRadius: 14
        Column {
            width: suiteCard.width - 2 * suiteCard.padding
            spacing: 11
            Row {
                width: parent.width
                spacing: 12
                AppBundleIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    appPath: suiteCard.modelData.path
                    fallbackSymbol: suiteCard.modelData.symbolName
                    size: 42
                }
                // The row's spacing also lies between the text and the trailing spacer (at least 4).
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 42 - 12 - 12 - 4
                    spacing: 3
                    Row {
                        spacing: 6
                        width: parent.width
                        Text {
                            textFormat: Text.PlainText
                            objectName: "suiteAppName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - versionBadge.width - 6)
                            elide: Text.ElideRight
                            text: suiteCard.modelData.name
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 14
                            font.bold: true
                        }
                        Rectangle {
                            id: versionBadge
                            anchors.verticalCenter: parent.verticalCenter
                            width: versionText.implicitWidth + 12
                            height: versionText.implicitHeight + 4
                            radius: height / 2
                            color: ZelkGlassTokens.surface2
                            Text {
                                textFormat: Text.PlainText
                                id: versionText
                                anchors.centerIn: parent
                                text: suiteCard.modelData.version
                                color: ZelkGlassTokens.textSecondary
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.family: "monospace"
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "suiteAppTagline"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: suiteCard.modelData.tagline
                        color: ZelkGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                }
            }
            Item {
                width: parent.width
                height: Math.max(status.height, launchButton.height)
                Row {
                    id: status
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    readonly property color tint: suiteCard.modelData.isRunning
                                                  ? ZelkGlassTokens.success : ZelkGlassTokens.textMuted
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: suiteCard.modelData.isRunning ? ZelkGlassTokens.success
                                                             : root.alpha(ZelkGlassTokens.textMuted, 0.6)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "suiteAppStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: suiteCard.modelData.isRunning ? hub.texts.running : hub.texts.ready
                        color: status.tint
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SymbolGlassButton {
                        objectName: "revealAppButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "folder"
                        ZelkToolTip { visible: parent.hovered; text: hub.texts.revealInFileManager }
                        onClicked: hub.revealApp(suiteCard.modelData.path)
                    }
                    ZelkPrimaryButton {
                        id: launchButton
                        objectName: "launchAppButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: suiteCard.modelData.isRunning ? hub.texts.focus : hub.texts.launch
                        font.pixelSize: 12
                        contentItem: Row {
                            spacing: 6
                            ZelkSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: suiteCard.modelData.isRunning ? "arrow.up.forward.app" : "play.fill"
                                pointSize: 11
                                color: Qt.rgba(0, 0, 0, 0.9)
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: launchButton.text
                                font: launchButton.font
                                color: Qt.rgba(0, 0, 0, 0.9)
                            }
                        }
                        onClicked: hub.launchApp(suiteCard.modelData.path)
                    }
                }
            }
        }
    }

    // One of the grid's 24 fixed tiles: it shows the entry at its place in the list, or hides.
    component MacAppTile: Item {
        id: tile
        required property int index
        readonly property var modelData: index < hub.macApps.length ? hub.macApps[index] : null
        objectName: "macAppTile"
        visible: modelData !== null
        height: tileRow.implicitHeight + 18
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: ZelkGlassTokens.surface2
        }
        Row {
            id: tileRow
            x: 9
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 18
            spacing: 10
            AppBundleIcon {
                anchors.verticalCenter: parent.verticalCenter
                appPath: tile.modelData ? tile.modelData.path : ""
                fallbackSymbol: "app.fill"
                size: 28
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - 10 - playButton.width - 10
                spacing: 1
                Text {
                    textFormat: Text.PlainText
                    objectName: "macAppName"
                    width: parent.width
                    elide: Text.ElideRight
                    text: tile.modelData ? tile.modelData.name : ""
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    elide: Text.ElideRight
                    text: tile.modelData ? tile.modelData.version : ""
                    color: ZelkGlassTokens.textMuted
                    font.pixelSize: 10
                    font.family: "monospace"
                }
            }
            SymbolGlassButton {
                id: playButton
                objectName: "playAppButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "play.fill"
                Accessible.name: hub.texts.launch + (tile.modelData ? " " + tile.modelData.name : "")
                onClicked: hub.launchApp(tile.modelData.path)
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + 44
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

            Grid {
                id: summaryRow
                objectName: "summaryRow"
                width: parent.width
                columns: hub.columnCount(width, 210, 12)
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: hub.summaryCards
                    delegate: StatCard {
                        objectName: "statCard"
                        width: (summaryRow.width - (summaryRow.columns - 1) * 12) / summaryRow.columns
                    }
                }
            }

            SuiteHubLiveBar {
                objectName: "liveBar"
                width: parent.width
                controller: root.controller
                accent: root.accent
            }

            Row {
                id: filterToolbar
                width: parent.width
                spacing: 12
                Item {
                    id: filterBox
                    width: parent.width - revealWorkspace.width - 12
                    height: filterInput.implicitHeight + 18
                    anchors.verticalCenter: parent.verticalCenter
                    ZelkGlassShape {
                        anchors.fill: parent
                        cornerRadius: 10
                        fillColor: ZelkGlassTokens.surface2
                        strokeColor: ZelkGlassTokens.borderSubtle
                        strokeWidth: 1
                        ZelkFocusRing { controlRadius: 10; shown: filterInput.activeFocus }
                    }
                    ZelkSymbol {
                        id: searchSymbol
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        pointSize: 12
                        color: ZelkGlassTokens.textSecondary
                    }
                    TextInput {
                        id: filterInput
                        objectName: "filterInput"
                        ZelkTextDirection.followsContent: true
                        anchors.left: searchSymbol.right
                        anchors.leftMargin: 8
                        anchors.right: clearButton.visible ? clearButton.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: ZelkGlassTokens.textPrimary
                        selectionColor: root.alpha(root.accent, 0.45)
                        font.pixelSize: 13
                        clip: true
                        focus: true
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: hub.texts.filterPlaceholder
                        onTextChanged: hub.filterText = text
                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            visible: filterInput.text.length === 0
                            text: hub.texts.filterPlaceholder
                            color: ZelkGlassTokens.textMuted
                            font: filterInput.font
                            elide: Text.ElideRight
                        }
                    }
                    // The clear button follows the untrimmed text: spaces alone still show it.
                    T.AbstractButton {
                        id: clearButton
                        objectName: "clearFilterButton"
                        visible: hub.showsClearButton
                        width: 26
                        height: 26
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: hub.texts.clearFilter
                        Accessible.name: text
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: Item {}
                        background: Item {
                            ZelkSymbol {
                                anchors.centerIn: parent
                                name: "xmark.circle.fill"
                                pointSize: 12
                                color: ZelkGlassTokens.textMuted
                            }
                            ZelkFocusRing { capsule: true; gap: 0; shown: clearButton.visualFocus }
                        }
                        onClicked: {
                            hub.clearFilter()
                            filterInput.forceActiveFocus(Qt.OtherFocusReason)
                        }
                    }
                    Connections {
                        target: hub
                        function onFilterTextChanged() {
                            if (filterInput.text !== hub.filterText)
                                filterInput.text = hub.filterText
                        }
                    }
                }
                SymbolGlassButton {
                    id: revealWorkspace
                    objectName: "revealWorkspaceButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "folder"
                    text: hub.texts.revealWorkspace
                    onClicked: hub.revealWorkspace()
                }
            }

            Column {
                id: suiteSection
                width: parent.width
                spacing: 12
                Item {
                    width: parent.width
                    height: Math.max(sectionTitle.height, hotkeyText.height)
                    Row {
                        id: sectionTitle
                        spacing: 7
                        anchors.verticalCenter: parent.verticalCenter
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "sparkles.rectangle.stack.fill"
                            pointSize: 14
                            color: ZelkGlassTokens.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: hub.texts.installedSuite
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 15
                            font.bold: true
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: hotkeyText
                        objectName: "hotkeyText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: hub.texts.hotkey
                        color: ZelkGlassTokens.textMuted
                        font.pixelSize: 11
                        font.family: "monospace"
                    }
                }
                Grid {
                    id: suiteGrid
                    objectName: "suiteGrid"
                    visible: hub.quorraApps.length > 0
                    width: parent.width
                    columns: hub.columnCount(width, 256, 12)
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: hub.quorraApps
                        delegate: SuiteAppCard {
                            width: (suiteGrid.width - (suiteGrid.columns - 1) * 12) / suiteGrid.columns
                        }
                    }
                }
                ZelkGlassCard {
                    id: emptyState
                    objectName: "suiteEmptyState"
                    visible: hub.quorraApps.length === 0
                    width: parent.width
                    padding: 20
                    cornerRadius: 14
                    Row {
                        width: emptyState.width - 40
                        spacing: 12
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "sparkles"
                            pointSize: 22
                            color: root.accent
                        }
                        Column {
                            width: parent.width - 40
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                objectName: "emptyTitle"
                                width: parent.width
                                wrapMode: Text.WordWrap
                                text: hub.texts.emptyTitle
                                color: ZelkGlassTokens.textPrimary
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                wrapMode: Text.WordWrap
                                text: hub.texts.emptyDetail
                                color: ZelkGlassTokens.textSecondary
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }

            ZelkGlassCard {
                id: macAppsCard
                width: parent.width
                padding: 16
                cornerRadius: 16
                Column {
                    width: macAppsCard.width - 32
                    spacing: 12
                    Item {
                        width: parent.width
                        height: Math.max(macHeader.height, gridToggle.height)
                        Row {
                            id: macHeader
                            spacing: 7
                            anchors.verticalCenter: parent.verticalCenter
                            ZelkSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "app.fill"
                                pointSize: 13
                                color: ZelkGlassTokens.textPrimary
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "macAppsHeader"
                                text: hub.macAppsHeader
                                color: ZelkGlassTokens.textPrimary
                                font.pixelSize: 14
                                font.bold: true
                            }
                        }
                        ZelkGlassButton {
                            id: gridToggle
                            objectName: "gridToggleButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            isActive: hub.showAllMacApps
                            text: hub.gridToggleTitle
                            font.pixelSize: 12
                            onClicked: {
                                macGrid.animateNextChange = true
                                hub.toggleMacGrid()
                                macGrid.animateNextChange = false
                            }
                        }
                    }
                    Grid {
                        id: macGrid
                        objectName: "macGrid"
                        // Only the toggle button eases the grid in; typing opens it at once.
                        property bool animateNextChange: false
                        visible: hub.isMacGridVisible
                        onVisibleChanged: {
                            if (visible && animateNextChange) {
                                opacity = 0
                                fadeIn.restart()
                            }
                        }
                        NumberAnimation {
                            id: fadeIn
                            target: macGrid
                            property: "opacity"
                            to: 1
                            duration: 180
                            easing.type: Easing.InOutQuad
                        }
                        width: parent.width
                        columns: hub.columnCount(width, 220, 10)
                        columnSpacing: 10
                        rowSpacing: 10
                        // Built once: typing changes what the tiles show, not the tiles.
                        Repeater {
                            model: hub.macTileLimit
                            delegate: MacAppTile {
                                width: (macGrid.width - (macGrid.columns - 1) * 10) / macGrid.columns
                            }
                        }
                    }
                }
            }
        }
    }
}
