import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Zelk.UI
import "qrc:/Zelkora/Palette"

// The menu-bar popover: header, palette button, quick calculator, the first suite apps and the
// footer. `popover` is the MenuBarPopoverModel; every action is one of its calls.
Rectangle {
    id: root
    required property QtObject popover
    readonly property var texts: popover.texts
    readonly property color accent: ZelkGlassTokens.accentViolet
    readonly property color secondary: ZelkGlassTokens.textSecondary

    width: 295
    implicitHeight: column.implicitHeight + 28
    height: implicitHeight
    // An opaque dark fill: a popup has no compositor to promise, and the glass tokens are
    // tints meant for a dark ground beneath them.
    color: "#1d1b24"
    border.color: ZelkGlassTokens.borderSubtle
    border.width: 1
    // The window is shaped to this outline.
    radius: 12
    antialiasing: true

    component SmallButton: T.Button {
        id: button
        property bool prominent: false
        property bool mini: false
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        leftPadding: mini ? 7 : 9
        rightPadding: mini ? 7 : 9
        topPadding: mini ? 2 : 4
        bottomPadding: mini ? 2 : 4
        font.pixelSize: mini ? 10 : 12
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Text {
            textFormat: Text.PlainText
            text: button.text
            font: button.font
            color: ZelkGlassTokens.textPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 5
            color: Qt.rgba(1, 1, 1, button.pressed ? 0.22 : (button.hovered ? 0.16 : 0.11))
            border.color: ZelkGlassTokens.borderSubtle
            ZelkFocusRing { controlRadius: 5; shown: button.visualFocus }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.rgba(1, 1, 1, 0.12)
    }

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        // Header.
        RowLayout {
            Layout.fillWidth: true
            ZelkBrandMark {
                size: 18
                style: "currentApp"
                app: "zelkora"
            }
            Text {
                textFormat: Text.PlainText
                text: root.texts.productName
                font.pixelSize: 14
                font.bold: true
                color: ZelkGlassTokens.textPrimary
            }
            Item { Layout.fillWidth: true }
            ZelkFeedbackButton {
                objectName: "popoverFeedbackButton"
                appName: "Zelkora"
                shortVersion: root.popover.shortVersion
                buildNumber: root.popover.buildNumber
                kind: "feature"
                language: root.popover.languageCode
                style: "compactIcon"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "versionLabel"
                text: root.popover.appVersionLabel
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.family: "DejaVu Sans Mono"
                color: root.secondary
            }
        }

        // Opens the floating palette.
        T.Button {
            id: paletteButton
            objectName: "paletteButton"
            Layout.fillWidth: true
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            leftPadding: 9
            rightPadding: 9
            topPadding: 5
            bottomPadding: 5
            text: root.texts.openPalette
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: root.popover.openCommandPalette()
            contentItem: RowLayout {
                spacing: 6
                ZelkSymbol {
                    name: "command.square.fill"
                    pointSize: 11.5
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    text: root.texts.openPalette
                    font.pixelSize: 12
                    color: "white"
                }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    text: root.popover.paletteHotkeyLabel
                    font.pixelSize: 11
                    font.family: "DejaVu Sans Mono"
                    color: Qt.rgba(1, 1, 1, 0.72)
                }
            }
            background: Rectangle {
                radius: 6
                color: paletteButton.pressed ? Qt.darker(root.accent, 1.2) : root.accent
                ZelkFocusRing { controlRadius: 6; shown: paletteButton.visualFocus }
            }
        }

        Divider {}

        // Quick calculator.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: root.texts.quickCalculator
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: root.secondary
            }
            ZelkGlassInputField {
                id: field
                objectName: "quickMathField"
                Layout.fillWidth: true
                implicitWidth: 100
                cornerRadius: 6
                verticalPadding: 5
                horizontalPadding: 7
                font.pixelSize: 12
                font.family: "DejaVu Sans Mono"
                placeholderText: root.texts.placeholder
                text: root.popover.quickMathQuery
                onTextEdited: root.popover.quickMathQuery = text
            }
            Rectangle {
                objectName: "resultCard"
                visible: root.popover.hasResult
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 14
                radius: 7
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                RowLayout {
                    id: cardRow
                    x: 7
                    y: 7
                    width: parent.width - 14
                    ColumnLayout {
                        spacing: 1
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: root.popover.formattedAnswer
                            font.pixelSize: 14
                            font.bold: true
                            font.family: "DejaVu Sans Mono"
                            color: ZelkGlassTokens.textPrimary
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: root.popover.detail
                            font.pixelSize: 10
                            color: root.secondary
                            elide: Text.ElideRight
                        }
                    }
                    SmallButton {
                        objectName: "copyButton"
                        mini: true
                        text: root.texts.copy
                        onClicked: root.popover.copyResult()
                    }
                }
            }
        }

        Divider {}

        // Suite apps.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    text: root.texts.suite
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: root.secondary
                }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "suiteCount"
                    text: root.popover.suiteAppCount
                    font.pixelSize: 10
                    font.family: "DejaVu Sans Mono"
                    color: root.secondary
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "noSuiteApps"
                visible: root.popover.suiteAppCount === 0
                text: root.texts.noSuiteApps
                font.pixelSize: 11
                color: root.secondary
            }
            Repeater {
                objectName: "suiteRows"
                model: root.popover.suiteApps
                delegate: T.Button {
                    id: row
                    required property var modelData
                    objectName: "suiteRow"
                    Layout.fillWidth: true
                    implicitHeight: implicitContentHeight + 4
                    topPadding: 2
                    bottomPadding: 2
                    text: modelData.name
                    Accessible.name: text
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: root.popover.launchApp(modelData.path)
                    contentItem: RowLayout {
                        spacing: 8
                        // The app's own icon, or the tile with the fallback symbol.
                        AppBundleIcon {
                            objectName: "suiteRowIcon"
                            appPath: row.modelData.path
                            fallbackSymbol: "sparkles"
                            size: 18
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: ZelkText.isolated(row.modelData.name)
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: ZelkGlassTokens.textPrimary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Rectangle {
                            objectName: "runningDot"
                            visible: row.modelData.isRunning
                            implicitWidth: 6
                            implicitHeight: 6
                            radius: 3
                            color: "#34c759"
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: row.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                        ZelkFocusRing { controlRadius: 4; gap: 1; shown: row.visualFocus }
                    }
                }
            }
        }

        Divider {}

        // Footer.
        RowLayout {
            Layout.fillWidth: true
            SmallButton {
                objectName: "openStudioButton"
                text: root.texts.openStudio
                onClicked: root.popover.openStudio()
            }
            Item { Layout.fillWidth: true }
            SmallButton {
                objectName: "quitButton"
                text: root.texts.quit
                onClicked: root.popover.quit()
            }
        }
    }
}
