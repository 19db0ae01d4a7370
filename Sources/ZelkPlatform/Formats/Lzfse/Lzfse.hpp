#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::platform {

// Decodes an LZFSE stream (raw, LZVN and LZFSE blocks up to the end-of-stream block). Damaged
// input (truncated, corrupted, no end block, output beyond `maxOutputBytes`) gives nullopt; the
// decoder never reads or writes outside its buffers and always ends.
std::optional<std::string> lzfseDecode(std::string_view compressed,
                                       std::size_t maxOutputBytes = std::size_t{256} << 20);

} // namespace zelk::platform
