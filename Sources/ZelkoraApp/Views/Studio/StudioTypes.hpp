#pragma once

namespace zelkora {

// Makes the studio pages' C++ types (module "Zelkora.Studio" 1.0) known to QML. Registration is
// process-wide; calling it again does nothing.
void registerStudioTypes();

} // namespace zelkora
