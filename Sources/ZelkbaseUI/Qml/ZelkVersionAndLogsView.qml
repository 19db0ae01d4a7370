import QtQuick
import QtQuick.Controls
import Zelk.UI

// The version, release history and newest runtime log entries of an app, over a
// ZelkVersionLogsViewState. With hasClose the window also draws its backdrop and a header whose
// close button and Escape emit closed().
Item {
    id: root
    required property QtObject viewState
    property bool hasClose: false
    // The app's feedback button, placed at the end of the version card's chip row: its labeled
    // pill unless another is given.
    property Component feedbackButton: ZelkFeedbackButton {
        objectName: "versionCardFeedbackButton"
        appName: root.viewState.appName
        shortVersion: root.viewState.shortVersion
        buildNumber: root.viewState.buildNumber
        kind: "feature"
        language: root.viewState.languageCode
        style: "labeledPill"
    }
    signal closed()

    readonly property var c: viewState.colors
    readonly property var t: viewState.texts
    readonly property color accent: viewState.accentColor
    readonly property string mono: "DejaVu Sans Mono"

    implicitWidth: 720
    implicitHeight: 560

    Component.onCompleted: viewState.reloadAll()

    Shortcut {
        sequence: "Escape"
        enabled: root.hasClose
        onActivated: root.closed()
    }

    // The palette's atmosphere behind the window when it stands on its own; embedded, the host's
    // background shows through.
    Loader {
        anchors.fill: parent
        active: root.hasClose
        sourceComponent: ZelkGroundBackground {
            palette: root.viewState.paletteName
            atmosphere: "automatic"
            motion: "oceanDrift"
            intensity: 1
            showGrain: false
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: column
            x: 18
            y: 18
            width: scroll.width - 36
            spacing: 16

            // Header
            Item {
                objectName: "header"
                visible: root.hasClose
                width: parent.width
                height: visible ? Math.max(24, title.implicitHeight, closeButton.height) : 0

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    // An app name outside the family shows the running app's mark.
                    ZelkBrandMark {
                        objectName: "headerMark"
                        anchors.verticalCenter: parent.verticalCenter
                        size: 24
                        style: root.viewState.headerEmblem.length > 0 ? "app" : "currentApp"
                        app: root.viewState.headerEmblem
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.t.headerTitle
                        font.pixelSize: 16
                        font.bold: true
                        color: "white"
                    }
                }

                // Borderless: only the symbol shows.
                Item {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: closeSymbol.width
                    height: closeSymbol.height
                    Accessible.role: Accessible.Button
                    Accessible.name: "Close"
                    Accessible.onPressAction: root.closed()
                    ZelkSymbol {
                        id: closeSymbol
                        name: "xmark.circle.fill"
                        pointSize: 18
                        color: ZelkGlassTokens.textSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.closed()
                    }
                }
            }

            // Version card
            Card {
                spacing: 10
                width: column.width

                Item {
                    width: parent.width
                    height: Math.max(versionTitle.implicitHeight, versionBadge.implicitHeight)
                    CardTitle {
                        id: versionTitle
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "tag.fill"
                        text: root.t.versionCardTitle
                        tint: root.accent
                    }
                    ZelkVersionBadge {
                        id: versionBadge
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.viewState.versionBadgeText
                        colors: root.c
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.t.versionCardDescription
                    wrapMode: Text.WordWrap
                    font.pixelSize: 10
                    color: root.c.textSecondary
                }

                Item {
                    width: parent.width
                    height: Math.max(chips.implicitHeight, trailing.implicitHeight)
                    Row {
                        id: chips
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        InfoChip {
                            colors: root.c
                            title: root.t.versionChipTitle
                            value: root.viewState.versionChipValue
                        }
                        InfoChip {
                            colors: root.c
                            title: root.t.buildChipTitle
                            value: root.viewState.buildChipValue
                        }
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Loader {
                            anchors.verticalCenter: parent.verticalCenter
                            active: root.feedbackButton !== null
                            sourceComponent: root.feedbackButton
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.viewState.logFileName
                            font.family: root.mono
                            font.pixelSize: 10
                            color: root.c.textMuted
                        }
                    }
                }
            }

            // Release history card
            Card {
                spacing: 12
                width: column.width

                CardTitle {
                    symbol: "clock.arrow.circlepath"
                    text: root.t.releaseCardTitle
                    tint: root.c.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "noReleases"
                    visible: root.viewState.releases.length === 0
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: root.t.noReleases
                    font.pixelSize: 10
                    color: root.c.textSecondary
                }
                Repeater {
                    model: root.viewState.releases
                    delegate: Rectangle {
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: release.implicitHeight + 20
                        radius: 10
                        color: root.c.surface1
                        Column {
                            id: release
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 5
                            Item {
                                width: parent.width
                                height: Math.max(releaseVersion.implicitHeight, releaseDate.implicitHeight)
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    Text {
                                        textFormat: Text.PlainText
                                        id: releaseVersion
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.version
                                        font.family: root.mono
                                        font.pixelSize: 11
                                        font.bold: true
                                        color: root.accent
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.buildLine
                                        font.family: root.mono
                                        font.pixelSize: 10
                                        color: root.c.textSecondary
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    id: releaseDate
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.date
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    color: root.c.textMuted
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: modelData.summary.length > 0
                                width: parent.width
                                wrapMode: Text.WordWrap
                                text: modelData.summary
                                font.pixelSize: 10
                                font.weight: Font.Medium
                                color: root.c.textPrimary
                            }
                            Repeater {
                                model: modelData.details
                                delegate: Text {
                                    textFormat: Text.PlainText
                                    required property string modelData
                                    width: release.width
                                    wrapMode: Text.WordWrap
                                    text: modelData
                                    font.pixelSize: 10
                                    color: root.c.textSecondary
                                }
                            }
                        }
                    }
                }
            }

            // Runtime log card
            Card {
                spacing: 12
                width: column.width

                // The toolbar moves under the title when both do not fit on one line, so that
                // neither is clipped in the longer languages.
                Item {
                    readonly property bool oneLine: logTitle.implicitWidth + 8 + toolbar.implicitWidth <= width
                    width: parent.width
                    height: oneLine ? toolbar.implicitHeight : logTitle.implicitHeight + 8 + toolbar.implicitHeight
                    CardTitle {
                        id: logTitle
                        y: parent.oneLine ? (toolbar.implicitHeight - implicitHeight) / 2 : 0
                        symbol: "doc.text.magnifyingglass"
                        text: root.t.logCardTitle
                        tint: root.c.textPrimary
                    }
                    Row {
                        id: toolbar
                        anchors.right: parent.right
                        y: parent.oneLine ? 0 : logTitle.implicitHeight + 8
                        spacing: 8

                        // The level filter: All, INFO+, WARN+, ERROR.
                        Rectangle {
                            objectName: "levelFilter"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 230
                            height: 24
                            radius: 7
                            color: root.c.surface1
                            border.width: 1
                            border.color: root.c.borderSubtle
                            Row {
                                anchors.fill: parent
                                anchors.margins: 2
                                Repeater {
                                    model: root.t.filterOptions
                                    delegate: Rectangle {
                                        required property int index
                                        required property string modelData
                                        width: (230 - 4) / 4
                                        height: 20
                                        radius: 5
                                        color: root.viewState.selectedMinLevel === index ? root.c.surface3 : "transparent"
                                        Text {
                                            textFormat: Text.PlainText
                                            anchors.centerIn: parent
                                            text: modelData
                                            font.pixelSize: 11
                                            font.weight: Font.Medium
                                            color: root.c.textPrimary
                                        }
                                        MouseArea {
                                            anchors.fill: parent
                                            onClicked: root.viewState.chooseFilter(index)
                                        }
                                    }
                                }
                            }
                        }
                        ToolButton {
                            objectName: "refreshButton"
                            symbol: "arrow.clockwise"
                            ZelkToolTip { visible: parent.hovered; text: root.t.refreshTooltip }
                            Accessible.name: root.t.refreshTooltip
                            onClicked: root.viewState.refresh()
                        }
                        ToolButton {
                            objectName: "copyButton"
                            symbol: "doc.on.doc"
                            text: root.viewState.copiedToast ? root.t.copied : root.t.copy
                            onClicked: root.viewState.copyLogs()
                        }
                        ToolButton {
                            objectName: "folderButton"
                            symbol: "folder"
                            text: root.t.folder
                            onClicked: root.viewState.revealFolder()
                        }
                        ToolButton {
                            objectName: "clearButton"
                            symbol: "trash"
                            text: root.t.clear
                            onClicked: root.viewState.clearLogs()
                        }
                    }
                }

                // Files the logger could not delete stay, and the user learns which and why.
                Text {
                    textFormat: Text.PlainText
                    objectName: "clearError"
                    visible: root.viewState.clearError.length > 0
                    width: parent.width
                    wrapMode: Text.WrapAnywhere
                    text: root.t.clearFailed + "\n" + root.viewState.clearError
                    font.pixelSize: 10
                    color: root.c.danger
                }

                Item {
                    visible: root.viewState.entries.length === 0
                    width: parent.width
                    height: visible ? noEntries.implicitHeight + 16 : 0
                    Text {
                        textFormat: Text.PlainText
                        id: noEntries
                        objectName: "noEntries"
                        y: 8
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: root.t.noEntries
                        font.pixelSize: 10
                        color: root.c.textSecondary
                    }
                }

                Column {
                    visible: root.viewState.entries.length > 0
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: root.viewState.entries
                        delegate: Rectangle {
                            required property var modelData
                            width: parent ? parent.width : 0
                            height: Math.max(message.implicitHeight, 14) + 6
                            radius: 6
                            color: Qt.rgba(root.c.surface1.r, root.c.surface1.g, root.c.surface1.b,
                                           root.c.surface1.a * 0.65)
                            Row {
                                x: 6
                                y: 3
                                spacing: 8
                                Text {
                                    textFormat: Text.PlainText
                                    width: 66
                                    text: modelData.time
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    color: root.c.textMuted
                                    elide: Text.ElideRight
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: 42
                                    text: modelData.label
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    font.bold: true
                                    color: [root.c.textMuted, root.c.success, root.c.warning, root.c.danger][modelData.level]
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: 82
                                    text: modelData.category
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.9)
                                    elide: Text.ElideRight
                                }
                                TextEdit {
                                    id: message
                                    textFormat: TextEdit.PlainText
                                    width: column.width - 32 - 12 - 66 - 42 - 82 - 24
                                    text: ZelkText.isolated(modelData.message)
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    font.pixelSize: 11
                                    color: root.c.textPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A shared glass card as wide as the column, its content a leading-aligned column.
    component Card: ZelkGlassCard {
        id: card
        default property alias content: inner.data
        property alias spacing: inner.spacing
        width: column.width
        height: implicitHeight
        padding: 16
        cornerRadius: 14
        Column {
            id: inner
            width: card.width - 2 * card.padding
        }
    }

    // A card's title: its symbol and the headline text, both in one tint.
    component CardTitle: Row {
        property string symbol
        property string text
        property color tint
        spacing: 6
        ZelkSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            pointSize: 13
            color: parent.tint
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            font.pixelSize: 13
            font.bold: true
            color: parent.tint
        }
    }

    component InfoChip: Rectangle {
        required property var colors
        property string title
        property string value
        implicitWidth: chipRow.implicitWidth + 16
        implicitHeight: chipRow.implicitHeight + 8
        width: implicitWidth
        height: implicitHeight
        radius: 6
        color: colors.surface2
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: title + ":"
                font.pixelSize: 10
                color: colors.textMuted
            }
            Text {
                textFormat: Text.PlainText
                text: value
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 10
                font.bold: true
                color: colors.textPrimary
            }
        }
    }

    // The log card's tools: the shared glass button with a symbol before its caption-sized label
    // (Refresh shows the symbol alone).
    component ToolButton: ZelkGlassButton {
        id: tool
        property string symbol
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        focusPolicy: Qt.NoFocus
        font.pixelSize: 10
        Accessible.name: text
        contentItem: Row {
            spacing: 4
            ZelkSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: tool.symbol
                pointSize: 11
                color: ZelkGlassTokens.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                visible: tool.text.length > 0
                text: tool.text
                font: tool.font
                color: ZelkGlassTokens.textPrimary
            }
        }
    }
}
