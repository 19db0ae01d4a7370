#pragma once

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

class QPainter;

namespace zelk {

// The artwork groups, by ordinal: 0-34 productivity, 35-51 media, 52-90 system and network.
enum class ZelkEmblemGroup { productivity, media, systemAndNetwork };

namespace ZelkEmblemArtwork {

// Draws one identity's artwork in canvas units.
using Routine = void (*)(QPainter& painter, const ZelkEmblemTone& tone);

ZelkEmblemGroup group(ZelkAppIdentity identity);

// The identity's own routine, or none while its artwork is not drawn yet (the dispatchers then
// draw the placeholder, so every identity goes through the same path).
Routine routine(ZelkAppIdentity identity);

// A neutral rounded tile with a see-through ring and a centre dot.
void drawPlaceholder(QPainter& painter, const ZelkEmblemTone& tone);

} // namespace ZelkEmblemArtwork

// Each dispatcher draws the identities of its own range and answers false for any other.
namespace ZelkEmblemArtworkProductivity {
bool draw(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone);
}
namespace ZelkEmblemArtworkMedia {
// Media identities other than zelkLimo, which the renderer draws itself.
bool draw(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone);
} // namespace ZelkEmblemArtworkMedia
namespace ZelkEmblemArtworkSystemNet {
bool draw(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone);
}

} // namespace zelk
