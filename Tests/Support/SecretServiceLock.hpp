#pragma once

namespace zelk::testing {

// Locks the keyring's default collection through the Secret Service, as the desktop does when
// the screen locks. True when it is locked afterwards. The collection cannot be unlocked again
// without a prompt, so a test that calls this runs last in its program.
bool lockDefaultKeyringCollection();

} // namespace zelk::testing
