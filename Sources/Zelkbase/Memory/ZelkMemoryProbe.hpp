#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the kernel says about memory, swap and pressure (/proc/meminfo, /proc/swaps,
// /proc/pressure/memory), and the memory app's mounted sparse disks. The parsers take the files'
// text so that they can be fed samples.
namespace zelk::ZelkMemoryProbe {

struct KernelMemory {
    std::int64_t physicalTotalBytes = 0;
    std::int64_t physicalUsedBytes = 0;
    std::int64_t compressedBytes = 0;
    std::int64_t swapTotalBytes = 0;
    std::int64_t swapUsedBytes = 0;
    bool swapEncrypted = true;
    std::string pressureLevel = "normal";

    friend bool operator==(const KernelMemory&, const KernelMemory&) = default;
};

struct Meminfo {
    std::int64_t totalBytes = 0;
    std::int64_t usedBytes = 0;       // total minus available, never above total
    std::int64_t compressedBytes = 0; // zswap's pool
};
// nullopt when MemTotal is missing.
std::optional<Meminfo> parseMeminfo(std::string_view text);

struct SwapDevice {
    std::string name;
    std::int64_t sizeBytes = 0;
    std::int64_t usedBytes = 0;
};
// nullopt when the header is missing.
std::optional<std::vector<SwapDevice>> parseSwaps(std::string_view text);

// The pressure level on the memory app's scale (1 normal, 2 warning, 4 critical) from the PSI
// file: critical when "full" stalls reach 10 % over ten seconds, warning when "some" stalls do.
// nullopt for a damaged file.
std::optional<std::int32_t> pressureLevelFromPSI(std::string_view text);
// 4 and above critical, 2 and 3 warning, everything else normal.
std::string pressureLevelText(std::int32_t level);

// Swap counts as encrypted when every device is a dm-crypt mapping.
bool isEncryptedSwapDevice(const std::string& device);

KernelMemory readKernelMemoryAndSwap();

struct SparseDisks {
    std::int64_t count = 0;
    std::int64_t capacityBytes = 0;
    std::int64_t usedBytes = 0;
    std::vector<std::string> names;

    friend bool operator==(const SparseDisks&, const SparseDisks&) = default;
};

// Sparse bundles in the memory app's pool folders (ZelkVito/Pools in the caches folder, then the
// "customPoolDirectory" of ZelkVito/config.json) whose volume is mounted at `volumesRoot`/<name>.
SparseDisks detectMountedZelkVitoSparseDisks(const std::filesystem::path& volumesRoot = "/Volumes");

} // namespace zelk::ZelkMemoryProbe
