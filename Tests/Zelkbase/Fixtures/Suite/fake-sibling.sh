#!/bin/sh
# The executable of a fake sibling bundle: it leaves a mark that it was started.
if [ -n "$ZELK_FAKE_SIBLING_MARK" ]; then
    echo started > "$ZELK_FAKE_SIBLING_MARK"
fi
