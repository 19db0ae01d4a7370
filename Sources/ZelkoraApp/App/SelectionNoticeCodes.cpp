#include "ZelkoraApp/App/SelectionNoticeCodes.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zelkora {

SelectionNoticeCodes querySelectionNoticeCodes(void* display) {
    auto* x = static_cast<Display*>(display);
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (x == nullptr || XQueryExtension(x, "XFIXES", &opcode, &firstEvent, &firstError) == False) {
        return {};
    }
    // The selection notice is the extension's event number 0.
    return {firstEvent, static_cast<std::uint32_t>(XInternAtom(x, "CLIPBOARD", False)),
            static_cast<std::uint32_t>(XA_PRIMARY)};
}

} // namespace zelkora
