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
    // The app's feedback button, placed at the end of the version card's chip row.
    property Component feedbackButton: null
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

    // The palette's ground behind the window when it stands on its own.
    Rectangle {
        anchors.fill: parent
        visible: root.hasClose
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Qt.darker(root.accent, 2.6) }
            GradientStop { position: 0.55; color: Qt.darker(root.accent, 5.0) }
            GradientStop { position: 1.0; color: "#0a0812" }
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
                    ZelkAppEmblem {
                        anchors.verticalCenter: parent.verticalCenter
                        app: root.viewState.headerEmblem
                        size: 24
                    }
                    Text {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.t.headerTitle
                        font.pixelSize: 16
                        font.bold: true
                        color: "white"
                    }
                }

                Rectangle {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 9
                    color: root.c.textSecondary
                    Accessible.role: Accessible.Button
                    Accessible.name: "Close"
                    Accessible.onPressAction: root.closed()
                    Text {
                        anchors.centerIn: parent
                        text: "\u2715"
                        font.pixelSize: 10
                        font.bold: true
                        color: "#201a2c"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.closed()
                    }
                }
            }

            // Version card
            GlassCard {
                colors: root.c
                spacing: 10
                width: column.width

                Item {
                    width: parent.width
                    height: Math.max(versionTitle.implicitHeight, versionBadge.implicitHeight)
                    Text {
                        id: versionTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.t.versionCardTitle
                        font.pixelSize: 13
                        font.bold: true
                        color: root.accent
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
            GlassCard {
                colors: root.c
                spacing: 12
                width: column.width

                Text {
                    text: root.t.releaseCardTitle
                    font.pixelSize: 13
                    font.bold: true
                    color: root.c.textPrimary
                }
                Text {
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
                                        id: releaseVersion
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.version
                                        font.family: root.mono
                                        font.pixelSize: 11
                                        font.bold: true
                                        color: root.accent
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.buildLine
                                        font.family: root.mono
                                        font.pixelSize: 10
                                        color: root.c.textSecondary
                                    }
                                }
                                Text {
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
            GlassCard {
                colors: root.c
                spacing: 12
                width: column.width

                // The toolbar moves under the title when both do not fit on one line, so that
                // neither is clipped in the longer languages.
                Item {
                    readonly property bool oneLine: logTitle.implicitWidth + 8 + toolbar.implicitWidth <= width
                    width: parent.width
                    height: oneLine ? toolbar.implicitHeight : logTitle.implicitHeight + 8 + toolbar.implicitHeight
                    Text {
                        id: logTitle
                        y: parent.oneLine ? (toolbar.implicitHeight - implicitHeight) / 2 : 0
                        text: root.t.logCardTitle
                        font.pixelSize: 13
                        font.bold: true
                        color: root.c.textPrimary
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
                        GlassButton {
                            objectName: "refreshButton"
                            colors: root.c
                            label: "\u21bb"
                            tooltip: root.t.refreshTooltip
                            onClicked: root.viewState.refresh()
                        }
                        GlassButton {
                            objectName: "copyButton"
                            labelPixelSize: 10
                            colors: root.c
                            label: root.viewState.copiedToast ? root.t.copied : root.t.copy
                            onClicked: root.viewState.copyLogs()
                        }
                        GlassButton {
                            objectName: "folderButton"
                            labelPixelSize: 10
                            colors: root.c
                            label: root.t.folder
                            onClicked: root.viewState.revealFolder()
                        }
                        GlassButton {
                            objectName: "clearButton"
                            labelPixelSize: 10
                            colors: root.c
                            label: root.t.clear
                            onClicked: root.viewState.clearLogs()
                        }
                    }
                }

                // Files the logger could not delete stay, and the user learns which and why.
                Text {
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
                                    width: 66
                                    text: modelData.time
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    color: root.c.textMuted
                                    elide: Text.ElideRight
                                }
                                Text {
                                    width: 42
                                    text: modelData.label
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    font.bold: true
                                    color: [root.c.textMuted, root.c.success, root.c.warning, root.c.danger][modelData.level]
                                }
                                Text {
                                    width: 82
                                    text: modelData.category
                                    font.family: root.mono
                                    font.pixelSize: 10
                                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.9)
                                    elide: Text.ElideRight
                                }
                                TextEdit {
                                    id: message
                                    width: column.width - 32 - 12 - 66 - 42 - 82 - 24
                                    text: modelData.message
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

    // A card: content inset 16 on a faint rounded glass surface with a subtle edge.
    component GlassCard: Rectangle {
        default property alias content: inner.data
        required property var colors
        property alias spacing: inner.spacing
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 14
        color: colors.surface1
        border.width: 1
        border.color: colors.borderSubtle
        Column {
            id: inner
            x: 16
            y: 16
            width: parent.width - 32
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
                text: title + ":"
                font.pixelSize: 10
                color: colors.textMuted
            }
            Text {
                text: value
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 10
                font.bold: true
                color: colors.textPrimary
            }
        }
    }

    // The glass button: a medium label on surface2, 78 % opacity while pressed.
    component GlassButton: Rectangle {
        id: button
        required property var colors
        property string label
        property string tooltip: ""
        property int labelPixelSize: 12
        signal clicked()
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        implicitWidth: buttonLabel.implicitWidth + 22
        implicitHeight: buttonLabel.implicitHeight + 12
        width: implicitWidth
        height: implicitHeight
        radius: 8
        color: colors.surface2
        border.width: 1
        border.color: colors.borderSubtle
        opacity: press.pressed ? 0.78 : 1
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: clicked()
        ToolTip.visible: tooltip.length > 0 && press.containsMouse
        ToolTip.text: tooltip
        Text {
            id: buttonLabel
            anchors.centerIn: parent
            text: button.label
            font.pixelSize: button.labelPixelSize
            font.weight: Font.Medium
            color: button.colors.textPrimary
        }
        MouseArea {
            id: press
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }
}
