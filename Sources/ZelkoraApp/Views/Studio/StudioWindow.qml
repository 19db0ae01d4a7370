import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI

// The studio window's content: the backdrop, the header merged into the title bar, the page of
// the selected tab, the toast and the confirmation of a destructive command. Every value comes
// from `studio` (the frame's model) or the controller; the frame keeps no state of its own.
Item {
    id: root
    required property QtObject studio
    readonly property QtObject controller: studio.controller
    readonly property color accent: studio.accent
    readonly property var texts: studio.texts
    readonly property alias page: pageLoader.item
    readonly property alias titleBar: titleBar

    width: 1200
    height: 760

    function alpha(colour, opacity) {
        return Qt.rgba(colour.r, colour.g, colour.b, opacity)
    }

    ZelkGroundBackground {
        palette: "deepViolet"
    }

    // The title bar and the page are each drawn once into a layer of their own and blended over
    // the drifting backdrop, rather than drawn afresh at every step of its drift.
    ZelkUnifiedTitleBar {
        id: titleBar
        layer.enabled: true
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        minHeight: 52
        trailingPadding: 18
        verticalPadding: 8
        language: root.studio.language
        // The confirmation keeps the focus it takes, also when it is what opened the window.
        focusKeepers: [confirmation]

        Item {
            id: header
            width: parent.width
            // The brand and the actions share the top row; the tabs stand between them, or, where
            // even their compact form leaves no room there (a window narrowed to a small screen),
            // in a row of their own below.
            readonly property real topHeight: Math.max(brandGroup.implicitHeight, actionGroup.implicitHeight)
            height: stacked ? topHeight + 6 + tabGroup.implicitHeight
                            : Math.max(topHeight, tabGroup.implicitHeight)
            // The mark is wider where the running app's emblem stands beside the suite mark.
            readonly property real markWidth: brandMark.width + brandGroup.spacing
            readonly property bool stacked: width < titleRow.implicitWidth + markWidth + tabGroup.compactWidth
                                                    + actionGroup.width + 4 * 12
            // Near the window's smallest width the tabs drop their symbols and some padding
            // rather than run into the brand or the actions.
            readonly property bool compact: stacked ? width < tabGroup.fullWidth
                                                    : width < titleRow.implicitWidth + markWidth + 40
                                                              + tabGroup.fullWidth + actionGroup.width + 2 * 12

            Row {
                id: brandGroup
                anchors.left: parent.left
                y: (header.topHeight - height) / 2
                spacing: 10

                ZelkBrandMark {
                    id: brandMark
                    anchors.verticalCenter: parent.verticalCenter
                    size: 24
                    style: "currentApp"
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Row {
                        id: titleRow
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            objectName: "studioTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.texts.title
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 16
                            font.bold: true
                        }
                        ZelkVersionBadgeButton {
                            id: versionBadge
                            objectName: "versionBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            model: root.studio
                            sheetSize: Qt.size(680, 540)
                            fixedSheetSize: true
                        }
                        ZelkFeedbackButton {
                            objectName: "feedbackButton"
                            anchors.verticalCenter: parent.verticalCenter
                            appName: "Zelkora"
                            shortVersion: root.studio.shortVersion
                            buildNumber: root.studio.buildNumber
                            kind: "feature"
                            language: root.studio.language
                            style: "compactIcon"
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "studioSubtitle"
                        // The flexible spaces give way first, then the subtitle's letters grow
                        // smaller down to 9 pixels, then it takes more lines; it is never cut,
                        // and the tabs and the actions always keep their full size.
                        readonly property real room: Math.max(40, header.width
                                                                  - (header.stacked ? 0 : tabGroup.width + 12)
                                                                  - actionGroup.width - 12 - header.markWidth)
                        readonly property real fullWidth: subtitleMetrics.advanceWidth
                        width: Math.min(fullWidth + 1, room)
                        fontSizeMode: wrapMode === Text.NoWrap ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: 9
                        wrapMode: fullWidth * 9 / 11 > room ? Text.WordWrap : Text.NoWrap
                        maximumLineCount: 3
                        TextMetrics {
                            id: subtitleMetrics
                            text: root.texts.subtitle
                            font.pixelSize: 11
                        }
                        text: root.texts.subtitle
                        color: ZelkGlassTokens.textSecondary
                        font.pixelSize: wrapMode === Text.NoWrap ? 11 : 9
                    }
                }
            }

            Row {
                id: tabGroup
                // Flexible space on both sides: centred between the brand and the actions.
                x: {
                    if (header.stacked)
                        return 0
                    const free = actionGroup.x - brandGroup.width
                    return brandGroup.width + Math.max(12, (free - width) / 2)
                }
                y: header.stacked ? header.topHeight + 6 : (header.height - height) / 2
                spacing: header.compact ? 4 : 6
                // Their width without symbols and with the least padding.
                readonly property real compactWidth: {
                    let total = 3 * 4
                    for (let i = 0; i < tabButtons.count; ++i) {
                        const button = tabButtons.itemAt(i)
                        total += button ? button.compactWidth : 0
                    }
                    return total
                }
                // The width of the four buttons with their symbols and full padding.
                readonly property real fullWidth: {
                    let total = 3 * 6
                    for (let i = 0; i < tabButtons.count; ++i) {
                        const button = tabButtons.itemAt(i)
                        total += button ? button.fullWidth : 0
                    }
                    return total
                }

                // Four fixed buttons that read their entry, so a changed count updates a label in
                // place instead of rebuilding the row.
                Repeater {
                    id: tabButtons
                    model: 4
                    delegate: Item {
                        id: tabButton
                        required property int index
                        readonly property var modelData: root.studio.tabs[index]
                        readonly property bool selected: root.studio.selectedTab === modelData.tab
                        objectName: "tab_" + modelData.tab
                        readonly property real fullWidth: tabText.implicitWidth + tabSymbol.width + tabRow.spacing + 22
                        readonly property real compactWidth: tabText.implicitWidth + 8
                        implicitWidth: tabRow.implicitWidth + (header.compact ? 8 : 22)
                        implicitHeight: tabRow.implicitHeight + 14
                        width: implicitWidth
                        height: implicitHeight
                        // A tab is a button for the keyboard and assistive technology too.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Accessible.selected: selected
                        Accessible.onPressAction: root.studio.selectTab(modelData.tab)
                        Keys.onSpacePressed: root.studio.selectTab(modelData.tab)
                        Keys.onReturnPressed: root.studio.selectTab(modelData.tab)
                        Keys.onEnterPressed: root.studio.selectTab(modelData.tab)

                        ZelkGlassShape {
                            anchors.fill: parent
                            cornerRadius: 9
                            ZelkFocusRing { controlRadius: 9; shown: tabButton.activeFocus }
                            fillColor: tabButton.selected ? root.alpha(root.accent, 0.28) : ZelkGlassTokens.surface1
                            strokeColor: tabButton.selected ? root.alpha(root.accent, 0.68) : ZelkGlassTokens.borderSubtle
                            strokeWidth: 1
                        }
                        Row {
                            id: tabRow
                            anchors.centerIn: parent
                            spacing: 5
                            ZelkSymbol {
                                id: tabSymbol
                                visible: !header.compact
                                anchors.verticalCenter: parent.verticalCenter
                                name: tabButton.modelData.symbol
                                pointSize: 12
                                color: tabButton.selected ? "white" : ZelkGlassTokens.textSecondary
                            }
                            Text {
                                textFormat: Text.PlainText
                                id: tabText
                                objectName: "tabLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: tabButton.modelData.label
                                font.pixelSize: 12
                                font.weight: tabButton.selected ? Font.DemiBold : Font.Medium
                                color: tabButton.selected ? "white" : ZelkGlassTokens.textSecondary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.studio.selectTab(tabButton.modelData.tab)
                        }
                    }
                }
            }

            Row {
                id: actionGroup
                anchors.right: parent.right
                y: (header.topHeight - height) / 2
                spacing: 8

                ZelkGlassButton {
                    id: rescanButton
                    objectName: "rescanButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.studio.rescanLabel
                    enabled: !root.studio.isScanning
                    font.pixelSize: 13
                    contentItem: Row {
                        spacing: 6
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.clockwise"
                            pointSize: 12
                            color: ZelkGlassTokens.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: rescanButton.text
                            font: rescanButton.font
                            color: ZelkGlassTokens.textPrimary
                        }
                    }
                    onClicked: root.studio.rescan()
                }
                ZelkPrimaryButton {
                    id: paletteButton
                    objectName: "paletteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.texts.palette
                    font.pixelSize: 13
                    contentItem: Row {
                        spacing: 6
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "command.square.fill"
                            pointSize: 12
                            color: Qt.rgba(0, 0, 0, 0.9)
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.texts.paletteTitle
                            font: paletteButton.font
                            color: Qt.rgba(0, 0, 0, 0.9)
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "paletteButtonKeys"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.texts.paletteKeys
                            font.pixelSize: paletteButton.font.pixelSize
                            font.weight: paletteButton.font.weight
                            // Struck through while another program holds the chord.
                            font.strikeout: !root.controller.paletteHotkeyActive
                            color: Qt.rgba(0, 0, 0, root.controller.paletteHotkeyActive ? 0.9 : 0.55)
                        }
                    }
                    Accessible.name: root.controller.paletteHotkeyActive ? text : text + root.texts.notActive
                    onClicked: root.studio.openPalette()
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ZelkGlassTokens.borderSubtle
    }

    // What the user must know about the state file: changes not on disk yet, and a file that was
    // set aside. It stays until a save succeeds or the user dismisses it.
    Rectangle {
        id: stateBanner
        objectName: "stateBanner"
        readonly property string unsaved: root.controller.unsavedChanges
        readonly property string notice: root.controller.stateFileNotice
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: unsaved.length > 0 || notice.length > 0
        height: visible ? bannerColumn.implicitHeight + 16 : 0
        color: Qt.rgba(0.55, 0.38, 0.05, 0.35)
        Column {
            id: bannerColumn
            anchors.left: parent.left
            anchors.right: dismissButton.left
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "unsavedText"
                textFormat: Text.PlainText
                visible: stateBanner.unsaved.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: stateBanner.unsaved
                color: "white"
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Text {
                objectName: "noticeText"
                textFormat: Text.PlainText
                visible: stateBanner.notice.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: stateBanner.notice
                color: "white"
                font.pixelSize: 12
            }
        }
        Text {
            id: dismissButton
            objectName: "dismissStateNotice"
            textFormat: Text.PlainText
            visible: stateBanner.notice.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.language === "tr" ? "Kapat" : "Dismiss"
            color: "white"
            font.pixelSize: 12
            font.underline: dismissArea.containsMouse
            MouseArea {
                id: dismissArea
                anchors.fill: parent
                anchors.margins: -6
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.controller.dismissStateFileNotice()
            }
        }
    }

    // One page at a time: a new source destroys the previous page with all its input state.
    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.top: stateBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        function reload() {
            if (root.studio.pageAvailable)
                setSource(root.studio.pageUrl, { controller: root.controller, accent: root.accent })
            else
                source = ""
        }
        Component.onCompleted: reload()
        // The layer is the page's own, not the loader's: a layer on the loader kept showing the
        // page it replaced until something inside it changed.
        onLoaded: item.layer.enabled = true
        Connections {
            target: root.studio
            function onSelectedTabChanged() { pageLoader.reload() }
        }
    }

    // The toast floats above the page, 22 above the bottom edge; it keeps its last text while it
    // fades out, and a newer toast changes the text in place.
    Item {
        id: toast
        objectName: "toast"
        readonly property bool shown: root.controller.toastMessage.length > 0
        property string lastMessage: ""
        property bool lastIsError: false
        anchors.horizontalCenter: parent.horizontalCenter
        width: banner.implicitWidth
        height: banner.implicitHeight
        // Only the slide in and out is animated: the resting place follows the bottom edge at once,
        // so a resized window never leaves the banner hanging past its edge.
        property real slide: shown ? 0 : 22 + height
        readonly property bool settled: slide === (shown ? 0 : 22 + height)
        y: root.height - 22 - height + slide
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on slide { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Connections {
            target: root.controller
            function onToastMessageChanged() { toast.remember() }
            function onToastIsErrorChanged() { toast.remember() }
        }
        function remember() {
            if (root.controller.toastMessage.length > 0) {
                lastMessage = root.controller.toastMessage
                lastIsError = root.controller.toastIsError
            }
        }
        Component.onCompleted: remember()

        ZelkToastBanner {
            id: banner
            maximumWidth: Math.min(720, root.width - 80)
            message: toast.lastMessage
            isError: toast.lastIsError
        }
    }

    // The confirmation of the one destructive command: shown exactly while a command is pending.
    FocusScope {
        id: confirmation
        objectName: "confirmation"
        anchors.fill: parent
        visible: root.studio.hasPendingConfirmation
        z: 10
        // It takes the keyboard whenever it shows, also when it is what built this window (then
        // it is visible from the start and no change is seen) and when the window comes back.
        function takeKeyboard() { if (visible && !dialogCard.activeFocus && !cancelButton.activeFocus
                                           && !destructiveButton.activeFocus) dialogCard.forceActiveFocus() }
        onVisibleChanged: takeKeyboard()
        Component.onCompleted: takeKeyboard()
        Connections {
            target: root.Window.window
            function onActiveChanged() { confirmation.takeKeyboard() }
        }

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
        }
        // A click beside the dialog dismisses it like Cancel; clicks never reach the page.
        MouseArea {
            anchors.fill: parent
            onClicked: root.studio.cancelPending()
        }

        Item {
            id: dialogCard
            objectName: "confirmationCard"
            anchors.centerIn: parent
            width: 420
            height: dialogColumn.implicitHeight + 40
            focus: true
            Accessible.role: Accessible.Dialog
            Accessible.name: root.texts.confirmTitle
            Keys.onEscapePressed: root.studio.cancelPending()
            // Tab goes round the dialog's two buttons and never reaches the page beneath it.
            Keys.onTabPressed: cancelButton.forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: destructiveButton.forceActiveFocus(Qt.BacktabFocusReason)

            MouseArea {
                anchors.fill: parent
            }
            ZelkGlassShape {
                anchors.fill: parent
                cornerRadius: 14
                fillColor: Qt.rgba(0.09, 0.07, 0.14, 0.97)
                strokeColor: ZelkGlassTokens.borderStrong
                strokeWidth: 1
            }
            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    objectName: "confirmTitle"
                    width: parent.width
                    text: root.texts.confirmTitle
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 15
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "confirmMessage"
                    width: parent.width
                    text: root.studio.confirmationMessage
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                }
                Item {
                    width: parent.width
                    height: buttons.implicitHeight
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        spacing: 8
                        ZelkGlassButton {
                            id: cancelButton
                            objectName: "cancelButton"
                            text: root.texts.cancelButton
                            KeyNavigation.tab: destructiveButton
                            KeyNavigation.backtab: destructiveButton
                            onClicked: root.studio.cancelPending()
                        }
                        T.Button {
                            id: destructiveButton
                            objectName: "confirmButton"
                            text: root.texts.confirmButton
                            KeyNavigation.tab: cancelButton
                            KeyNavigation.backtab: cancelButton
                            Accessible.name: text
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: implicitContentHeight + topPadding + bottomPadding
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 6
                            bottomPadding: 6
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            opacity: pressed ? 0.8 : 1
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: destructiveButton.text
                                font: destructiveButton.font
                                color: "white"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: ZelkGlassShape {
                                cornerRadius: 8
                                fillColor: root.alpha(ZelkGlassTokens.danger, 0.85)
                                ZelkFocusRing { controlRadius: 8; shown: destructiveButton.visualFocus }
                            }
                            onClicked: root.studio.confirmPending()
                        }
                    }
                }
            }
        }
    }

    // The frameless window's edges and corners resize it through the window manager, which
    // keeps it at or above its minimum size.
    Item {
        id: resizeFrame
        objectName: "resizeFrame"
        anchors.fill: parent
        z: 20
        readonly property int edge: 4
        readonly property int corner: 10

        Repeater {
            model: [
                { edges: Qt.LeftEdge, x: 0, y: 1, w: 0, h: 2, cursor: Qt.SizeHorCursor },
                { edges: Qt.RightEdge, x: 2, y: 1, w: 0, h: 2, cursor: Qt.SizeHorCursor },
                { edges: Qt.TopEdge, x: 1, y: 0, w: 2, h: 0, cursor: Qt.SizeVerCursor },
                { edges: Qt.BottomEdge, x: 1, y: 2, w: 2, h: 0, cursor: Qt.SizeVerCursor },
                { edges: Qt.LeftEdge | Qt.TopEdge, x: 0, y: 0, w: 1, h: 1, cursor: Qt.SizeFDiagCursor },
                { edges: Qt.RightEdge | Qt.BottomEdge, x: 2, y: 2, w: 1, h: 1, cursor: Qt.SizeFDiagCursor },
                { edges: Qt.RightEdge | Qt.TopEdge, x: 2, y: 0, w: 1, h: 1, cursor: Qt.SizeBDiagCursor },
                { edges: Qt.LeftEdge | Qt.BottomEdge, x: 0, y: 2, w: 1, h: 1, cursor: Qt.SizeBDiagCursor }
            ]
            delegate: MouseArea {
                required property var modelData
                // Positions 0, 1, 2: leading edge, along the side, trailing edge; sizes 0, 1, 2:
                // the edge's depth, a corner's reach, the side less both corners.
                readonly property real across: resizeFrame.edge
                width: modelData.w === 0 ? across : modelData.w === 1 ? resizeFrame.corner
                                                                      : resizeFrame.width - 2 * resizeFrame.corner
                height: modelData.h === 0 ? across : modelData.h === 1 ? resizeFrame.corner
                                                                       : resizeFrame.height - 2 * resizeFrame.corner
                x: modelData.x === 0 ? 0 : modelData.x === 1 ? resizeFrame.corner : resizeFrame.width - width
                y: modelData.y === 0 ? 0 : modelData.y === 1 ? resizeFrame.corner : resizeFrame.height - height
                cursorShape: modelData.cursor
                acceptedButtons: Qt.LeftButton
                onPressed: root.Window.window.startSystemResize(modelData.edges)
            }
        }
    }
}
