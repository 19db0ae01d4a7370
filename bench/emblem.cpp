// Emblem rendering: one emblem and then all of them drawn from scratch at 64 pixels, the same with PNG encoding, and
// a request that the process-wide cache answers (the path every view takes after its first frame).
#include <benchmark/benchmark.h>

#include <cstdint>

#include <QImage>
#include <QPainter>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

namespace {

using zelk::ZelkAppIdentity;
namespace Renderer = zelk::ZelkEmblemRenderer;

// What a cache miss does before storing: a fresh transparent bitmap and the canvas transform.
void BM_EmblemColdRender64(benchmark::State& state) {
    for (auto _ : state) {
        QImage bitmap(64, 64, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(32, 32);
        painter.scale(64 * 0.88 / 60, 64 * 0.88 / 60);
        painter.translate(-50, -50);
        benchmark::DoNotOptimize(
            Renderer::drawFlatEmblem(ZelkAppIdentity::zelkLimo, painter, zelk::ZelkEmblemTone::whiteGlass()));
        painter.end();
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_EmblemColdRender64);

// Every emblem drawn from scratch at 64 pixels, as a hub full of fresh rows would need them: one
// iteration is the whole family, each into its own new bitmap.
void BM_EmblemAllColdRender64(benchmark::State& state) {
    for (auto _ : state) {
        for (const ZelkAppIdentity identity : ZelkAppIdentity::allCases()) {
            QImage bitmap(64, 64, QImage::Format_ARGB32_Premultiplied);
            bitmap.fill(Qt::transparent);
            QPainter painter(&bitmap);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.translate(32, 32);
            painter.scale(64 * 0.88 / 60, 64 * 0.88 / 60);
            painter.translate(-50, -50);
            benchmark::DoNotOptimize(
                Renderer::drawFlatEmblem(identity, painter, zelk::ZelkEmblemTone::whiteGlass()));
            painter.end();
            benchmark::DoNotOptimize(bitmap.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ZelkAppIdentity::caseCount));
}
BENCHMARK(BM_EmblemAllColdRender64)->Unit(benchmark::kMillisecond);

void BM_EmblemPngData64(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Renderer::pngData(ZelkAppIdentity::zelkora, 64));
    }
}
BENCHMARK(BM_EmblemPngData64);

void BM_EmblemCacheHit64(benchmark::State& state) {
    Renderer::image(ZelkAppIdentity::zelkora, 64, 1, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Renderer::image(ZelkAppIdentity::zelkora, 64, 1, false));
    }
}
BENCHMARK(BM_EmblemCacheHit64);

// Point size 32 at scale 2 comes to the same 64-pixel entry.
void BM_EmblemCacheHitRetina32(benchmark::State& state) {
    Renderer::image(ZelkAppIdentity::zelkRuso, 32, 2, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Renderer::image(ZelkAppIdentity::zelkRuso, 32, 2, false));
    }
}
BENCHMARK(BM_EmblemCacheHitRetina32);

} // namespace
