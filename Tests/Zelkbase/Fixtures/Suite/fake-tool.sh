#!/bin/sh
# A stand-in for a sibling's command-line tool. It records its arguments, one per line, in
# $ZELK_FAKE_TOOL_LOG and answers the way $ZELK_FAKE_TOOL_MODE asks.
if [ -n "$ZELK_FAKE_TOOL_LOG" ]; then
    printf '%s\n' "$@" > "$ZELK_FAKE_TOOL_LOG"
fi
case "$ZELK_FAKE_TOOL_MODE" in
    fail)
        echo "partial output"
        printf '\n' >&2
        echo "disk is full" >&2
        exit 1
        ;;
    array)
        echo '[1, 2, 3]'
        ;;
    slow)
        exec sleep 30
        ;;
    wrapper)
        # A grandchild that ignores the termination request, and one that does not.
        (trap '' TERM; exec sleep 30) &
        echo $! > "$ZELK_FAKE_TOOL_PIDS"
        sleep 30 &
        echo $! >> "$ZELK_FAKE_TOOL_PIDS"
        wait
        ;;
    late)
        sleep 1
        echo '{"ok": true, "summary": "answered late"}'
        ;;
    *)
        echo '{"ok": true, "summary": "3 containers running"}'
        ;;
esac
