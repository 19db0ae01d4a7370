import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI
import Zelkora.Studio

// The text expander page: the expander's switch and status, the snippet editor and list, and
// in the right-hand column the live sandbox and the placeholder reference. It keeps only its
// inputs (in `uiState`, gone with the page); every change of data is one controller call.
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

    TextExpanderUIState {
        id: pageState
        objectName: "textExpanderState"
        controller: root.controller
    }

    component IconButton: ZelkGlassButton {
        id: iconButton
        property string symbol
        property color symbolColor: ZelkGlassTokens.textPrimary
        property string tip
        // The name assistive technology reads: the tooltip, or `accessibleName` where there is none.
        property string accessibleName: tip
        Accessible.name: accessibleName
        leftPadding: 8
        rightPadding: 8
        contentItem: Item {
            implicitWidth: glyph.width
            implicitHeight: 16
            ZelkSymbol {
                id: glyph
                anchors.centerIn: parent
                name: iconButton.symbol
                color: iconButton.symbolColor
                pointSize: 12
            }
        }
        ZelkToolTip { visible: iconButton.hovered && iconButton.tip.length > 0; text: iconButton.tip }
    }

    component GlassTextArea: T.TextArea {
        id: area
        textFormat: TextEdit.PlainText
        ZelkTextDirection.followsContent: true
        property real lineHeight: fontMetrics.lineSpacing
        property int minimumLines: 2
        property int maximumLines: 5
        FontMetrics { id: fontMetrics; font: area.font }
        // Tab and Shift+Tab move on to the next control, as in every other field; Ctrl+Tab types
        // the tab character a template may need.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Tab && (event.modifiers & Qt.ControlModifier)) {
                area.insert(area.cursorPosition, "\t")
                event.accepted = true
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                const next = area.nextItemInFocusChain(event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
                if (next)
                    next.forceActiveFocus(event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                                          ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                event.accepted = true
            }
        }
        padding: 8
        leftPadding: 10
        rightPadding: 10
        wrapMode: TextEdit.Wrap
        font.pixelSize: 12
        color: ZelkGlassTokens.textPrimary
        selectionColor: Qt.rgba(1, 1, 1, 0.28)
        selectedTextColor: ZelkGlassTokens.textPrimary
        clip: true
        implicitHeight: Math.min(Math.max(contentHeight, minimumLines * lineHeight), maximumLines * lineHeight)
                        + topPadding + bottomPadding
        Text {
            textFormat: Text.PlainText
            x: area.leftPadding
            y: area.topPadding
            width: area.width - area.leftPadding - area.rightPadding
            text: area.placeholderText
            font: area.font
            color: ZelkGlassTokens.textMuted
            wrapMode: Text.WordWrap
            visible: area.length === 0 && !area.preeditText
        }
        background: ZelkGlassShape {
            fillColor: ZelkGlassTokens.surface2
            strokeColor: ZelkGlassTokens.borderSubtle
            strokeWidth: 1
            cornerRadius: 8
            ZelkFocusRing { controlRadius: 8; shown: area.activeFocus }
        }
    }

    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 44
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ZelkFocusFollower { flickable: scroller }

        Column {
            id: page
            x: 22
            y: 22
            width: scroller.width - 44
            spacing: 18

            // Accessibility banner.
            ZelkGlassCard {
                id: banner
                objectName: "accessibilityBanner"
                width: page.width
                padding: 14
                cornerRadius: 14
                implicitHeight: bannerRow.implicitHeight + 28
                readonly property bool active: root.controller.isGlobalExpanderActive
                readonly property bool granted: root.controller.isAccessibilityGranted
                Item {
                    id: bannerRow
                    width: banner.width - 28
                    implicitHeight: Math.max(bannerTexts.implicitHeight, bannerControls.implicitHeight)
                    height: implicitHeight
                    ZelkSymbol {
                        id: statusIcon
                        objectName: "bannerIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        name: banner.active ? "checkmark.shield.fill" : "exclamationmark.triangle.fill"
                        color: banner.active ? ZelkGlassTokens.success : ZelkGlassTokens.warning
                        pointSize: 20
                    }
                    Column {
                        id: bannerTexts
                        anchors.left: statusIcon.right
                        anchors.leftMargin: 12
                        anchors.right: bannerControls.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            objectName: "bannerTitle"
                            width: parent.width
                            elide: Text.ElideRight
                            text: { const l = root.controller.language; return pageState.bannerTitle(banner.active, banner.granted) }
                            font.pixelSize: 14
                            font.bold: true
                            color: ZelkGlassTokens.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: { const l = root.controller.language; return pageState.bannerExplanation() }
                            font.pixelSize: 12
                            color: ZelkGlassTokens.textSecondary
                        }
                    }
                    Row {
                        id: bannerControls
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        TextExpanderPageSwitch {
                            id: expanderSwitch
                            objectName: "expanderSwitch"
                            Accessible.name: root.t("Global Text Expander", "Global Metin Genişletici")
                            anchors.verticalCenter: parent.verticalCenter
                            checked: root.controller.expanderEnabled
                            onToggled: {
                                pageState.setExpanderEnabled(checked)
                                checked = Qt.binding(() => root.controller.expanderEnabled)
                            }
                        }
                        ZelkPrimaryButton {
                            objectName: "grantAccessButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !banner.granted
                            text: root.t("Grant Access", "İzin Ver")
                            onClicked: pageState.grantAccess()
                        }
                        IconButton {
                            objectName: "recheckButton"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrow.clockwise"
                            tip: root.t("Re-check Accessibility permission", "Erişilebilirlik iznini yeniden kontrol et")
                            onClicked: root.controller.refreshPermissionsAndExpander()
                        }
                    }
                }
            }

            Row {
                id: columns
                width: page.width
                spacing: 16

                Column {
                    id: leftColumn
                    width: columns.width - 16 - rightColumn.width
                    spacing: 16

                    // Snippet editor.
                    ZelkGlassCard {
                        id: editorCard
                        objectName: "snippetEditor"
                        width: leftColumn.width
                        padding: 16
                        cornerRadius: 16
                        implicitHeight: editorColumn.implicitHeight + 32
                        Column {
                            id: editorColumn
                            width: editorCard.width - 32
                            spacing: 12
                            Item {
                                width: parent.width
                                height: Math.max(editorHeading.implicitHeight, cancelButton.visible ? cancelButton.implicitHeight : 0)
                                Text {
                                    textFormat: Text.PlainText
                                    id: editorHeading
                                    objectName: "editorHeading"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: pageState.isEditing ? root.t("Edit Snippet", "Kısaltmayı Düzenle")
                                                              : root.t("Create New Snippet", "Yeni Kısaltma Oluştur")
                                    font.pixelSize: 15
                                    font.bold: true
                                    color: ZelkGlassTokens.textPrimary
                                }
                                ZelkGlassButton {
                                    id: cancelButton
                                    objectName: "cancelEditButton"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: pageState.isEditing
                                    text: root.t("Cancel Edit", "İptal")
                                    onClicked: pageState.clearEditor()
                                }
                            }
                            Row {
                                width: parent.width
                                spacing: 10
                                ZelkGlassInputField {
                                    id: triggerField
                                    objectName: "triggerField"
                                    width: 170
                                    font.pixelSize: 12
                                    placeholderText: root.t("Trigger (e.g. ;mail)", "Tetikleyici (örn. ;mail)")
                                    text: pageState.triggerInput
                                    onTextEdited: pageState.triggerInput = text
                                }
                                ZelkGlassInputField {
                                    objectName: "titleField"
                                    font.pixelSize: 12
                                    width: parent.width - triggerField.width - 10
                                    placeholderText: root.t("Title (e.g. Work Email)", "Başlık (örn. İş E-postası)")
                                    text: pageState.titleInput
                                    onTextEdited: pageState.titleInput = text
                                }
                            }
                            // Grows with its text from two to five lines, then scrolls (following the
                            // cursor) and shows a bar that says so.
                            Item {
                                width: parent.width
                                height: templateScroll.height
                                ZelkGlassShape {
                                    anchors.fill: parent
                                    fillColor: ZelkGlassTokens.surface2
                                    strokeColor: ZelkGlassTokens.borderSubtle
                                    strokeWidth: 1
                                    cornerRadius: 8
                                    ZelkFocusRing { controlRadius: 8; shown: templateField.activeFocus }
                                }
                                Flickable {
                                    id: templateScroll
                                    objectName: "templateScroll"
                                    width: parent.width
                                    height: Math.min(Math.max(templateField.contentHeight, 2 * templateField.lineHeight),
                                                     5 * templateField.lineHeight)
                                            + templateField.topPadding + templateField.bottomPadding
                                    contentWidth: width
                                    contentHeight: templateField.implicitHeight
                                    clip: true
                                    boundsBehavior: Flickable.StopAtBounds
                                    function follow(r) {
                                        // The cursor's rectangle counts the field's padding above it already.
                                        const top = r.y - templateField.topPadding
                                        const bottom = r.y + r.height + templateField.bottomPadding
                                        let y = contentY
                                        if (top < y)
                                            y = top
                                        else if (bottom > y + height)
                                            y = bottom - height
                                        contentY = Math.max(0, Math.min(y, contentHeight - height))
                                    }
                                    T.ScrollBar.vertical: T.ScrollBar {
                                        objectName: "templateScrollBar"
                                        policy: T.ScrollBar.AlwaysOn
                                        visible: templateScroll.contentHeight > templateScroll.height + 1
                                        implicitWidth: 6
                                        padding: 1
                                        contentItem: Rectangle { implicitWidth: 4; radius: 2; color: Qt.rgba(1, 1, 1, 0.38) }
                                    }
                                    GlassTextArea {
                                        id: templateField
                                        objectName: "templateField"
                                        width: templateScroll.width
                                        maximumLines: 100000
                                        rightPadding: 14
                                        background: null
                                        Accessible.name: root.t("Template", "Şablon")
                                        placeholderText: root.t("Template content — supports {{date}}, {{isoDate}}, {{time}}, {{clipboard}}, {{uuid}}, {{weekday}}",
                                                                "Şablon metni — {{date}}, {{isoDate}}, {{time}}, {{clipboard}}, {{uuid}}, {{weekday}} destekler")
                                        text: pageState.templateInputShown
                                        onTextChanged: if (text !== pageState.templateInputShown) pageState.templateInputShown = text
                                        onCursorRectangleChanged: templateScroll.follow(cursorRectangle)
                                    }
                                }
                            }
                            Item {
                                width: parent.width
                                height: Math.max(chips.height, commitButton.implicitHeight)
                                Flickable {
                                    id: chips
                                    anchors.left: parent.left
                                    anchors.right: commitButton.left
                                    anchors.rightMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    height: chipRow.implicitHeight
                                    contentWidth: chipRow.implicitWidth
                                    flickableDirection: Flickable.HorizontalFlick
                                    boundsBehavior: Flickable.StopAtBounds
                                    clip: true
                                    ZelkFocusFollower { flickable: chips; margin: 3 }
                                    Row {
                                        id: chipRow
                                        spacing: 6
                                        Repeater {
                                            model: pageState.placeholders
                                            delegate: T.Button {
                                                id: chip
                                                required property string modelData
                                                objectName: "chip:" + modelData
                                                leftPadding: 7
                                                rightPadding: 7
                                                topPadding: 4
                                                bottomPadding: 4
                                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                                contentItem: Text {
                                                    textFormat: Text.PlainText
                                                    text: chip.modelData
                                                    font.pixelSize: 11
                                                    font.weight: Font.DemiBold
                                                    font.family: "DejaVu Sans Mono"
                                                    color: root.accent
                                                }
                                                background: ZelkGlassShape {
                                                    capsule: true
                                                    fillColor: root.alpha(root.accent, chip.pressed ? 0.26 : 0.16)
                                                    ZelkFocusRing { capsule: true; shown: chip.visualFocus }
                                                }
                                                text: modelData
                                                Accessible.name: text
                                                Keys.onReturnPressed: clicked()
                                                Keys.onEnterPressed: clicked()
                                                onClicked: pageState.appendPlaceholder(modelData)
                                            }
                                        }
                                    }
                                }
                                ZelkPrimaryButton {
                                    id: commitButton
                                    objectName: "commitButton"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    enabled: pageState.canCommit
                                    opacity: enabled ? 1 : 0.45
                                    text: pageState.isEditing ? root.t("Save Changes", "Kaydet") : root.t("Add Snippet", "Ekle")
                                    onClicked: pageState.saveEditor()
                                }
                            }
                        }
                    }

                    // Snippet list.
                    ZelkGlassCard {
                        id: listCard
                        objectName: "snippetList"
                        width: leftColumn.width
                        padding: 16
                        cornerRadius: 16
                        implicitHeight: listColumn.implicitHeight + 32
                        Column {
                            id: listColumn
                            width: listCard.width - 32
                            spacing: 10
                            Text {
                                textFormat: Text.PlainText
                                objectName: "listHeading"
                                text: root.t("Your Expansion Snippets (", "Kayıtlı Kısaltmalarınız (") + root.controller.snippets.length + ")"
                                font.pixelSize: 15
                                font.bold: true
                                color: ZelkGlassTokens.textPrimary
                            }
                            Repeater {
                                id: snippetRows
                                objectName: "snippetRows"
                                model: root.controller.snippets
                                delegate: Item {
                                    id: row
                                    required property var modelData
                                    objectName: "snippetRow:" + modelData.trigger
                                    width: listColumn.width
                                    height: rowContent.implicitHeight + 20
                                    opacity: modelData.isEnabled ? 1 : 0.6
                                    ZelkGlassShape {
                                        anchors.fill: parent
                                        fillColor: ZelkGlassTokens.surface2
                                        cornerRadius: 10
                                    }
                                    Item {
                                        id: rowContent
                                        x: 10
                                        y: 10
                                        width: parent.width - 20
                                        implicitHeight: Math.max(rowTexts.implicitHeight, rowButtons.implicitHeight, triggerBadge.height)
                                        height: implicitHeight
                                        TextExpanderPageSwitch {
                                            id: rowSwitch
                                            objectName: "enableSwitch"
                                            Accessible.name: row.modelData.trigger
                                            small: true
                                            anchors.verticalCenter: parent.verticalCenter
                                            checked: row.modelData.isEnabled
                                            onToggled: {
                                                root.controller.toggleSnippetEnabled(row.modelData.id)
                                                checked = Qt.binding(() => row.modelData.isEnabled)
                                            }
                                        }
                                        Item {
                                            id: triggerBadge
                                            anchors.left: rowSwitch.right
                                            anchors.leftMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: triggerText.implicitWidth + 16
                                            height: triggerText.implicitHeight + 8
                                            ZelkGlassShape {
                                                anchors.fill: parent
                                                fillColor: root.alpha(root.accent, 0.18)
                                                cornerRadius: 7
                                            }
                                            Text {
                                                id: triggerText
                                                anchors.centerIn: parent
                                                text: ZelkText.isolated(row.modelData.trigger)
                                                textFormat: Text.PlainText
                                                font.pixelSize: 13
                                                font.bold: true
                                                font.family: "DejaVu Sans Mono"
                                                color: root.accent
                                            }
                                        }
                                        Column {
                                            id: rowTexts
                                            anchors.left: triggerBadge.right
                                            anchors.leftMargin: 12
                                            anchors.right: rowButtons.left
                                            anchors.rightMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 2
                                            Row {
                                                spacing: 6
                                                width: parent.width
                                                Text {
                                                    id: rowTitle
                                                    text: ZelkText.isolated(row.modelData.title)
                                                    textFormat: Text.PlainText
                                                    width: Math.min(implicitWidth, parent.width - usage.implicitWidth - 6)
                                                    elide: Text.ElideRight
                                                    font.pixelSize: 13
                                                    font.weight: Font.DemiBold
                                                    color: ZelkGlassTokens.textPrimary
                                                }
                                                Text {
                                                    textFormat: Text.PlainText
                                                    id: usage
                                                    objectName: "usageLabel"
                                                    anchors.verticalCenter: rowTitle.verticalCenter
                                                    text: pageState.usageLabel(row.modelData.usageCount)
                                                    font.pixelSize: 10
                                                    font.family: "DejaVu Sans Mono"
                                                    color: ZelkGlassTokens.textMuted
                                                }
                                            }
                                            Text {
                                                objectName: "templatePreview"
                                                width: parent.width
                                                text: pageState.previewLine(row.modelData.template)
                                                textFormat: Text.PlainText
                                                maximumLineCount: 1
                                                elide: Text.ElideRight
                                                font.pixelSize: 12
                                                font.family: "DejaVu Sans Mono"
                                                color: ZelkGlassTokens.textSecondary
                                            }
                                        }
                                        Row {
                                            id: rowButtons
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 6
                                            IconButton {
                                                objectName: "copyButton"
                                                symbol: "doc.on.doc"
                                                tip: root.t("Copy expanded text", "Genişletilmiş metni kopyala")
                                                onClicked: root.controller.copyExpandedSnippet(row.modelData.id)
                                            }
                                            IconButton {
                                                objectName: "editButton"
                                                symbol: "pencil"
                                                accessibleName: root.t("Edit", "Düzenle")
                                                onClicked: pageState.editSnippet(row.modelData.id)
                                            }
                                            IconButton {
                                                objectName: "deleteButton"
                                                symbol: "trash"
                                                accessibleName: root.t("Delete", "Sil")
                                                symbolColor: ZelkGlassTokens.danger
                                                onClicked: root.controller.deleteSnippet(row.modelData.id)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Column {
                    id: rightColumn
                    width: 390
                    spacing: 16
                    SandboxCard {
                        objectName: "sandboxCard"
                        width: rightColumn.width
                        ui: pageState
                        accent: root.accent
                    }
                    PlaceholderReferenceCard {
                        objectName: "placeholderCard"
                        width: rightColumn.width
                        ui: pageState
                        accent: root.accent
                        rows: pageState.placeholderReference
                    }
                }
            }
        }
    }
}
