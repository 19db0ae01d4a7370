#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"

#include <QPainter>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemShapes.hpp"

namespace zelk {
namespace {

constexpr std::size_t lastProductivity = 34;
constexpr std::size_t lastMedia = 51;

bool drawInRange(ZelkAppIdentity identity, std::size_t first, std::size_t last, QPainter& painter,
                 const ZelkEmblemTone& tone) {
    const std::size_t n = identity.ordinal();
    if (n < first || n > last) {
        return false;
    }
    const ZelkEmblemShapes::Emblem* emblem = ZelkEmblemArtwork::shapes(identity);
    if (emblem == nullptr) {
        return false;
    }
    ZelkEmblemShapes::draw(*emblem, painter, tone);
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

const ZelkEmblemShapes::Emblem* shapes(ZelkAppIdentity identity) {
    const std::size_t n = identity.ordinal();
    if (n <= lastProductivity) {
        return ZelkEmblemTables::productivity(n);
    }
    return n <= lastMedia ? ZelkEmblemTables::media(n) : ZelkEmblemTables::systemNet(n);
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
