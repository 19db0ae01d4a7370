import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Zelk.UI

// The in-app feedback form: header, the composer's three glass cards, error banner and action
// row, or the receipt card after a successful send. Mirrored for right-to-left languages.
Item {
    id: root
    property string appName
    property string shortVersion
    property string buildNumber
    property string palette: "deepViolet"
    property string language: "en"
    property string baseURL
    // Whether the host offers closing (a close button and "Done"); `closeRequested` asks for it.
    property bool hasClose: false
    signal closeRequested()

    readonly property alias state: sheetState
    readonly property color accent: ZelkGlassTokens.accentColor(palette)
    readonly property int caption: 10
    readonly property int caption2: 10
    readonly property int callout: 12

    implicitWidth: 560
    implicitHeight: 540
    LayoutMirroring.enabled: sheetState.isRightToLeft
    LayoutMirroring.childrenInherit: true

    // The language is passed so every text binding follows a change of it.
    function t(en, tr) { return sheetState.text(en, tr, root.language) }

    ZelkFeedbackSheetState {
        id: sheetState
        appName: root.appName
        shortVersion: root.shortVersion
        buildNumber: root.buildNumber
        language: root.language
        baseURL: root.baseURL
        onCloseRequested: root.closeRequested()
    }

    Shortcut {
        enabled: root.hasClose
        sequence: StandardKey.Cancel
        onActivated: sheetState.close()
    }

    ZelkGroundBackground {
        anchors.fill: parent
        palette: root.palette
        atmosphere: "automatic"
        motion: "oceanDrift"
        intensity: 1
        showGrain: false
    }

    // The design system's glass card, its content a column that fills the card's width.
    component GlassPanel: ZelkGlassCard {
        id: panel
        property alias spacing: column.spacing
        default property alias panelContent: column.data
        padding: 14
        cornerRadius: 14
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 2 * padding
        content: ColumnLayout {
            id: column
            width: panel.width - 2 * panel.padding
        }
    }

    component Label: Text {
        textFormat: Text.PlainText
        font.pixelSize: root.caption
        font.weight: Font.DemiBold
        color: ZelkGlassTokens.textSecondary
        Layout.alignment: Qt.AlignLeft
    }

    component SymbolButton: ZelkGlassButton {
        id: sb
        property string symbol
        font.pixelSize: root.caption
        contentItem: Row {
            spacing: 5
            ZelkSymbol { visible: sb.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: sb.symbol; pointSize: 10; color: ZelkGlassTokens.textPrimary }
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: sb.text; font: sb.font; color: ZelkGlassTokens.textPrimary }
        }
    }

    ScrollView {
        id: scroll
        objectName: "scroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        ZelkFocusFollower { id: follower; flickable: scroll.contentItem }

        ColumnLayout {
            id: page
            width: scroll.availableWidth - 40
            x: 20
            y: 20
            spacing: 16

            // Header
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ZelkBrandMark {
                    Layout.alignment: Qt.AlignTop
                    size: 28
                    style: sheetState.appIdentity.length > 0 ? "app" : "currentApp"
                    app: sheetState.appIdentity
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        objectName: "title"
                        Layout.fillWidth: true
                        text: root.t("We continuously improve our programs by listening to you",
                                     "Sizi dinleyerek programlarımızı sürekli geliştiriyoruz")
                        font.pixelSize: 16
                        font.bold: true
                        color: "white"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "subtitle"
                        Layout.fillWidth: true
                        text: root.language === "tr"
                              ? root.appName + " içinde bir hata mı gördünüz, özellik öneriniz ya da yeni bir program fikriniz mi var? E-postanız ve ekran görüntüsüyle bize yazın."
                              : root.t("Spotted a bug in " + root.appName + ", have a feature wish, or a new app idea? Share your email and an optional screenshot.", "")
                        font.pixelSize: root.caption
                        color: ZelkGlassTokens.textSecondary
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                T.AbstractButton {
                    objectName: "closeButton"
                    visible: root.hasClose
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 22
                    implicitHeight: 22
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: root.t("Close", "Kapat")
                    opacity: pressed ? 0.7 : 1
                    contentItem: Item {
                        ZelkSymbol { anchors.centerIn: parent; name: "xmark.circle.fill"; pointSize: 18; color: parent.parent.visualFocus ? "white" : ZelkGlassTokens.textSecondary }
                    }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: sheetState.close()
                }
            }

            // Composer
            ColumnLayout {
                objectName: "composer"
                visible: !sheetState.hasReceipt
                Layout.fillWidth: true
                spacing: 14

                GlassPanel {
                    spacing: 10
                    Label { text: root.t("What is this about?", "Konu türü") }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        rowSpacing: 8
                        columnSpacing: 8
                        Repeater {
                            model: ["bug", "feature", "new_app", "general"]
                            delegate: T.AbstractButton {
                                id: kindCell
                                objectName: "kind_" + modelData
                                required property string modelData
                                readonly property bool selected: sheetState.kind === modelData
                                focusPolicy: Qt.StrongFocus
                                checkable: false
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: sheetState.kindTitle(kindCell.modelData, root.language)
                                Accessible.checked: selected
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                onClicked: sheetState.kind = kindCell.modelData
                                Layout.fillWidth: true
                                Layout.minimumWidth: 10
                                implicitHeight: kindRow.implicitHeight + 16
                                ZelkGlassShape {
                                    anchors.fill: parent
                                    fillColor: kindCell.selected ? ZelkGlassTokens.surface3 : ZelkGlassTokens.surface1
                                    strokeColor: kindCell.selected || kindCell.visualFocus ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.85) : ZelkGlassTokens.borderSubtle
                                    strokeWidth: 1
                                    cornerRadius: 10
                                }
                                RowLayout {
                                    id: kindRow
                                    anchors.fill: parent
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 8
                                    ZelkSymbol { Layout.preferredWidth: edge; Layout.preferredHeight: edge; name: sheetState.kindSymbol(kindCell.modelData); pointSize: 13; color: kindCell.selected ? root.accent : ZelkGlassTokens.textSecondary }
                                    Text {
                                        textFormat: Text.PlainText
                                        text: sheetState.kindTitle(kindCell.modelData, root.language)
                                        font.pixelSize: root.caption
                                        font.weight: kindCell.selected ? Font.DemiBold : Font.Medium
                                        color: "white"
                                    }
                                    Item { Layout.fillWidth: true }
                                }
                            }
                        }
                    }
                }

                GlassPanel {
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label { text: root.t("Your Email *", "E-posta Adresiniz *") }
                            ZelkGlassInputField {
                                objectName: "emailField"
                                horizontalAlignment: TextInput.AlignLeft
                                Layout.fillWidth: true
                                implicitWidth: 100
                                placeholderText: root.language === "tr" ? "ornek@eposta.com.tr" : "you@example.com"
                                text: sheetState.email
                                onTextEdited: sheetState.email = text
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label { text: root.t("Name (optional)", "Adınız (opsiyonel)") }
                            ZelkGlassInputField {
                                objectName: "nameField"
                                horizontalAlignment: TextInput.AlignLeft
                                Layout.fillWidth: true
                                implicitWidth: 100
                                placeholderText: root.t("Optional", "Opsiyonel")
                                text: sheetState.senderName
                                onTextEdited: sheetState.senderName = text
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label { text: root.t("Short Title *", "Kısa Başlık *") }
                        ZelkGlassInputField {
                            objectName: "subjectField"
                            horizontalAlignment: TextInput.AlignLeft
                            Layout.fillWidth: true
                            placeholderText: root.t("Summarize in one line…", "Konuyu tek cümlede özetleyin…")
                            text: sheetState.subject
                            onTextEdited: sheetState.subject = text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label { text: root.t("Details *", "Detaylar / Fikriniz *") }
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: Math.max(105, editor.implicitHeight + 12)
                            ZelkGlassShape {
                                anchors.fill: parent
                                fillColor: ZelkGlassTokens.surface1
                                strokeColor: ZelkGlassTokens.borderSubtle
                                strokeWidth: 1
                                cornerRadius: 8
                            }
                            TextEdit {
                                id: editor
                                objectName: "messageEditor"
                                textFormat: TextEdit.PlainText
                                anchors.fill: parent
                                anchors.margins: 6
                                font.pixelSize: 13
                                color: ZelkGlassTokens.textPrimary
                                wrapMode: TextEdit.Wrap
                                // Stated, so a mirrored form aligns it to the right as it does its labels.
                                horizontalAlignment: TextEdit.AlignLeft
                                activeFocusOnTab: true
                                Accessible.name: root.t("Details", "Detaylar")
                                // Tab leaves the text for the next control rather than typing a tab.
                                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                                text: sheetState.message
                                onTextChanged: if (text !== sheetState.message) sheetState.message = text
                            }
                        }
                    }
                }

                GlassPanel {
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Row {
                            spacing: 5
                            ZelkSymbol { anchors.verticalCenter: parent.verticalCenter; name: "photo.on.rectangle.angled"; pointSize: 10; color: "white" }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.t("Screenshots (optional, up to 5)", "Ekran Görüntüleri (opsiyonel, en fazla 5)")
                                font.pixelSize: root.caption
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                        Item { Layout.fillWidth: true }
                        SymbolButton {
                            objectName: "pasteButton"
                            symbol: "doc.on.clipboard"
                            text: root.t("Paste Clipboard", "Panodan Yapıştır")
                            onClicked: sheetState.pasteFromClipboard()
                        }
                        SymbolButton {
                            objectName: "chooseButton"
                            symbol: "plus.circle"
                            text: root.t("Choose Image…", "Görsel Seç…")
                            onClicked: sheetState.pickScreenshotsFromDisk()
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "statusHint"
                        visible: sheetState.hasStatusHint
                        Layout.fillWidth: true
                        text: sheetState.statusHint
                        font.pixelSize: root.caption2
                        color: ZelkGlassTokens.textSecondary
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Flickable {
                        id: thumbs
                        objectName: "thumbnails"
                        visible: sheetState.screenshots.length > 0
                        Layout.fillWidth: true
                        implicitHeight: strip.implicitHeight
                        contentWidth: strip.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        Row {
                            id: strip
                            // Right-to-left forms start the strip at the right edge.
                            x: sheetState.isRightToLeft ? Math.max(0, thumbs.width - implicitWidth) : 0
                            layoutDirection: sheetState.isRightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                            spacing: 10
                            Repeater {
                                model: sheetState.screenshots
                                delegate: Item {
                                    id: tile
                                    required property var modelData
                                    width: 124
                                    implicitWidth: 124
                                    implicitHeight: tileColumn.implicitHeight + 12
                                    height: implicitHeight
                                    ZelkGlassShape { anchors.fill: parent; fillColor: ZelkGlassTokens.surface1; cornerRadius: 10 }
                                    Column {
                                        id: tileColumn
                                        x: 6; y: 6
                                        spacing: 4
                                        Item {
                                            width: 112; height: 68
                                            clip: true
                                            Image {
                                                anchors.fill: parent
                                                source: tile.modelData.source
                                                fillMode: Image.PreserveAspectCrop
                                            }
                                        }
                                        RowLayout {
                                            width: 112
                                            spacing: 4
                                            Text { textFormat: Text.PlainText; text: tile.modelData.formattedSize; font.pixelSize: root.caption2; font.family: "DejaVu Sans Mono"; color: ZelkGlassTokens.textMuted }
                                            Item { Layout.fillWidth: true }
                                            T.AbstractButton {
                                                objectName: "removeScreenshotButton"
                                                implicitWidth: 14; implicitHeight: 14
                                                focusPolicy: Qt.StrongFocus
                                                Accessible.name: root.t("Remove screenshot", "Ekran görüntüsünü kaldır")
                                                opacity: pressed ? 0.7 : 1
                                                contentItem: Item {
                                                    ZelkSymbol { anchors.centerIn: parent; name: "xmark.circle.fill"; pointSize: 10; color: ZelkGlassTokens.danger }
                                                }
                                                Keys.onReturnPressed: clicked()
                                                Keys.onEnterPressed: clicked()
                                                ZelkFocusRing { capsule: true; shown: parent.visualFocus }
                                                onClicked: sheetState.removeScreenshot(tile.modelData.id)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    id: errorBanner
                    objectName: "errorBanner"
                    visible: sheetState.hasError
                    // A failed send is reported where the user looks: the banner scrolls into view
                    // once the column has made room for it.
                    onVisibleChanged: if (visible) Qt.callLater(() => follower.reveal(errorBanner))
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 20
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Qt.rgba(ZelkGlassTokens.danger.r, ZelkGlassTokens.danger.g, ZelkGlassTokens.danger.b, 0.22)
                    }
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 8
                        ZelkSymbol { Layout.preferredWidth: edge; Layout.preferredHeight: edge; name: "exclamationmark.triangle.fill"; pointSize: 10; color: ZelkGlassTokens.warning }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: sheetState.errorMessage
                            font.pixelSize: root.caption
                            color: "white"
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }

                RowLayout {
                    objectName: "actionRow"
                    Layout.fillWidth: true
                    spacing: 10
                    SymbolButton {
                        objectName: "browserButton"
                        symbol: "safari"
                        text: root.t("Open in Browser", "Tarayıcıda Aç")
                        onClicked: sheetState.openInBrowser()
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        textFormat: Text.PlainText
                        text: root.appName + " v" + root.shortVersion
                        font.pixelSize: root.caption2
                        font.family: "DejaVu Sans Mono"
                        color: ZelkGlassTokens.textMuted
                    }
                    Button {
                        id: send
                        objectName: "sendButton"
                        enabled: !sheetState.isSubmitting
                        onClicked: sheetState.submitFeedback()
                        leftPadding: 14; rightPadding: 14; topPadding: 7; bottomPadding: 7
                        background: Rectangle {
                            radius: 6
                            color: root.accent
                            opacity: send.enabled ? (send.pressed ? 0.8 : 1) : 0.45
                        }
                        contentItem: Row {
                            spacing: 6
                            // A small turning ring; the style's own indicator shrinks to a dot here.
                            Canvas {
                                id: sendingSpinner
                                objectName: "sendingSpinner"
                                visible: sheetState.isSubmitting
                                width: 14; height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.lineWidth = 2
                                    ctx.lineCap = "round"
                                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.3)
                                    ctx.beginPath()
                                    ctx.arc(7, 7, 5.5, 0, 2 * Math.PI)
                                    ctx.stroke()
                                    ctx.strokeStyle = "white"
                                    ctx.beginPath()
                                    ctx.arc(7, 7, 5.5, -Math.PI / 2, Math.PI)
                                    ctx.stroke()
                                }
                                RotationAnimator on rotation {
                                    from: 0; to: 360; duration: 900
                                    loops: Animation.Infinite
                                    running: sendingSpinner.visible
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheetState.isSubmitting ? root.t("Sending…", "Gönderiliyor…")
                                                              : root.t("Send Feedback", "Geri Bildirimi Gönder")
                                font.pixelSize: root.callout
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                    }
                }
            }

            // Receipt
            GlassPanel {
                objectName: "receiptCard"
                visible: sheetState.hasReceipt
                padding: 20
                spacing: 12
                RowLayout {
                    spacing: 8
                    ZelkSymbol { Layout.preferredWidth: edge; Layout.preferredHeight: edge; name: "checkmark.seal.fill"; pointSize: 22; color: ZelkGlassTokens.success }
                    Text { textFormat: Text.PlainText; text: root.t("Thank you for sharing!", "Zaman ayırıp yazdığınız için teşekkürler!"); font.pixelSize: 13; font.bold: true; color: "white" }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: sheetState.receiptMessage
                    font.pixelSize: root.callout
                    color: ZelkGlassTokens.textSecondary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
                RowLayout {
                    spacing: 10
                    Item {
                        implicitWidth: ref.implicitWidth + 20
                        implicitHeight: ref.implicitHeight + 10
                        ZelkGlassShape { anchors.fill: parent; fillColor: ZelkGlassTokens.surface2; cornerRadius: 8 }
                        Text {
                            textFormat: Text.PlainText
                            id: ref
                            objectName: "referencePill"
                            anchors.centerIn: parent
                            text: root.t("Reference", "Takip Kodu") + ": " + sheetState.receiptReferenceCode
                            font.pixelSize: root.caption
                            font.family: "DejaVu Sans Mono"
                            font.bold: true
                            color: ZelkGlassTokens.textPrimary
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "attachmentCount"
                        visible: sheetState.receiptAttachmentsCount >= 1
                        text: "📷 " + sheetState.receiptAttachmentsCount
                        font.pixelSize: root.caption
                        color: ZelkGlassTokens.textSecondary
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    SymbolButton {
                        objectName: "anotherButton"
                        text: root.t("Send Another Note", "Yeni Bildirim Gönder")
                        onClicked: sheetState.sendAnotherNote()
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        id: done
                        objectName: "doneButton"
                        visible: root.hasClose
                        onClicked: sheetState.close()
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 6
                        bottomPadding: 6
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle { radius: 6; color: root.accent; opacity: done.pressed ? 0.8 : 1; border.width: done.visualFocus ? 2 : 0; border.color: "white" }
                        contentItem: Text { textFormat: Text.PlainText; text: root.t("Done", "Tamam"); color: "white"; font.pixelSize: root.callout; font.weight: Font.DemiBold }
                    }
                }
            }
            Item { implicitHeight: 20 }
        }
    }
}
