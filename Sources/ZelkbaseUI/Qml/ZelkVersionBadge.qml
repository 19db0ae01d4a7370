import QtQuick

// A version in a small capsule: semibold monospaced 10-point text on a glass fill.
Rectangle {
    id: badge
    property string text: ""
    // The glass tokens by name, as the version models publish them.
    required property var colors

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 5
    radius: height / 2
    color: colors.surface2
    border.width: 1
    border.color: colors.borderSubtle

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 10
        font.weight: Font.DemiBold
        color: badge.colors.textSecondary
    }
}
