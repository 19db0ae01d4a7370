#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zelk {

// A decoded image as the vision services take it: 8-bit RGBA rows, top row first, no padding.
class ZelkVisionImage {
  public:
    // Throw ZelkVisionError (imageUnreadable) for bytes or files no decoder accepts.
    static ZelkVisionImage decode(std::string_view encoded); // PNG, JPEG, BMP, TIFF, WebP...
    static ZelkVisionImage load(const std::filesystem::path& path);
    // `rgba` must hold width * height * 4 bytes, and both sides must be positive.
    static ZelkVisionImage fromRGBA(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

  private:
    ZelkVisionImage(int width, int height, std::vector<std::uint8_t> rgba);

    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
};

} // namespace zelk
