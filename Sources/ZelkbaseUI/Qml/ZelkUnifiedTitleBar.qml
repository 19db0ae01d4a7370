import QtQuick
import QtQuick.Window
import Zelk.UI

// The title bar of a frameless main window: our own close, minimize and zoom buttons at the leading
// edge (the desktop draws none on a frameless window), the header content beside them, and a drag
// area beneath everything that moves the window and answers double clicks as the desktop says.
// `metrics` publishes where the buttons ended up, for headers and sidebars elsewhere in the window.
// In "fullHeightSidebar" mode there is no header row: the bar is only as tall as a sidebar's top
// clearance, so a sidebar running from the window's top edge starts its content below the buttons.
// A hidden focus sink takes the focus when the window is first made active, so that no control
// starts a showing with the keyboard focus on it. A text field the user is typing in keeps it, and
// so does a dialog of the window (`focusKeepers`) and, from the second showing on, any control the
// window focused after it last went away.
Item {
    id: bar
    property var window: Window.window
    property string mode: "unifiedHeader"
    readonly property bool fullHeightSidebar: mode === "fullHeightSidebar"
    readonly property real sidebarTopClearance: metrics.sidebarTopClearance
    readonly property alias focusSink: focusSink
    property bool hasClearedInitialFocus: false
    // Dialogs of the window: while one shows, the focus inside it is never taken.
    property var focusKeepers: []
    // The item that held the focus when the window last went away: after a first showing, only that
    // one is a leftover.
    property Item focusLeftOver: null
    property Item lastFocusedWhileActive: null
    property bool hasGoneAway: false
    property real minHeight: 52
    property real trailingPadding: 18
    property real verticalPadding: 8
    property color backgroundColor: "transparent"
    // The language the buttons' accessible names are read in.
    property string language: "en"
    readonly property bool fullScreen: window !== null && window.visibility === Window.FullScreen
    readonly property ZelkTitlebarMetricsStore metrics: ZelkTitlebarMetricsStore {}
    default property alias content: header.data
    readonly property alias dragArea: drag
    readonly property alias closeButton: closeButton
    readonly property alias minimizeButton: minimizeButton
    readonly property alias zoomButton: zoomButton

    implicitHeight: fullHeightSidebar ? sidebarTopClearance
                                      : Math.max(minHeight, header.childrenRect.height + 2 * verticalPadding)
    z: 1

    Rectangle {
        anchors.fill: parent
        color: bar.backgroundColor
    }

    ZelkWindowDragArea {
        id: drag
        anchors.fill: parent
    }

    // The window's own buttons are real controls: Tab reaches them before the header content,
    // Space or Return presses them, and assistive technology reads their names.
    component WindowButton: Rectangle {
        id: button
        property color tint
        property string glyph
        property string accessibleName
        signal activated()
        width: 14
        height: 14
        radius: 7
        color: tint
        border.width: 1
        border.color: Qt.darker(tint, 1.35)
        antialiasing: true
        visible: !bar.fullScreen
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName
        Accessible.onPressAction: button.activated()
        Keys.onSpacePressed: button.activated()
        Keys.onReturnPressed: button.activated()
        Keys.onEnterPressed: button.activated()
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: button.glyph
            visible: hover.containsMouse || button.activeFocus
            color: Qt.rgba(0, 0, 0, 0.6)
            font.pixelSize: 10
            font.bold: true
        }
        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.activated()
        }
        ZelkFocusRing {
            controlRadius: 7
        }
    }

    Row {
        id: buttons
        x: 20
        y: 19
        spacing: 8
        WindowButton {
            id: closeButton
            objectName: "closeButton"
            tint: "#ff5f57"
            glyph: "×"
            accessibleName: bar.t("Close", "Kapat")
            onActivated: bar.window.close()
        }
        WindowButton {
            id: minimizeButton
            objectName: "minimizeButton"
            tint: "#febc2e"
            glyph: "−"
            accessibleName: bar.t("Minimize", "Simge Durumuna Küçült")
            onActivated: bar.window.showMinimized()
        }
        WindowButton {
            id: zoomButton
            objectName: "zoomButton"
            tint: "#28c840"
            glyph: "+"
            accessibleName: bar.t("Zoom", "Yakınlaştır")
            onActivated: bar.window.visibility === Window.Maximized ? bar.window.showNormal()
                                                                     : bar.window.showMaximized()
        }
    }

    function frameOf(button) {
        if (!button.visible)
            return Qt.rect(0, 0, 0, 0)
        const topLeft = button.mapToItem(null, 0, 0)
        return Qt.rect(topLeft.x, topLeft.y, button.width, button.height)
    }

    function reportMetrics() {
        metrics.report(frameOf(closeButton), frameOf(minimizeButton), frameOf(zoomButton), fullScreen)
    }

    onFullScreenChanged: reportMetrics()
    onXChanged: reportMetrics()
    onYChanged: reportMetrics()
    Component.onCompleted: {
        reportMetrics()
        Qt.callLater(clearSpuriousInitialFocus)
    }

    Item {
        id: focusSink
        objectName: "initialFocusSink"
        width: 0
        height: 0
        activeFocusOnTab: false
        // Tab leaves the sink for the window's content; the next Tab reaches the first control.
        Keys.onTabPressed: {
            // Given up first: the content's focus scope would hand the focus straight back.
            focusSink.focus = false
            bar.window.contentItem.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    function t(en, tr) { return language === "tr" ? tr : en }

    function isTextEntry(item) {
        return item !== null && (item instanceof TextInput || item instanceof TextEdit)
    }

    function isInsideKeeper(item) {
        for (let i = 0; i < focusKeepers.length; ++i) {
            const keeper = focusKeepers[i]
            if (!keeper || !keeper.visible)
                continue
            for (let p = item; p !== null; p = p.parent) {
                if (p === keeper)
                    return true
            }
        }
        return false
    }

    // At most once per showing of the window, and only while it is the active window. A focus the
    // window placed on purpose (a confirmation it opened with, a control it chose while it was
    // away) stays where it was put.
    function clearSpuriousInitialFocus() {
        if (hasClearedInitialFocus || window === null || !window.active)
            return
        hasClearedInitialFocus = true
        const focused = window.activeFocusItem
        if (focused !== null && focused !== window.contentItem
                && (isTextEntry(focused) || focused === focusSink || isInsideKeeper(focused)
                    || (hasGoneAway && focused !== focusLeftOver)))
            return
        focusSink.forceActiveFocus(Qt.OtherFocusReason)
    }

    function rememberLeftOver() {
        hasGoneAway = true
        focusLeftOver = lastFocusedWhileActive
    }

    Connections {
        target: bar.window
        function onActiveChanged() {
            if (bar.window.active)
                Qt.callLater(bar.clearSpuriousInitialFocus)
            else
                bar.rememberLeftOver()
        }
        function onActiveFocusItemChanged() {
            const item = bar.window.activeFocusItem
            if (bar.window.active && item !== null && item !== bar.window.contentItem)
                bar.lastFocusedWhileActive = item
        }
        function onVisibleChanged() {
            if (!bar.window.visible) {
                bar.hasClearedInitialFocus = false
                bar.rememberLeftOver()
            } else if (bar.window.active) {
                // Shown again while still the active window (some platforms never deactivate it).
                Qt.callLater(bar.clearSpuriousInitialFocus)
            }
        }
    }

    Item {
        id: header
        visible: !bar.fullHeightSidebar
        x: bar.metrics.leadingClearance
        y: bar.verticalPadding
        width: bar.width - x - bar.trailingPadding
        height: bar.height - 2 * bar.verticalPadding
    }
}
