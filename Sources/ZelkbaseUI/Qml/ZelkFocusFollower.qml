import QtQuick
import QtQuick.Window

// Keeps the keyboard focus in sight inside a scrolling view: whenever the window's focus lands on
// an item within `flickable`'s content, the content scrolls by the least amount that shows the
// item whole, with `margin` around it. Place it anywhere in the window; it draws nothing.
Item {
    id: follower
    objectName: "focusFollower"
    property Flickable flickable: null
    property real margin: 12
    readonly property Item focused: Window.activeFocusItem
    width: 0
    height: 0
    visible: false

    onFocusedChanged: reveal(focused)

    function isInside(item) {
        const content = flickable ? flickable.contentItem : null
        for (let p = item; p !== null; p = p.parent) {
            if (p === content)
                return true
        }
        return false
    }

    // The nearest offset that shows [start, start + length) in a view of `size` over `extent`.
    function nearest(current, start, length, size, extent) {
        let offset = current
        if (length + 2 * margin >= size || start - margin < offset)
            offset = start - margin
        else if (start + length + margin > offset + size)
            offset = start + length + margin - size
        return Math.max(0, Math.min(offset, extent - size))
    }

    function reveal(item) {
        if (item === null || flickable === null || !isInside(item))
            return
        const r = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        if (flickable.contentHeight > flickable.height)
            flickable.contentY = nearest(flickable.contentY, r.y, r.height, flickable.height, flickable.contentHeight)
        if (flickable.contentWidth > flickable.width)
            flickable.contentX = nearest(flickable.contentX, r.x, r.width, flickable.width, flickable.contentWidth)
    }
}
