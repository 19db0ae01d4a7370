import QtQuick
import QtQuick.Templates as T
import Zelk.UI

// The live sandbox: every change of its text is expanded by the page's state (in C++, to rest)
// and comes back as one new text; it needs no permission and never touches the clipboard.
ZelkGlassCard {
    id: card
    property var ui
    property color accent
    padding: 16
    cornerRadius: 16
    implicitHeight: column.implicitHeight + 2 * padding

    // Reading the controller's language makes every text binding follow it.
    function t(en, tr) {
        const language = card.ui && card.ui.controller ? card.ui.controller.language : ""
        return card.ui ? card.ui.text(en, tr) : (language === "tr" ? tr : en)
    }

    Column {
        id: column
        width: card.width - 2 * card.padding
        spacing: 10

        // The badge stands beside the title while both fit on the line, under it otherwise: a large
        // count or a longer language never lays one over the other.
        Item {
            id: headingLine
            readonly property bool badgeBeside: !badge.visible || heading.implicitWidth + 8 + badge.width <= width
            width: parent.width
            height: badgeBeside ? Math.max(heading.implicitHeight, badge.height)
                                : heading.implicitHeight + 4 + badge.height
            Row {
                id: heading
                objectName: "sandboxTitle"
                spacing: 6
                y: headingLine.badgeBeside ? (headingLine.height - height) / 2 : 0
                ZelkSymbol { name: "play.rectangle.fill"; pointSize: 14.5; color: ZelkGlassTokens.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    text: card.t("Live Sandbox Playground", "Canlı Test Alanı")
                    font.pixelSize: 15
                    font.bold: true
                    color: ZelkGlassTokens.textPrimary
                }
            }
            Item {
                id: badge
                objectName: "sandboxBadge"
                visible: card.ui.sandboxLastMatches > 0
                anchors.right: parent.right
                y: headingLine.badgeBeside ? (headingLine.height - height) / 2 : heading.implicitHeight + 4
                width: badgeText.implicitWidth + 16
                height: badgeText.implicitHeight + 6
                ZelkGlassShape {
                    anchors.fill: parent
                    capsule: true
                    fillColor: Qt.rgba(ZelkGlassTokens.success.r, ZelkGlassTokens.success.g, ZelkGlassTokens.success.b, 0.18)
                }
                Text {
                    textFormat: Text.PlainText
                    id: badgeText
                    objectName: "sandboxBadgeText"
                    anchors.centerIn: parent
                    text: card.t("Expanded ×", "Genişletildi ×") + card.ui.sandboxLastMatches
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: ZelkGlassTokens.success
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.WordWrap
            text: card.t("Type any trigger below — it auto-expands live using TextExpanderEngine.expandInText(_:).",
                         "Aşağıya herhangi bir tetikleyici yazın — canlı olarak otomatik genişletilir.")
            font.pixelSize: 12
            color: ZelkGlassTokens.textSecondary
        }

        Item {
            width: parent.width
            height: 150
            ZelkGlassShape {
                anchors.fill: parent
                fillColor: Qt.rgba(0, 0, 0, 0.28)
                strokeColor: ZelkGlassTokens.borderSubtle
                strokeWidth: 1
                cornerRadius: 10
                ZelkFocusRing { controlRadius: 10; shown: editor.activeFocus }
            }
            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: 10
                clip: true
                contentWidth: width
                contentHeight: editor.height
                boundsBehavior: Flickable.StopAtBounds
                T.TextArea {
                    id: editor
                    objectName: "sandboxEditor"
                    textFormat: TextEdit.PlainText
                    ZelkTextDirection.followsContent: true
                    width: scroller.width
                    height: Math.max(implicitHeight, scroller.height)
                    implicitHeight: contentHeight + topPadding + bottomPadding
                    padding: 0
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    font.family: "DejaVu Sans Mono"
                    color: ZelkGlassTokens.textPrimary
                    selectionColor: Qt.rgba(1, 1, 1, 0.28)
                    selectedTextColor: ZelkGlassTokens.textPrimary
                    Accessible.name: card.t("Live Sandbox Playground", "Canlı Test Alanı")
                    // Tab and Shift+Tab move on to the next control; Ctrl+Tab types a tab.
                    Keys.onPressed: event => {
                        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                        if (event.key === Qt.Key_Tab && (event.modifiers & Qt.ControlModifier)) {
                            editor.insert(editor.cursorPosition, "\t")
                            event.accepted = true
                        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                            const next = editor.nextItemInFocusChain(forward)
                            if (next)
                                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                            event.accepted = true
                        }
                    }
                    text: card.ui.sandboxText
                    onTextChanged: {
                        const typed = text
                        if (typed !== card.ui.sandboxText) {
                            card.ui.sandboxText = typed
                            // An expansion replaced the text: the caret goes after it.
                            if (card.ui.sandboxText !== typed)
                                cursorPosition = length
                        }
                    }
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                            scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                        else if (cursorRectangle.y < scroller.contentY)
                            scroller.contentY = cursorRectangle.y
                    }
                }
            }
        }

        Text {
            objectName: "sandboxStoppedNote"
            visible: card.ui.sandboxExpansionStopped
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.WordWrap
            text: card.t("The expansion stopped: these templates keep bringing their triggers back.",
                         "Genişletme durdu: bu şablonlar tetikleyicilerini yeniden getiriyor.")
            font.pixelSize: 11
            color: ZelkGlassTokens.warning
        }

        Item {
            width: parent.width
            height: insertSign.implicitHeight
            Row {
                spacing: 8
                ZelkGlassButton {
                    id: insertSign
                    objectName: "insertSignButton"
                    text: card.t("Insert ;sign", ";sign Ekle")
                    onClicked: card.ui.appendToSandbox(" ;sign")
                }
                ZelkGlassButton {
                    objectName: "insertUuidButton"
                    text: card.t("Insert ;uuid", ";uuid Ekle")
                    onClicked: card.ui.appendToSandbox(" ;uuid")
                }
            }
            ZelkGlassButton {
                objectName: "clearSandboxButton"
                anchors.right: parent.right
                text: card.t("Clear", "Temizle")
                onClicked: card.ui.clearSandbox()
            }
        }
    }
}
