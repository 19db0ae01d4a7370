import QtQuick

// The body of a floating panel: a rounded, translucent dark surface with a hairline border drawn
// inside its edge. Without a compositor the window behind it is black, which the fill still reads
// well against.
Rectangle {
    id: surface
    property real cornerRadius: 14
    radius: cornerRadius
    color: Qt.rgba(0.09, 0.10, 0.13, 0.92)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)
    antialiasing: true
}
