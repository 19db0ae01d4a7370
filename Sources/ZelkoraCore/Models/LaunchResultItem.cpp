#include "ZelkoraCore/Models/LaunchResultItem.hpp"

#include "ZelkoraCore/Models/HashCombine.hpp"

std::size_t std::hash<zelkora::LaunchResultItem>::operator()(const zelkora::LaunchResultItem& item) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, item.id);
    zelkora::hashCombine(seed, item.category);
    zelkora::hashCombine(seed, item.title);
    zelkora::hashCombine(seed, item.subtitle);
    zelkora::hashCombine(seed, item.badge);
    zelkora::hashCombine(seed, item.symbolName);
    zelkora::hashCombine(seed, item.appPath);
    zelkora::hashCombine(seed, item.score);
    zelkora::hashCombine(seed, item.action);
    return seed;
}
