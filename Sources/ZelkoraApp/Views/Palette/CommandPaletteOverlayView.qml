import QtQuick
import QtQuick.Controls
import Zelk.UI
import Zelkora.Palette

// The whole content of the floating command palette. It keeps no search state: the field is
// bound to the controller's query, and every click and key becomes one controller call.
Item {
    id: root
    required property QtObject viewModel
    property color backdropColor: Qt.rgba(0.06, 0.06, 0.09, 1)
    readonly property color accent: ZelkGlassTokens.accentColor("deepViolet")
    readonly property bool searchHasSelection: field.selectedText.length > 0
    readonly property bool isTurkish: viewModel.language === "tr"
    readonly property var calculation: viewModel.paletteCalculation
    readonly property bool hasCalculation: calculation !== undefined && calculation !== null
    // The id of the result under the pointer; see the rows below.
    property string hoveredResultId: ""

    function t(en, tr) { return isTurkish ? tr : en }
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    readonly property var pills: [
        { value: "", en: "All", tr: "Tümü", icon: "square.grid.2x2" },
        { value: "quorraSuite", en: "Suite", tr: "Halvero", icon: "sparkles.rectangle.stack.fill" },
        { value: "application", en: "Apps", tr: "Uygulamalar", icon: "app.fill" },
        { value: "snippet", en: "Snippets", tr: "Kısaltmalar", icon: "text.insert" },
        { value: "systemCommand", en: "Commands", tr: "Komutlar", icon: "terminal.fill" },
        { value: "webSearch", en: "Web", tr: "Web", icon: "globe" }
    ]
    readonly property var kindLabels: ({
        math: ["Math", "Matematik"], percentage: ["Percentage", "Yüzde"],
        unit: ["Unit Conversion", "Birim Dönüşümü"], currency: ["Currency", "Döviz"],
        date: ["Date & Time", "Tarih & Zaman"], base: ["Number Base", "Sayı Tabanı"],
        developerTool: ["Developer Tool", "Geliştirici Aracı"]
    })
    function kindLabel(kind) {
        const pair = kindLabels[kind]
        return pair ? t(pair[0], pair[1]) : kind
    }

    width: 680
    height: 460

    // A kept query is selected whole, so the first key typed at an opening replaces it.
    function focusSearch() { field.forceActiveFocus(); field.selectAll() }
    // The host keeps this view between openings; each one starts at the top, unhovered, focused.
    function resetForOpening() {
        hoveredResultId = ""
        // The opening shows the top at once, not a scroll towards it from where the list was left.
        scrollToSelection.stop()
        list.positionViewAtBeginning()
        focusSearch()
    }
    Component.onCompleted: focusSearch()
    Connections {
        target: root.viewModel
        function onPaletteFocusNonceChanged() { root.focusSearch() }
        function onSelectedResultIndexChanged() {
            const n = root.viewModel.selectedResultIndex
            if (n >= 0 && n < results.count) {
                // Where the row would sit centred, reached in a short ease-out from here.
                const from = list.contentY
                list.positionViewAtIndex(n, ListView.Center)
                const to = list.contentY
                scrollToSelection.stop()
                if (Math.abs(to - from) >= 1) {
                    list.contentY = from
                    scrollToSelection.to = to
                    scrollToSelection.start()
                }
            }
        }
    }

    FrostedGlassSurface {
        anchors.fill: parent
        cornerRadius: 20
        stops: ZelkGlassTokens.groundStops("deepViolet")
        backdropColor: root.backdropColor
    }

    // The panel moves when dragged by its background: whatever the field, the pills, the card and
    // the rows leave to it.
    MouseArea {
        objectName: "backgroundDrag"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: {
            const panel = root.Window.window
            if (panel.beginMove === undefined || !panel.beginMove())
                panel.startSystemMove()
        }
    }

    Column {
        id: stack
        anchors.fill: parent
        spacing: 0

        // Search header.
        Item {
            id: header
            width: parent.width
            height: 17 * 1.25 + 28
            ZelkSymbol {
                id: searchSymbol
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                pointSize: 17
                color: root.viewModel.paletteQuery.length > 0 ? root.accent : Qt.rgba(1, 1, 1, 0.62)
            }
            TextInput {
                id: field
                objectName: "searchField"
                ZelkTextDirection.followsContent: true
                anchors.left: searchSymbol.right
                anchors.leftMargin: 12
                anchors.right: trailingCap.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 17
                color: ZelkGlassTokens.textPrimary
                selectByMouse: true
                selectionColor: root.alpha(root.accent, 0.45)
                clip: true
                text: root.viewModel.paletteQuery
                onTextEdited: root.viewModel.paletteQuery = text
                // Return, Enter and the arrows are taken here and only here: the field's own
                // "accepted" signal is never used, so one press runs one row.
                Keys.onPressed: (event) => {
                    if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) {
                        return
                    }
                    switch (event.key) {
                    case Qt.Key_Up: root.viewModel.moveSelection(-1); event.accepted = true; break
                    case Qt.Key_Down: root.viewModel.moveSelection(1); event.accepted = true; break
                    case Qt.Key_Return:
                    case Qt.Key_Enter: root.viewModel.executeSelectedResult(); event.accepted = true; break
                    }
                }
                Text {
                    objectName: "searchPlaceholder"
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    visible: field.text.length === 0
                    text: root.t("Search apps, Halvero suite, math, FX (100 usd to try), snippets, or 'gh query'…",
                                 "Uygulama, Halvero, hesap (1850 + %20), döviz, kısaltma veya 'gh arama' yazın…")
                    // The whole hint, in the field's size where it fits and smaller where not.
                    font.pixelSize: field.font.pixelSize
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    verticalAlignment: Text.AlignVCenter
                    color: Qt.rgba(1, 1, 1, 0.34)
                }
            }
            Item {
                id: trailingCap
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                width: root.viewModel.paletteQuery.length > 0 ? clearSymbol.width : cap.width
                height: cap.height
                ZelkSymbol {
                    id: clearSymbol
                    objectName: "clearButton"
                    visible: root.viewModel.paletteQuery.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: "xmark.circle.fill"
                    pointSize: 14
                    color: Qt.rgba(1, 1, 1, 0.38)
                    MouseArea {
                        id: clearMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.viewModel.paletteQuery = ""
                    }
                    ZelkToolTip { visible: clearMouse.containsMouse; text: root.t("Clear query", "Aramayı temizle"); delay: 500 }
                }
                Rectangle {
                    id: cap
                    objectName: "hotkeyCap"
                    // Struck through while another program holds the chord.
                    readonly property bool active: root.viewModel.paletteHotkeyActive
                    visible: root.viewModel.paletteQuery.length === 0
                    Accessible.name: active ? capText.text
                                            : capText.text + root.t(" (not active)", " (etkin değil)")
                    anchors.verticalCenter: parent.verticalCenter
                    width: capText.implicitWidth + 12
                    height: capText.implicitHeight + 5
                    radius: 5
                    color: Qt.rgba(1, 1, 1, 0.07)
                    Text {
                        textFormat: Text.PlainText
                        id: capText
                        anchors.centerIn: parent
                        text: root.viewModel.paletteHotkeyLabel
                        font.strikeout: !cap.active
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        font.family: "DejaVu Sans Mono"
                        color: Qt.rgba(1, 1, 1, 0.42)
                    }
                }
            }
        }

        Rectangle { width: parent.width; height: 0.5; color: Qt.rgba(1, 1, 1, 0.09) }

        // Filter bar.
        Item {
            id: filterBar
            objectName: "filterBar"
            width: parent.width
            // It enters and leaves fading and sliding from the top edge, in an ease-out of 0.16 s.
            readonly property bool shown: root.viewModel.shouldShowCategoryFilterBar
            readonly property real fullHeight: pillRow.implicitHeight + 14 + 0.5
            visible: shown || height > 0
            height: shown ? fullHeight : 0
            clip: true
            opacity: shown ? 1 : 0
            Behavior on height { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            Flickable {
                width: parent.width
                height: filterBar.fullHeight - 0.5
                y: filterBar.height - filterBar.fullHeight
                contentWidth: pillRow.implicitWidth + 28
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                Row {
                    id: pillRow
                    x: 14
                    y: 7
                    spacing: 4
                    Repeater {
                        model: root.pills
                        PaletteFilterPill {
                            required property var modelData
                            title: root.t(modelData.en, modelData.tr)
                            icon: modelData.icon
                            accent: root.accent
                            isActive: root.viewModel.paletteFilter === modelData.value
                            onActivated: root.viewModel.paletteFilter = modelData.value
                        }
                    }
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 0.5; color: Qt.rgba(1, 1, 1, 0.09) }
        }

        // Calculator card.
        Item {
            id: calcCard
            objectName: "calculatorCard"
            width: parent.width
            // It enters and leaves growing from 0.98 at its top edge and fading, in 0.15 s.
            readonly property bool shown: root.hasCalculation
            visible: shown || height > 0
            height: shown ? card.height + 14 : 0
            clip: true
            opacity: shown ? 1 : 0
            Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
            transform: Scale {
                origin.x: calcCard.width / 2
                origin.y: 0
                xScale: calcCard.shown ? 1 : 0.98
                yScale: xScale
                Behavior on xScale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
            }
            Rectangle {
                id: card
                x: 14
                y: 10
                width: parent.width - 28
                height: Math.max(42, calcTexts.implicitHeight) + 22
                radius: 13
                color: "transparent"
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.15)
                // A Rectangle's gradient runs only along one axis; the card's runs from the
                // top-left corner to the bottom-right one. Made only while the card shows: a
                // canvas keeps a picture of its size for as long as it exists.
                Loader {
                    anchors.fill: parent
                    z: -1
                    active: calcCard.visible
                    sourceComponent: Canvas {
                        objectName: "calculatorCardFill"
                        property color accent: root.accent
                        onAccentChanged: requestPaint()
                        onWidthChanged: requestPaint()
                        onHeightChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const g = ctx.createLinearGradient(0, 0, width, height)
                            g.addColorStop(0, Qt.rgba(1, 1, 1, 0.08))
                            g.addColorStop(1, root.alpha(accent, 0.09))
                            ctx.fillStyle = g
                            ctx.beginPath()
                            ctx.roundedRect(0, 0, width, height, 13, 13)
                            ctx.fill()
                        }
                    }
                }
                Rectangle {
                    id: tile
                    x: 13
                    anchors.verticalCenter: parent.verticalCenter
                    width: 42
                    height: 42
                    radius: 11
                    color: root.alpha(root.accent, 0.18)
                    ZelkSymbol {
                        anchors.centerIn: parent
                        name: root.hasCalculation ? root.calculation.symbolName : ""
                        pointSize: 20
                        color: root.accent
                    }
                }
                Column {
                    id: calcTexts
                    anchors.left: tile.right
                    anchors.leftMargin: 14
                    anchors.right: copyButton.left
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2.5
                    // A long expression is shortened before its kind badge, never run under Copy.
                    Row {
                        width: parent.width
                        spacing: 7
                        Text {
                            textFormat: Text.PlainText
                            objectName: "calculationExpression"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - kindBadge.width - parent.spacing)
                            text: root.hasCalculation ? root.calculation.expression : ""
                            font.pixelSize: 12
                            font.family: "DejaVu Sans Mono"
                            color: Qt.rgba(1, 1, 1, 0.62)
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            id: kindBadge
                            anchors.verticalCenter: parent.verticalCenter
                            width: kindText.implicitWidth + 12
                            height: kindText.implicitHeight + 3
                            radius: height / 2
                            color: root.alpha(root.accent, 0.15)
                            Text {
                                textFormat: Text.PlainText
                                id: kindText
                                anchors.centerIn: parent
                                text: root.hasCalculation ? root.kindLabel(root.calculation.kind) : ""
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: root.alpha(root.accent, 0.95)
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: root.hasCalculation ? root.calculation.formattedAnswer : ""
                        font.pixelSize: 24
                        font.bold: true
                        font.family: "DejaVu Sans Mono"
                        color: ZelkGlassTokens.textPrimary
                        objectName: "calculationAnswer"
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 16
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: root.hasCalculation ? root.calculation.detail : ""
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.46)
                        elide: Text.ElideRight
                    }
                }
                ZelkPrimaryButton {
                    id: copyButton
                    objectName: "copyButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 13
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    contentItem: Row {
                        spacing: 5
                        ZelkSymbol { anchors.verticalCenter: parent.verticalCenter; name: "doc.on.doc"; pointSize: 11; color: Qt.rgba(0, 0, 0, 0.9) }
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.t("Copy", "Kopyala"); font.pixelSize: 13; font.weight: Font.DemiBold; color: Qt.rgba(0, 0, 0, 0.9) }
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "Ctrl+C"; font.pixelSize: 10; font.weight: Font.DemiBold; font.family: "DejaVu Sans Mono"; color: Qt.rgba(0, 0, 0, 0.9); opacity: 0.65 }
                    }
                    onClicked: root.viewModel.copyPaletteCalculation(true)
                }
            }
        }

        // Results list.
        Item {
            width: parent.width
            height: stack.height - header.height - 0.5 - filterBar.height - calcCard.height - 0.5 - footer.height
            ListView {
                id: list
                objectName: "resultsList"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                topMargin: 7
                bottomMargin: 7
                spacing: 2
                clip: true
                model: PaletteResultsModel { id: results; viewModel: root.viewModel }
                currentIndex: root.viewModel.selectedResultIndex
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                NumberAnimation on contentY {
                    id: scrollToSelection
                    running: false
                    duration: 100
                    easing.type: Easing.OutQuad
                }
                // Every keystroke replaces the results: reuse the rows instead of building new ones.
                reuseItems: true
                cacheBuffer: 0
                delegate: PaletteResultRow {
                    id: resultRow
                    required property int index
                    required property string resultId
                    required property string shortcut
                    // Field by field: a row told that only some fields changed redoes only those.
                    required title
                    required subtitle
                    required badge
                    required symbolName
                    required appPath
                    required category
                    width: list.width
                    shortcutBadge: shortcut
                    isSelected: index === root.viewModel.selectedResultIndex
                    accent: root.accent
                    // Hover belongs to the result, not to the delegate: a new search that keeps
                    // the row under the pointer keeps it lit.
                    isHovered: resultId === root.hoveredResultId
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onContainsMouseChanged: {
                            if (containsMouse)
                                root.hoveredResultId = resultRow.resultId
                            else if (root.hoveredResultId === resultRow.resultId)
                                root.hoveredResultId = ""
                        }
                        onClicked: root.viewModel.executeResult(resultRow.index)
                    }
                }
            }
            Column {
                objectName: "emptyState"
                visible: results.count === 0
                width: parent.width
                y: 52
                spacing: 8
                ZelkSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "sparkle.magnifyingglass"; pointSize: 24; color: Qt.rgba(1, 1, 1, 0.35) }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - 40
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.t("No matches — try a math expression, unit conversion, or 'g <search>'",
                                 "Eşleşme bulunamadı — matematik ifadesi, birim dönüşümü veya 'g <arama>' deneyin")
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }

        Rectangle { width: parent.width; height: 0.5; color: Qt.rgba(1, 1, 1, 0.09) }

        // Footer.
        Rectangle {
            id: footer
            width: parent.width
            height: 34
            color: Qt.rgba(0, 0, 0, 0.12)
            Row {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                ZelkBrandMark { anchors.verticalCenter: parent.verticalCenter; size: 12; style: "currentApp"; app: "zelkora"; showSuiteMark: false; opacity: 0.75 }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "Zelkora"; font.pixelSize: 11; font.weight: Font.Medium; color: Qt.rgba(1, 1, 1, 0.42) }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Repeater {
                    model: [["↑↓", "Move", "Gezin"], ["↵", "Open", "Aç"], ["Ctrl+1–9", "Quick", "Hızlı"],
                            ["Ctrl+C", "Copy", "Kopyala"], ["Esc", "Close", "Kapat"]]
                    Row {
                        required property var modelData
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: hintCap.implicitWidth + 9
                            height: hintCap.implicitHeight + 3
                            radius: 4
                            color: Qt.rgba(1, 1, 1, 0.07)
                            Text { textFormat: Text.PlainText; id: hintCap; anchors.centerIn: parent; text: modelData[0]; font.pixelSize: 10; font.weight: Font.Medium; font.family: "DejaVu Sans Mono"; color: Qt.rgba(1, 1, 1, 0.62) }
                        }
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.t(modelData[1], modelData[2]); font.pixelSize: 10; color: Qt.rgba(1, 1, 1, 0.38) }
                    }
                }
            }
        }
    }

    // While the filter bar folds in or out, everything from the header's
    // hairline down to the footer's is drawn again whole at each frame: see RedrawBand.
    RedrawBand {
        y: header.height + 0.5
        width: parent.width
        height: stack.height - header.height - 1 - footer.height
        phase: filterBar.height
    }

    // The outline drawn inside the edge.
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.18)
        antialiasing: true
    }
}
