#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"

#include <algorithm>
#include <charconv>
#include <set>
#include <sys/statvfs.h>
#include <system_error>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk::ZelkMemoryProbe {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMaxKiB = INT64_MAX / kKiB;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            break;
        }
        text.remove_prefix(at + 1);
    }
    return out;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

std::optional<std::int64_t> parseInt(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Kernel figures come in KiB; an absurd figure is clamped rather than overflowing.
std::int64_t kibToBytes(std::int64_t kib) {
    return kib < 0 ? 0 : (kib > kMaxKiB ? INT64_MAX : kib * kKiB);
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> avg10(std::string_view line) {
    for (const auto word : words(line)) {
        if (word.starts_with("avg10=")) {
            return parseDouble(word.substr(6));
        }
    }
    return std::nullopt;
}

// Another app's settings file, a few hundred bytes; a FIFO or device there is read as no file.
constexpr std::size_t maxVitoConfigBytes = std::size_t{1} << 20;

std::vector<fs::path> poolFolders() {
    std::vector<fs::path> folders{platform::cachesDirectory() / "ZelkVito/Pools"};
    const auto config =
        platform::readRegularFile(platform::applicationSupportDirectory() / "ZelkVito/config.json", maxVitoConfigBytes);
    if (!config) {
        return folders;
    }
    const auto document = json::parse(*config);
    if (!document || !document->is_object()) {
        return folders;
    }
    const auto it = document->find("customPoolDirectory");
    if (it != document->end() && it->is_string()) {
        const std::string custom = unicode::trimWhitespaceAndNewlines(it->get<std::string>());
        if (!custom.empty()) {
            folders.emplace_back(custom);
        }
    }
    return folders;
}

std::int64_t capacity(unsigned long blocks, unsigned long unit) {
    std::int64_t bytes = 0;
    return __builtin_mul_overflow(blocks, unit, &bytes) ? INT64_MAX : bytes;
}

} // namespace

std::optional<Meminfo> parseMeminfo(std::string_view text) {
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> available;
    std::int64_t zswap = 0;
    for (const auto line : split(text, '\n')) {
        const auto parts = words(line);
        if (parts.size() < 2) {
            continue;
        }
        const auto value = parseInt(parts[1]);
        if (!value) {
            continue;
        }
        if (parts[0] == "MemTotal:") {
            total = kibToBytes(*value);
        } else if (parts[0] == "MemAvailable:") {
            available = kibToBytes(*value);
        } else if (parts[0] == "Zswap:") {
            zswap = kibToBytes(*value);
        }
    }
    if (!total) {
        return std::nullopt;
    }
    const std::int64_t used = available ? std::clamp<std::int64_t>(*total - *available, 0, *total) : 0;
    return Meminfo{*total, used, zswap};
}

std::optional<std::vector<SwapDevice>> parseSwaps(std::string_view text) {
    const auto lines = split(text, '\n');
    if (lines.empty() || !lines.front().starts_with("Filename")) {
        return std::nullopt;
    }
    std::vector<SwapDevice> devices;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto parts = words(lines[i]);
        if (parts.size() < 4) {
            continue;
        }
        const auto size = parseInt(parts[2]);
        const auto used = parseInt(parts[3]);
        if (size && used) {
            devices.push_back({std::string(parts[0]), kibToBytes(*size), kibToBytes(*used)});
        }
    }
    return devices;
}

std::optional<std::int32_t> pressureLevelFromPSI(std::string_view text) {
    std::optional<double> some;
    std::optional<double> full;
    for (const auto line : split(text, '\n')) {
        if (line.starts_with("some ")) {
            some = avg10(line);
        } else if (line.starts_with("full ")) {
            full = avg10(line);
        }
    }
    if (!some) {
        return std::nullopt;
    }
    if (full && *full >= 10) {
        return 4;
    }
    return *some >= 10 ? 2 : 1;
}

std::string pressureLevelText(std::int32_t level) {
    if (level >= 4) {
        return "critical";
    }
    return level >= 2 ? "warning" : "normal";
}

bool isEncryptedSwapDevice(const std::string& device) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(device, ec);
    if (ec) {
        return false;
    }
    const std::string name = resolved.filename().string();
    if (!name.starts_with("dm-")) {
        return false;
    }
    const auto uuid = platform::readFile(fs::path("/sys/block") / name / "dm/uuid");
    return uuid && uuid->starts_with("CRYPT-");
}

KernelMemory readKernelMemoryAndSwap() {
    KernelMemory memory;
    if (const auto text = platform::readFile("/proc/meminfo")) {
        if (const auto info = parseMeminfo(*text)) {
            memory.physicalTotalBytes = info->totalBytes;
            memory.physicalUsedBytes = info->usedBytes;
            memory.compressedBytes = info->compressedBytes;
        }
    }
    if (const auto text = platform::readFile("/proc/swaps")) {
        if (const auto devices = parseSwaps(*text)) {
            for (const auto& device : *devices) {
                memory.swapTotalBytes = telemetry::saturatingAdd(memory.swapTotalBytes, device.sizeBytes);
                memory.swapUsedBytes = telemetry::saturatingAdd(memory.swapUsedBytes, device.usedBytes);
                memory.swapEncrypted = memory.swapEncrypted && isEncryptedSwapDevice(device.name);
            }
        }
    }
    std::int32_t level = 1;
    if (const auto text = platform::readFile("/proc/pressure/memory")) {
        level = pressureLevelFromPSI(*text).value_or(1);
    }
    memory.pressureLevel = pressureLevelText(level);
    return memory;
}

SparseDisks detectMountedZelkVitoSparseDisks(const fs::path& volumesRoot) {
    SparseDisks disks;
    std::set<std::string> seen;
    for (const fs::path& folder : poolFolders()) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path entry = it->path();
            if (entry.filename().string().starts_with(".") ||
                unicode::lowercased(entry.extension().string()) != ".sparsebundle") {
                continue;
            }
            const std::string name = entry.stem().string();
            if (!seen.insert(name).second) {
                continue;
            }
            const fs::path volume = volumesRoot / name;
            struct statvfs info {};
            if (!fs::exists(volume, ec) || ::statvfs(volume.c_str(), &info) != 0) {
                ec.clear();
                continue;
            }
            const std::int64_t total = capacity(info.f_blocks, info.f_frsize);
            const std::int64_t available = capacity(info.f_bavail, info.f_frsize);
            if (total < 1) {
                continue;
            }
            ++disks.count;
            disks.capacityBytes = telemetry::saturatingAdd(disks.capacityBytes, total);
            disks.usedBytes =
                telemetry::saturatingAdd(disks.usedBytes, std::max<std::int64_t>(0, total - available));
            disks.names.push_back(name);
        }
    }
    return disks;
}

} // namespace zelk::ZelkMemoryProbe
