#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"

#include <array>

#include <QPainter>

#include "ZelkbaseUI/Design/Emblems/ZelkFlatDraw.hpp"

namespace zelk {
namespace {

constexpr std::size_t lastProductivity = 34;
constexpr std::size_t lastMedia = 51;

// One slot per ordinal: this is where the artwork routines plug in. An empty slot draws the
// placeholder.
constexpr std::array<ZelkEmblemArtwork::Routine, ZelkAppIdentity::caseCount> kRoutines{};

bool drawInRange(ZelkAppIdentity identity, std::size_t first, std::size_t last, QPainter& painter,
                 const ZelkEmblemTone& tone) {
    const std::size_t n = identity.ordinal();
    if (n < first || n > last) {
        return false;
    }
    const auto routine = ZelkEmblemArtwork::routine(identity);
    (routine != nullptr ? routine : ZelkEmblemArtwork::drawPlaceholder)(painter, tone);
    return true;
}

} // namespace

namespace ZelkEmblemArtwork {

ZelkEmblemGroup group(ZelkAppIdentity identity) {
    const std::size_t n = identity.ordinal();
    if (n <= lastProductivity) {
        return ZelkEmblemGroup::productivity;
    }
    return n <= lastMedia ? ZelkEmblemGroup::media : ZelkEmblemGroup::systemAndNetwork;
}

Routine routine(ZelkAppIdentity identity) {
    return kRoutines[identity.ordinal()];
}

void drawPlaceholder(QPainter& painter, const ZelkEmblemTone& tone) {
    using namespace ZelkFlatDraw;
    fill(painter, roundedRect(24, 24, 52, 52, 13), tone.primary());
    fill(painter, ellipse(38, 38, 24, 24), tone.onPrimaryAccent());
    fill(painter, ellipse(46, 46, 8, 8), tone.accent());
}

} // namespace ZelkEmblemArtwork

bool ZelkEmblemArtworkProductivity::draw(ZelkAppIdentity identity, QPainter& painter,
                                         const ZelkEmblemTone& tone) {
    return drawInRange(identity, 0, lastProductivity, painter, tone);
}

bool ZelkEmblemArtworkMedia::draw(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone) {
    if (identity == ZelkAppIdentity::zelkLimo) {
        return false;
    }
    return drawInRange(identity, lastProductivity + 1, lastMedia, painter, tone);
}

bool ZelkEmblemArtworkSystemNet::draw(ZelkAppIdentity identity, QPainter& painter,
                                      const ZelkEmblemTone& tone) {
    return drawInRange(identity, lastMedia + 1, ZelkAppIdentity::caseCount - 1, painter, tone);
}

} // namespace zelk
