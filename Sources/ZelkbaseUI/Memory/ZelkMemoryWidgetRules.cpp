#include "ZelkbaseUI/Memory/ZelkMemoryWidgetRules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

namespace zelk::ZelkMemoryWidgetRules {

namespace {

namespace T = ZelkGlassTokens;
using ZelkByteFormatter::format;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) {
            out += ", ";
        }
        out += name;
    }
    return out;
}

std::optional<std::string> nonEmpty(std::string text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

std::string usedOfTotal(std::int64_t used, std::int64_t total) {
    return format(used) + " / " + format(total);
}

bool isCritical(const ZelkVirtualMemorySummary& summary) {
    return summary.pressureLevel == "critical";
}

} // namespace

ZelkRGBA teal() {
    return ZelkRGBA::fromHex(0x47E6C1);
}

std::int64_t wholePercent(double percent, double cap) {
    if (std::isnan(percent)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::round(std::clamp(percent, 0.0, cap)));
}

double cappedShare(std::int64_t used, std::int64_t total) {
    if (total <= 0) {
        return 0;
    }
    const double share = static_cast<double>(used) / static_cast<double>(total) * 100.0;
    return share < 0 ? 0 : std::min(share, 100.0);
}

double fillWidth(double fraction, double available, double minimum) {
    if (std::isnan(fraction) || fraction <= 0 || !(available > 0)) {
        return 0;
    }
    return std::min(available, std::max(std::min(fraction, 1.0) * available, minimum));
}

ZelkRGBA pillTint(const ZelkVirtualMemorySummary& summary) {
    if (isCritical(summary)) {
        return T::danger();
    }
    if (summary.isZelkVitoVirtualExpansionActive()) {
        return T::accentViolet();
    }
    if (summary.pressureLevel == "warning") {
        return T::warning();
    }
    return T::accentCyan();
}

std::string pillTitle(const ZelkVirtualMemorySummary& summary, ZelkLanguage language) {
    const std::string badge = summary.compactBadgeText();
    return zelkText("VM", "Sanal Bellek", language) + (badge.empty() ? std::string(" ON") : ": " + badge);
}

std::string pillSymbol(const ZelkVirtualMemorySummary& summary) {
    return summary.isZelkVitoVirtualExpansionActive() ? "externaldrive.badge.timemachine" : "memorychip";
}

std::string pillTooltip(const ZelkVirtualMemorySummary& summary, bool memoryAppAvailable, ZelkLanguage language) {
    const std::string state = summary.isAnyVirtualMemoryActive()
                                  ? zelkText("Virtual Memory active", "Sanal Bellek aktif", language)
                                  : zelkText("Virtual Memory on standby", "Sanal Bellek beklemede", language);
    const std::string action = memoryAppAvailable
                                   ? zelkText("click to open ZelkVito", "ZelkVito ile yönetmek için tıklayın", language)
                                   : memoryAppNotInstalled(language);
    return state + " — " + action;
}

ZelkRGBA cardStatusColor(const ZelkVirtualMemorySummary& summary) {
    if (isCritical(summary)) {
        return T::danger();
    }
    if (summary.isZelkVitoVirtualExpansionActive()) {
        return T::accentViolet();
    }
    if (summary.swapUsedBytes >= 1) {
        return T::accentCyan();
    }
    return T::success();
}

std::string cardTitle(ZelkLanguage language) {
    return zelkText("Virtual Memory & ZelkVito Pools", "Sanal Bellek & ZelkVito Havuzları", language);
}

std::string statusBadgeText(const ZelkVirtualMemorySummary& summary, ZelkLanguage language) {
    return summary.isAnyVirtualMemoryActive() ? zelkText("ACTIVE", "AÇIK", language)
                                              : zelkText("STANDBY", "HAZIR", language);
}

std::optional<std::string> capacityBadgeText(const ZelkVirtualMemorySummary& summary, ZelkLanguage language) {
    if (summary.totalVirtualAllocatedBytes() < 1) {
        return std::nullopt;
    }
    return zelkText("Effective: ", "Efektif: ", language) + format(summary.totalEffectiveMemoryCapacityBytes());
}

CardButtons cardButtons(const ZelkVirtualMemorySummary& summary, bool memoryAppHasTool, bool memoryAppInstalled,
                        ZelkLanguage language) {
    CardButtons buttons;
    if (!memoryAppHasTool && !memoryAppInstalled) {
        return buttons;
    }
    buttons.smartOffload = true;
    if (summary.frozenAppCount >= 1) {
        const std::string count = std::to_string(summary.frozenAppCount);
        buttons.thawTitle = zelkText("Thaw (", "Uyandır (", language) + count + ")";
    }
    buttons.diskLab = memoryAppInstalled;
    return buttons;
}

std::string smartOffloadTitle(ZelkLanguage language) {
    return zelkText("Smart Offload", "Akıllı RAM Aç", language);
}

Gauge physicalGauge(const ZelkVirtualMemorySummary& summary, const ZelkRGBA& accent, ZelkLanguage language) {
    const double share = cappedShare(summary.physicalUsedBytes, summary.physicalTotalBytes);
    return {zelkText("Physical RAM", "Fiziksel RAM", language),
            usedOfTotal(summary.physicalUsedBytes, summary.physicalTotalBytes) + " (" +
                std::to_string(wholePercent(share, 100)) + "%)",
            share / 100.0, accent};
}

Gauge virtualGauge(const ZelkVirtualMemorySummary& summary, ZelkLanguage language) {
    const double percent = summary.virtualUsedPercent();
    const std::int64_t allocated = summary.totalVirtualAllocatedBytes();
    std::string value = allocated < 1 ? zelkText("0 B (Standby)", "0 B (Boşta)", language)
                                      : usedOfTotal(summary.totalVirtualUsedBytes(), allocated) + " (" +
                                            std::to_string(wholePercent(percent, 100)) + "%)";
    return {zelkText("Virtual RAM Area (Swap + ZelkVito)", "Sanal RAM Alanı (Swap + ZelkVito)", language),
            std::move(value), std::isnan(percent) ? 0.0 : percent / 100.0, cardStatusColor(summary)};
}

std::vector<StatPill> statPills(const ZelkVirtualMemorySummary& summary, ZelkLanguage language) {
    const std::string off = zelkText("Off", "Kapalı", language);
    std::vector<StatPill> pills;

    // Swap is the kernel's here, not any one system's: the label names it plainly.
    StatPill swap;
    swap.label = summary.swapFileCount >= 1 ? "Swap (" + std::to_string(summary.swapFileCount) + ")" : "Swap";
    swap.value = usedOfTotal(summary.swapUsedBytes, summary.swapTotalBytes);
    if (summary.swapTotalBytes >= 1) {
        const auto share = wholePercent(cappedShare(summary.swapUsedBytes, summary.swapTotalBytes), 100);
        swap.detail = std::to_string(share) + "% • " + (summary.swapEncrypted ? "AES-XTS" : "Plain");
    }
    swap.tint = summary.swapUsedBytes < 1 ? T::textSecondary() : T::accentCyan();
    pills.push_back(std::move(swap));

    const bool pools = summary.activeDiskPoolCount >= 1;
    pills.push_back({zelkText("mmap Disk Pools", "Disk Bellek Havuzu", language),
                     pools ? usedOfTotal(summary.diskPoolActualDiskBytes, summary.diskPoolVirtualBytes) : off,
                     nonEmpty(joined(summary.diskPoolNames)), pools ? T::accentViolet() : T::textMuted()});

    const bool sparse = summary.mountedSparseDiskCount >= 1;
    pills.push_back({zelkText("Virtual Sparse Disk", "Sanal Seyrek Disk", language),
                     sparse ? usedOfTotal(summary.sparseDiskActualBytes, summary.sparseDiskVirtualBytes) : off,
                     nonEmpty(joined(summary.sparseDiskNames)), sparse ? teal() : T::textMuted()});

    const bool ramDisk = summary.mountedRAMDiskCount >= 1;
    StatPill last;
    last.label = zelkText("RAM-Disk / Frozen", "RAM-Disk / Donuk", language);
    last.value = ramDisk ? format(summary.ramDiskTotalBytes)
                         : std::to_string(summary.frozenAppCount) + " " + zelkText("frozen", "donuk", language);
    last.detail = summary.reclaimedFromFrozenBytes >= 1 ? std::optional<std::string>("↓ " + format(summary.reclaimedFromFrozenBytes))
                                                        : nonEmpty(joined(summary.ramDiskNames));
    last.tint = ramDisk || summary.frozenAppCount >= 1 ? T::warning() : T::textMuted();
    pills.push_back(std::move(last));
    return pills;
}

std::string awaitedFeedback(AwaitedCommand command, bool succeeded, const std::string& summary,
                            ZelkLanguage language) {
    if (!succeeded || !summary.empty()) {
        return summary;
    }
    return command == AwaitedCommand::smartOffload
               ? zelkText("Completed ZelkVito Smart RAM Offload", "ZelkVito Akıllı RAM Açma tamamlandı", language)
               : zelkText("Thawed all frozen apps via ZelkVito CLI", "ZelkVito CLI ile donuk uygulamalar uyandırıldı",
                          language);
}

std::string memoryAppNotInstalled(ZelkLanguage language) {
    return zelkText("ZelkVito is not installed", "ZelkVito kurulu değil", language);
}

ZelkRGBA bannerAccent(const ZelkVitoOffloadLiveProgress& progress) {
    if (progress.isCompletedSummary) {
        return T::success();
    }
    if (progress.livePressure == "critical") {
        return T::danger();
    }
    if (progress.livePressure == "warning") {
        return T::warning();
    }
    return T::accentViolet();
}

std::string bannerPercentText(double fractionCompleted) {
    // Limit the fraction before multiplying: a huge value times 100 would be infinite.
    const double fraction = std::isnan(fractionCompleted) ? 0.0 : std::clamp(fractionCompleted, 0.0, 9.99);
    return std::to_string(wholePercent(fraction * 100.0, 999)) + "%";
}

double bannerBarFraction(double fractionCompleted) {
    return std::isnan(fractionCompleted) ? 0.0 : std::clamp(fractionCompleted, 0.0, 1.0);
}

std::string bannerBadgeText(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language) {
    if (progress.isCompletedSummary) {
        return zelkText("DONE", "TAMAMLANDI", language);
    }
    return zelkText("STEP ", "ADIM ", language) + std::to_string(progress.stepIndex) + "/" +
           std::to_string(progress.totalSteps);
}

std::optional<std::string> bannerByteCounts(const ZelkVitoOffloadLiveProgress& progress) {
    if (!progress.isRunning || progress.targetBytes <= 0) {
        return std::nullopt;
    }
    return usedOfTotal(progress.allocatedBytes, progress.targetBytes);
}

std::string bannerTitle(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language) {
    return zelkText(progress.phaseTitleEN, progress.phaseTitleTR, language);
}

std::string bannerDetail(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language) {
    return zelkText(progress.detailEN, progress.detailTR, language);
}

std::vector<BannerStep> bannerSteps(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> titles{{
        {"1. Measure RAM", "1. Bellek Ölçümü"},
        {"2. Freeze Idle Apps", "2. Pasifleri Dondur"},
        {"3. Swap Wave", "3. Swap Dalgası"},
        {"4. Release & Verify", "4. İade & Sonuç"},
    }};
    const ZelkRGBA accent = bannerAccent(progress);
    std::vector<BannerStep> steps;
    for (std::int64_t i = 1; i <= 4; ++i) {
        const auto& [en, tr] = titles[static_cast<std::size_t>(i - 1)];
        BannerStep step;
        step.index = i;
        step.title = zelkText(en, tr, language);
        const bool active = progress.isRunning && i == progress.stepIndex;
        if (progress.isCompletedSummary || i < progress.stepIndex) {
            step = {i, step.title, StepState::done, T::success(), active ? 0.22 : 0.14, "checkmark.circle.fill", true};
        } else if (active) {
            step = {i, step.title, StepState::active, accent, 0.22, "bolt.circle.fill", true};
        } else {
            step = {i, step.title, StepState::pending, T::textMuted(), 0.06, "circle", false};
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::string cancelTitle(ZelkLanguage language) {
    return zelkText("Cancel", "İptal", language);
}

} // namespace zelk::ZelkMemoryWidgetRules
