#pragma once

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

class QPainter;

namespace zelk {

namespace ZelkEmblemShapes {
struct Emblem;
}

// The artwork groups, by ordinal: 0-34 productivity, 35-51 media, 52-90 system and network.
enum class ZelkEmblemGroup { productivity, media, systemAndNetwork };

namespace ZelkEmblemArtwork {

ZelkEmblemGroup group(ZelkAppIdentity identity);

// The identity's shape table, drawn by the one interpreter; none for zelkLimo (the renderer draws
// it itself) and for an ordinal outside the registry.
const ZelkEmblemShapes::Emblem* shapes(ZelkAppIdentity identity);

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
