#include "ui/IconAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/Texture.h"

namespace ringfall::ui {

namespace {

using engine::Color;

// The atlas's grid of cells.
constexpr int COLUMNS = 4;
constexpr int ROWS = (ICON_COUNT + COLUMNS - 1) / COLUMNS;
// An icon's shapes are laid out on -1..1 each way, inside a margin that keeps the smaller mip levels from
// taking in a neighbour's edge.
constexpr float CELL_MARGIN = 5;
constexpr float UNITS_PER_PIXEL = 2.0f / (ICON_CELL - 2 * CELL_MARGIN);

struct P {
    float x = 0, y = 0;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, float s) {
    return {a.x * s, a.y * s};
}
float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float Length(P a) {
    return std::sqrt(Dot(a, a));
}

// Signed distances: negative inside.
float Circle(P p, P c, float r) {
    return Length(p - c) - r;
}
float Box(P p, P c, P half, float radius) {
    const P q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Capsule(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}
float Polygon(P p, std::span<const P> v) {
    float d = Dot(p - v[0], p - v[0]);
    float sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}
template <std::size_t N> float Polygon(P p, const P (&v)[N]) {
    return Polygon(p, std::span<const P>(v, N));
}
float Union(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    return std::max(a, -b);
}
// A band `width` thick along the circle of radius r about c, only where it opens towards +x within
// `halfAngle` radians.
float ArcRight(P p, P c, float r, float width, float halfAngle) {
    const P q = p - c;
    const float band = std::abs(Length(q) - r) - width;
    const float wedge = std::abs(q.y) * std::cos(halfAngle) - q.x * std::sin(halfAngle);
    return std::max(band, wedge);
}
float Star(P p, float outer, float inner) {
    std::array<P, 10> v;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float a = 1.5707963f + static_cast<float>(i) * 3.14159265f / 5;
        const float r = i % 2 == 0 ? outer : inner;
        v[i] = {r * std::cos(a), r * std::sin(a)};
    }
    return Polygon(p, v);
}

float Speaker(P p) {
    return Union(Box(p, {-0.58f, 0}, {0.16f, 0.22f}, 0.05f),
                 Polygon(p, {{-0.5f, 0.22f}, {-0.08f, 0.6f}, {-0.08f, -0.6f}, {-0.5f, -0.22f}}) - 0.03f);
}

// One icon's cell being painted: layers blended over one another, each a shape in a colour.
class Cell {
public:
    // Paints the cell's rows [rowBegin, rowEnd) only: each pixel takes every layer in order whichever rows
    // are painted together, so a cell painted a band at a time comes out as one painted whole.
    Cell(engine::Texture& atlas, int column, int row, Color base, int rowBegin = 0, int rowEnd = ICON_CELL)
        : atlas(atlas), x0(column * ICON_CELL), y0(row * ICON_CELL), rowBegin(rowBegin), rowEnd(rowEnd) {
        // Transparent pixels keep the colour of the icon's edge, so that filtering adds no dark fringe.
        for (int y = rowBegin; y < rowEnd; ++y) {
            for (int x = 0; x < ICON_CELL; ++x) {
                atlas.SetPixel(x0 + x, y0 + y, {base.r, base.g, base.b, 0});
            }
        }
    }

    // Every shape here is a distance (it changes by at most the distance moved), so the distance at a
    // block's centre tells whether the whole block lies outside the shape's edge (nothing to paint) or inside
    // it (full coverage, no need to ask each pixel); only the blocks the edge crosses are asked pixel by
    // pixel. The margin keeps rounding from ever deciding a pixel the full painting would paint otherwise.
    template <typename Shape> void Fill(Shape shape, Color color) {
        constexpr float REACH = (BLOCK * 0.7072f + 2.0f) * UNITS_PER_PIXEL;
        for (int by = rowBegin; by < rowEnd; by += BLOCK) {
            for (int bx = 0; bx < ICON_CELL; bx += BLOCK) {
                const float centre = shape(At(static_cast<float>(bx) + BLOCK * 0.5f - 0.5f,
                                              static_cast<float>(by) + BLOCK * 0.5f - 0.5f));
                if (centre >= REACH) {
                    continue;
                }
                const bool inside = centre <= -REACH;
                for (int y = by; y < by + BLOCK; ++y) {
                    for (int x = bx; x < bx + BLOCK; ++x) {
                        const float coverage =
                            inside
                                ? color.a
                                : std::clamp(0.5f - shape(At(static_cast<float>(x), static_cast<float>(y))) /
                                                        UNITS_PER_PIXEL,
                                             0.0f, 1.0f) *
                                      color.a;
                        Blend(x, y, coverage, color);
                    }
                }
            }
        }
    }

private:
    static constexpr int BLOCK = 8;
    static_assert(ICON_CELL % BLOCK == 0);

    // The centre of the cell's pixel (x, y) in the shapes' units.
    static P At(float x, float y) {
        return {(x + 0.5f - ICON_CELL * 0.5f) * UNITS_PER_PIXEL,
                (y + 0.5f - ICON_CELL * 0.5f) * UNITS_PER_PIXEL};
    }

    void Blend(int x, int y, float coverage, Color color) {
        if (coverage <= 0) {
            return;
        }
        const Color under = atlas.GetPixel(x0 + x, y0 + y);
        const float a = coverage + under.a * (1 - coverage);
        const auto mix = [&](float top, float bottom) {
            return (top * coverage + bottom * under.a * (1 - coverage)) / a;
        };
        atlas.SetPixel(x0 + x, y0 + y,
                       {mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), a});
    }

    engine::Texture& atlas;
    int x0, y0;
    int rowBegin, rowEnd;
};

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GOLD_DARK{0.8f, 0.5f, 0.04f, 1};
constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1};
constexpr Color GOLD_LIGHT{1.0f, 0.93f, 0.62f, 1};

void Paint(Icon icon, Cell& c) {
    switch (icon) {
    case Icon::Coin:
        c.Fill([](P p) { return Circle(p, {0, 0}, 0.95f); }, GOLD_DARK);
        c.Fill([](P p) { return Circle(p, {0, 0}, 0.78f); }, GOLD);
        c.Fill([](P p) { return std::abs(Circle(p, {0, 0}, 0.56f)) - 0.06f; }, {0.9f, 0.62f, 0.1f, 1});
        c.Fill([](P p) { return Box(p, {0, 0}, {0.11f, 0.36f}, 0.1f); }, {0.9f, 0.62f, 0.1f, 1});
        c.Fill([](P p) { return Circle(p, {-0.36f, 0.38f}, 0.14f); }, GOLD_LIGHT);
        break;
    case Icon::Star:
        c.Fill([](P p) { return Star(p, 0.98f, 0.44f) - 0.04f; }, GOLD_DARK);
        c.Fill([](P p) { return Star(p, 0.82f, 0.37f); }, GOLD);
        c.Fill([](P p) { return Cut(Star(p, 0.82f, 0.37f), -(p.x + 0.02f)) + 0.0f; }, {1, 0.88f, 0.4f, 1});
        break;
    case Icon::Gift:
        c.Fill([](P p) { return Box(p, {0, -0.34f}, {0.72f, 0.54f}, 0.08f); }, {0.86f, 0.18f, 0.3f, 1});
        c.Fill([](P p) { return Box(p, {0, 0.3f}, {0.84f, 0.17f}, 0.06f); }, {0.96f, 0.32f, 0.42f, 1});
        c.Fill([](P p) { return Box(p, {0, -0.2f}, {0.15f, 0.72f}, 0.02f); }, GOLD);
        c.Fill([](P p) { return Box(p, {0, 0.3f}, {0.84f, 0.07f}, 0.02f); }, GOLD);
        c.Fill(
            [](P p) {
                return Union(std::abs(Circle(p, {-0.27f, 0.66f}, 0.2f)) - 0.07f,
                             std::abs(Circle(p, {0.27f, 0.66f}, 0.2f)) - 0.07f);
            },
            GOLD);
        break;
    case Icon::Gear:
        c.Fill(
            [](P p) {
                const float sector = 2 * 3.14159265f / 8;
                const float a = std::atan2(p.y, p.x);
                const float local = std::remainder(a, sector);
                const float r = Length(p);
                const P q{r * std::cos(local), r * std::sin(local)};
                const float teeth = Box(q, {0.8f, 0}, {0.18f, 0.15f}, 0.05f);
                return Cut(Union(Circle(p, {0, 0}, 0.66f), teeth), Circle(p, {0, 0}, 0.27f));
            },
            WHITE);
        break;
    case Icon::SoundOn:
        c.Fill(
            [](P p) {
                return Union(Speaker(p), Union(ArcRight(p, {-0.1f, 0}, 0.42f, 0.07f, 0.85f),
                                               ArcRight(p, {-0.1f, 0}, 0.74f, 0.07f, 0.85f)));
            },
            WHITE);
        break;
    case Icon::SoundOff:
        c.Fill(
            [](P p) {
                const float cross = Union(Capsule(p, {0.3f, -0.24f}, {0.78f, 0.24f}, 0.08f),
                                          Capsule(p, {0.3f, 0.24f}, {0.78f, -0.24f}, 0.08f));
                return Union(Speaker(p), cross);
            },
            WHITE);
        break;
    case Icon::Music:
        c.Fill(
            [](P p) {
                const float heads =
                    Union(Circle(p, {-0.44f, -0.56f}, 0.22f), Circle(p, {0.46f, -0.42f}, 0.22f));
                const float stems = Union(Capsule(p, {-0.28f, -0.52f}, {-0.28f, 0.56f}, 0.06f),
                                          Capsule(p, {0.62f, -0.38f}, {0.62f, 0.72f}, 0.06f));
                const float beam =
                    Polygon(p, {{-0.34f, 0.44f}, {0.68f, 0.6f}, {0.68f, 0.86f}, {-0.34f, 0.7f}});
                return Union(heads, Union(stems, beam));
            },
            WHITE);
        break;
    case Icon::Vibration:
        c.Fill(
            [](P p) {
                float d = std::abs(Box(p, {0, 0}, {0.3f, 0.62f}, 0.12f)) - 0.07f;
                d = Union(d, Capsule(p, {-0.12f, -0.42f}, {0.12f, -0.42f}, 0.05f));
                // Zigzags either side, as the phone shakes.
                const P wave[] = {
                    {0.56f, 0.42f}, {0.78f, 0.21f}, {0.56f, 0}, {0.78f, -0.21f}, {0.56f, -0.42f}};
                const P mirrored{std::abs(p.x), p.y};
                for (int i = 0; i + 1 < 5; ++i) {
                    d = Union(d, Capsule(mirrored, wave[i], wave[i + 1], 0.055f));
                }
                return d;
            },
            WHITE);
        break;
    case Icon::Shop:
        c.Fill(
            [](P p) {
                const float bag =
                    Polygon(p, {{-0.66f, -0.78f}, {0.66f, -0.78f}, {0.56f, 0.3f}, {-0.56f, 0.3f}}) - 0.06f;
                const float handle = std::max(std::abs(Circle(p, {0, 0.34f}, 0.3f)) - 0.07f, 0.3f - p.y);
                const float holes = Union(Circle(p, {-0.3f, 0.08f}, 0.07f), Circle(p, {0.3f, 0.08f}, 0.07f));
                return Cut(Union(bag, handle), holes);
            },
            WHITE);
        break;
    case Icon::Close:
        c.Fill(
            [](P p) {
                return Union(Capsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f),
                             Capsule(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f));
            },
            WHITE);
        break;
    case Icon::Play:
        c.Fill([](P p) { return Polygon(p, {{-0.42f, -0.68f}, {0.72f, 0}, {-0.42f, 0.68f}}) - 0.1f; }, WHITE);
        break;
    }
}

Color BaseOf(Icon icon) {
    switch (icon) {
    case Icon::Coin:
    case Icon::Star:
        return GOLD_DARK;
    case Icon::Gift:
        return {0.86f, 0.18f, 0.3f, 1};
    default:
        return WHITE;
    }
}

// The atlas while it is painted, a band of an icon's rows at a time, and once it is done.
constexpr int BANDS = 2;
constexpr std::size_t PARTS = ALL_ICONS.size() * BANDS;

struct Painting {
    Painting() : atlas(COLUMNS * ICON_CELL, ROWS * ICON_CELL, engine::TextureFormat::RGBA32, true) {
        atlas.wrapMode = engine::TextureWrapMode::Clamp;
        atlas.filterMode = engine::FilterMode::Bilinear;
    }
    engine::Texture atlas;
    std::size_t painted = 0;
    bool done = false;
};

// Made on first use and kept for the life of the process: it is only pixels, the same for every engine.
Painting& ThePainting() {
    static Painting painting;
    return painting;
}

} // namespace

bool PaintIconAtlasPart() {
    Painting& p = ThePainting();
    if (p.painted < PARTS) {
        const Icon icon = ALL_ICONS[p.painted / BANDS];
        const int band = static_cast<int>(p.painted % BANDS);
        ++p.painted;
        const int i = static_cast<int>(icon);
        Cell cell(p.atlas, i % COLUMNS, ROWS - 1 - i / COLUMNS, BaseOf(icon), band * ICON_CELL / BANDS,
                  (band + 1) * ICON_CELL / BANDS);
        Paint(icon, cell);
    }
    return p.painted < PARTS;
}

const engine::Texture& IconAtlas() {
    Painting& p = ThePainting();
    if (!p.done) {
        while (PaintIconAtlasPart()) {
        }
        p.atlas.Apply();
        p.done = true;
    }
    return p.atlas;
}

engine::Rect IconUv(Icon icon) {
    const int i = static_cast<int>(icon);
    const int column = i % COLUMNS, row = ROWS - 1 - i / COLUMNS; // the first icons in the top row
    return {static_cast<float>(column) / COLUMNS, static_cast<float>(row) / ROWS, 1.0f / COLUMNS,
            1.0f / ROWS};
}

} // namespace ringfall::ui
