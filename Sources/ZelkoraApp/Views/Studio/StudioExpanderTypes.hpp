#pragma once

namespace zelkora {

// Registers the QML types of the text expander and commands-and-web pages (module
// "Zelkora.Studio"). Process-wide and idempotent; call it before loading either page.
void registerStudioExpanderTypes();

} // namespace zelkora
