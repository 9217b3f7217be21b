// The icon set drawn at start: every icon has its own drawing inside its own cell, clear of the cell's edge
// (so filtered and smaller sizes take in nothing of a neighbour), coloured or white as it is meant to be.
#include "ui/IconAtlas.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace {

using ringfall::ui::ALL_ICONS;
using ringfall::ui::Icon;
using ringfall::ui::IconAtlas;
using ringfall::ui::IconUv;

struct Cell {
    int x0, y0, size;
};
Cell CellOf(Icon icon) {
    const engine::Texture& atlas = IconAtlas();
    const engine::Rect uv = IconUv(icon);
    return {static_cast<int>(uv.x * atlas.Width() + 0.5f), static_cast<int>(uv.y * atlas.Height() + 0.5f),
            static_cast<int>(uv.width * atlas.Width() + 0.5f)};
}

TEST(IconAtlasTest, EachIconIsItsOwnDrawingInsideItsCell) {
    const engine::Texture& atlas = IconAtlas();
    std::set<std::pair<int, int>> corners;
    std::vector<std::vector<bool>> shapes;
    for (Icon icon : ALL_ICONS) {
        const Cell c = CellOf(icon);
        EXPECT_EQ(c.size, ringfall::ui::ICON_CELL);
        EXPECT_TRUE(corners.insert({c.x0, c.y0}).second) << static_cast<int>(icon) << " shares a cell";
        int covered = 0;
        std::vector<bool> shape;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const float a = atlas.GetPixel(c.x0 + x, c.y0 + y).a;
                const bool edge = x < 2 || y < 2 || x >= c.size - 2 || y >= c.size - 2;
                if (edge) {
                    EXPECT_EQ(a, 0) << "icon " << static_cast<int>(icon) << " reaches its cell's edge";
                }
                covered += a > 0.5f ? 1 : 0;
                shape.push_back(a > 0.5f);
            }
        }
        EXPECT_GT(covered, c.size * c.size / 10) << "icon " << static_cast<int>(icon) << " is nearly empty";
        for (const auto& other : shapes) {
            EXPECT_NE(other, shape) << "icon " << static_cast<int>(icon) << " repeats another";
        }
        shapes.push_back(std::move(shape));
    }
}

TEST(IconAtlasTest, TheCoinIsGoldAndTheButtonIconsAreWhiteForTinting) {
    const engine::Texture& atlas = IconAtlas();
    // Right of the cell's centre by `dx` pixels.
    auto at = [&](Icon icon, int dx) {
        const Cell c = CellOf(icon);
        return atlas.GetPixel(c.x0 + c.size / 2 + dx, c.y0 + c.size / 2);
    };
    const engine::Color coin = at(Icon::Coin, 20);
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_LT(coin.b, 0.4f);
    for (auto [icon, dx] : {std::pair{Icon::Close, 0}, {Icon::Gear, 27}, {Icon::Play, 0}}) {
        const engine::Color c = at(icon, dx);
        EXPECT_GT(c.a, 0.9f) << static_cast<int>(icon);
        EXPECT_EQ(c.r + c.g + c.b, 3.0f) << static_cast<int>(icon);
    }
}

} // namespace

// The painter paints a cell in bands of rows (a start spread over short steps) and skips the blocks that a
// shape's distance shows to lie wholly outside or inside it; the pixels must be the ones painting every pixel
// of every cell at once gives. This is the checksum of that full painting: a
// change to an icon's drawing changes it on purpose, a change to the painter must not.
TEST(IconAtlasTest, PaintingInBandsAndSkippingEmptyAndFullBlocksPaintsTheSamePixels) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : IconAtlas().Data()) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 14446356617593456433ull);
}
