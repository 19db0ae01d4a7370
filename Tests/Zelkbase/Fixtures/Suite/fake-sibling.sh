#!/bin/sh
# The executable of a fake sibling bundle: it leaves a mark that it was started, with the startup
# notification id it was handed.
if [ -n "$ZELK_FAKE_SIBLING_MARK" ]; then
    echo "started ${DESKTOP_STARTUP_ID:-}" > "$ZELK_FAKE_SIBLING_MARK"
fi
