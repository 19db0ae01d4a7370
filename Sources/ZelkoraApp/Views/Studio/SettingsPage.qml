import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI
import Zelkora.Studio

// The settings page: global shortcuts, launcher and expander preferences, exchange rates, and
// permissions and storage. Every control writes one field of the configuration or calls one
// controller operation through `settings`; the page keeps nothing of its own.
Item {
    id: root
    property QtObject controller
    property color accent
    readonly property alias settings: settings
    readonly property var texts: settings.texts

    function alpha(colour, opacity) {
        return Qt.rgba(colour.r, colour.g, colour.b, opacity)
    }

    SettingsModel {
        id: settings
        objectName: "settingsModel"
        controller: root.controller
    }

    // A switch with its text; it shows the controller's value and reports the user's flip.
    component ToggleRow: Item {
        id: toggleRow
        property string text
        property bool value
        signal flipped(bool on)
        width: parent ? parent.width : 0
        height: Math.max(label.implicitHeight, toggle.implicitHeight)
        Text {
            textFormat: Text.PlainText
            id: label
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: toggleRow.text
            color: ZelkGlassTokens.textPrimary
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
        T.Switch {
            id: toggle
            objectName: "switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 38
            implicitHeight: 22
            checked: toggleRow.value
            // Tab reaches it; Space flips it, and so do Return and Enter.
            focusPolicy: Qt.StrongFocus
            Accessible.name: toggleRow.text
            Keys.onReturnPressed: { toggle.toggle(); toggle.toggled() }
            Keys.onEnterPressed: { toggle.toggle(); toggle.toggled() }
            onToggled: {
                toggleRow.flipped(checked)
                // The controller's value decides what the switch shows, also after a refusal.
                checked = Qt.binding(() => toggleRow.value)
            }
            indicator: Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: toggle.checked ? root.accent : ZelkGlassTokens.surface3
                border.width: 1
                border.color: ZelkGlassTokens.borderSubtle
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    y: 2
                    x: toggle.checked ? parent.width - width - 2 : 2
                    color: "white"
                }
                ZelkFocusRing { capsule: true; shown: toggle.visualFocus }
            }
        }
    }

    component CardTitle: Row {
        property string symbol
        property string text
        spacing: 7
        ZelkSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            pointSize: 14
            color: ZelkGlassTokens.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            color: ZelkGlassTokens.textPrimary
            font.pixelSize: 15
            font.bold: true
        }
    }

    component ShortcutTile: Item {
        id: shortcut
        property string keys
        property string text
        // False while another program holds the chord: the keys are struck through and the
        // description says so.
        property bool active: true
        height: shortcutRow.implicitHeight + 20
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: ZelkGlassTokens.surface2
        }
        Row {
            id: shortcutRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: keyText.implicitWidth + 20
                height: keyText.implicitHeight + 12
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: root.alpha(root.accent, 0.18)
                }
                Text {
                    textFormat: Text.PlainText
                    id: keyText
                    objectName: "shortcutKeys"
                    anchors.centerIn: parent
                    text: shortcut.keys
                    font.strikeout: !shortcut.active
                    color: root.accent
                    font.pixelSize: 13
                    font.bold: true
                    font.family: "monospace"
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: shortcut.width - keyText.implicitWidth - 50
                elide: Text.ElideRight
                // The note on a chord that is not held takes a second line rather than cut the text.
                wrapMode: shortcut.active ? Text.NoWrap : Text.WordWrap
                text: shortcut.active ? shortcut.text : root.texts.hotkeyNotActive + shortcut.text
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 13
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
            spacing: 16

            ZelkGlassCard {
                id: hotkeysCard
                width: parent.width
                padding: 18
                cornerRadius: 16
                Column {
                    width: hotkeysCard.width - 36
                    spacing: 12
                    CardTitle { symbol: "keyboard.fill"; text: root.texts.hotkeysTitle }
                    ToggleRow {
                        objectName: "hotkeysToggle"
                        text: root.texts.hotkeysToggle
                        value: root.controller ? root.controller.paletteHotkeyEnabled : false
                        onFlipped: on => settings.setHotkeysEnabled(on)
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        ShortcutTile {
                            width: (parent.width - 12) / 2
                            objectName: "paletteShortcutTile"
                            keys: root.texts.paletteKeys
                            text: root.texts.paletteShortcut
                            active: root.controller ? root.controller.paletteHotkeyActive : true
                        }
                        ShortcutTile {
                            width: (parent.width - 12) / 2
                            objectName: "hubShortcutTile"
                            keys: root.texts.hubKeys
                            text: root.texts.hubShortcut
                            active: root.controller ? root.controller.suiteHubHotkeyActive : true
                        }
                    }
                }
            }

            ZelkGlassCard {
                id: behaviorCard
                width: parent.width
                padding: 18
                cornerRadius: 16
                Column {
                    width: behaviorCard.width - 36
                    spacing: 14
                    CardTitle { symbol: "slider.horizontal.3"; text: root.texts.behaviorTitle }
                    ToggleRow {
                        objectName: "suiteFirstToggle"
                        text: root.texts.suiteFirst
                        value: root.controller ? root.controller.showSuiteFirst : false
                        onFlipped: on => settings.setShowSuiteFirst(on)
                    }
                    ToggleRow {
                        objectName: "expanderToggle"
                        text: root.texts.expander
                        value: root.controller ? root.controller.expanderEnabled : false
                        onFlipped: on => settings.setExpanderEnabled(on)
                    }
                    ToggleRow {
                        objectName: "launchAtLoginToggle"
                        text: root.texts.launchAtLogin
                        value: root.controller ? root.controller.launchAtLogin : false
                        onFlipped: on => settings.setLaunchAtLogin(on)
                    }
                    Item {
                        width: parent.width
                        height: Math.max(languageLabel.implicitHeight, picker.implicitHeight)
                        Text {
                            textFormat: Text.PlainText
                            id: languageLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.texts.language
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 13
                        }
                        ZelkLanguagePicker {
                            id: picker
                            objectName: "languagePicker"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: implicitWidth
                            showTitle: false
                            language: root.controller ? root.controller.language : "en"
                            onSelected: code => settings.setLanguage(code)
                        }
                    }
                }
            }

            ZelkGlassCard {
                id: ratesCard
                width: parent.width
                padding: 18
                cornerRadius: 16
                Column {
                    width: ratesCard.width - 36
                    spacing: 12
                    Item {
                        width: parent.width
                        height: Math.max(ratesTitle.implicitHeight, badge.height)
                        CardTitle {
                            id: ratesTitle
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "dollarsign.arrow.circlepath"
                            text: root.texts.ratesTitle
                        }
                        Item {
                            id: badge
                            readonly property color tint: root.controller && root.controller.isCurrencyLive
                                                          ? ZelkGlassTokens.success : ZelkGlassTokens.warning
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 18
                            height: badgeText.implicitHeight + 8
                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                color: root.alpha(badge.tint, 0.18)
                            }
                            Text {
                                textFormat: Text.PlainText
                                id: badgeText
                                objectName: "rateStatusBadge"
                                anchors.centerIn: parent
                                text: settings.statusBadge
                                color: badge.tint
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                    ToggleRow {
                        objectName: "autoRefreshToggle"
                        text: root.texts.autoRefresh
                        value: root.controller ? root.controller.liveCurrencyRefreshEnabled : false
                        onFlipped: on => settings.setLiveCurrencyRefreshEnabled(on)
                    }
                    Grid {
                        id: rateGrid
                        width: parent.width
                        columns: settings.columnCount(width, 120, 8)
                        columnSpacing: 8
                        rowSpacing: 8
                        Repeater {
                            model: settings.rateTiles
                            delegate: Item {
                                id: rateTile
                                required property var modelData
                                objectName: "rateTile"
                                width: (rateGrid.width - (rateGrid.columns - 1) * 8) / rateGrid.columns
                                height: rateText.implicitHeight + 14
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 8
                                    color: ZelkGlassTokens.surface2
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    x: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.texts.oneUSD
                                    color: ZelkGlassTokens.textMuted
                                    font.pixelSize: 11
                                    font.family: "monospace"
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    id: rateText
                                    objectName: "rateText"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: rateTile.modelData.rate
                                    color: ZelkGlassTokens.textPrimary
                                    font.pixelSize: 12
                                    font.bold: true
                                    font.family: "monospace"
                                }
                            }
                        }
                    }
                    ZelkGlassButton {
                        id: refreshButton
                        objectName: "refreshRatesButton"
                        text: settings.refreshLabel
                        enabled: !(root.controller && root.controller.isRefreshingCurrency)
                        font.pixelSize: 12
                        contentItem: Row {
                            spacing: 6
                            ZelkSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow.triangle.2.circlepath"
                                pointSize: 11
                                color: ZelkGlassTokens.textPrimary
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: refreshButton.text
                                font: refreshButton.font
                                color: ZelkGlassTokens.textPrimary
                            }
                        }
                        onClicked: settings.refreshRates()
                    }
                }
            }

            ZelkGlassCard {
                id: systemCard
                width: parent.width
                padding: 18
                cornerRadius: 16
                Column {
                    width: systemCard.width - 36
                    spacing: 12
                    CardTitle { symbol: "lock.shield.fill"; text: root.texts.systemTitle }
                    Row {
                        spacing: 10
                        ZelkGlassButton {
                            objectName: "accessibilityButton"
                            text: root.texts.accessibility
                            font.pixelSize: 12
                            onClicked: settings.openAccessibilitySettings()
                        }
                        ZelkGlassButton {
                            objectName: "dataFolderButton"
                            text: root.texts.dataFolder
                            font.pixelSize: 12
                            onClicked: settings.revealDataFolder()
                        }
                        ZelkGlassButton {
                            objectName: "rescanAppsButton"
                            text: root.texts.rescan
                            font.pixelSize: 12
                            onClicked: settings.rescanApplications()
                        }
                    }
                }
            }
        }
    }
}
