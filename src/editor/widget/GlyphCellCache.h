#pragma once

#include <QImage>
#include <QRawFont>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace sorvin {

// Text cells painted once and copied afterwards: one glyph on its cell's
// background. Blending a glyph's coverage is most of what painting a pane full of
// text costs, and copying a finished cell is several times cheaper, so a resize,
// whose first frame repaints every row, stays close to the cost of an empty pane.
//
// A cell is only made for a glyph whose ink stays inside it; copying it then gives
// exactly the pixels that drawing the glyph there would. Other glyphs (a wide
// italic, a glyph taller than the row) are left to be drawn as glyphs.
class GlyphCellCache {
public:
    // Everything besides the glyph and its colours that decides a cell's pixels.
    struct Look {
        QRawFont font;
        int cellHeight = 0;
        int baseline = 0;         // from the cell's top
        bool embolden = false;    // the glyph is drawn again one pixel to the right
        QImage::Format format = QImage::Format_Invalid; // of the surface painted on
        int pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };

    struct Glyph {
        quint32 index = 0; // 0: the font has no glyph for the character
        qreal advance = 0;
    };

    // Drops what was made for another look; keeps everything when it is the same.
    void setLook(const Look& look);
    const Look& look() const { return m_look; }

    // The font's glyph for a UTF-16 code unit, and its advance.
    Glyph glyphFor(char16_t c);

    // The cell `width` pixels wide (device-independent) with `glyph` drawn at `dx`
    // from its left edge and on the look's baseline, in `fg` over `bg`; nullptr
    // when the glyph's ink leaves the cell. The pointer stays valid until the next
    // call.
    const QImage* cell(quint32 glyph, int width, int dx, QRgb fg, QRgb bg);

    // Bytes of pixels held; past a limit, everything is dropped and made again.
    std::size_t bytes() const { return m_bytes; }
    static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

private:
    struct Key {
        quint32 glyph;
        std::int32_t width;
        std::int32_t dx;
        QRgb fg;
        QRgb bg;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // A null image marks a glyph whose ink leaves the cell.
    QImage paintCell(const Key& key) const;
    bool inkStaysInside(const Key& key) const;

    Look m_look;
    std::unordered_map<char16_t, Glyph> m_glyphs;
    std::unordered_map<Key, QImage, KeyHash> m_cells;
    std::size_t m_bytes = 0;
};

} // namespace sorvin
