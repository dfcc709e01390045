#pragma once

#include <QImage>
#include <QRawFont>
#include <QRgb>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QGlyphRun;
class QPainter;
class QRect;

namespace sorvin {

// Text cells painted once and copied afterwards: one glyph on its cell's
// background. Blending a glyph's coverage is most of what painting a pane full of
// text costs, and copying finished pixels is several times cheaper, so a resize,
// whose first frame repaints every row, stays close to the cost of an empty pane.
//
// A cell is only kept for a glyph whose ink stays inside it, and only the box
// around the ink is kept: the caller has filled the cell with its background
// already. Copying the box then gives exactly the pixels that drawing the glyph
// there would. Other glyphs (a wide italic, a glyph taller than the row) are left
// to be drawn as glyphs.
//
// A cell asked for the first time is not there yet: it is noted, the caller
// draws the glyph, and makePending() paints the noted cells later, when the
// frame is out, so that a first frame never waits for cells.
class GlyphCellCache {
public:
    // Everything besides the glyph and its colours that decides a cell's pixels.
    struct Look {
        QRawFont font;
        int cellHeight = 0;
        int baseline = 0;      // from the cell's top
        bool embolden = false; // the glyph is drawn again one pixel to the right
        // Of the image painted on; Format_Invalid where cells cannot be copied.
        QImage::Format format = QImage::Format_Invalid;
        int pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };

    struct Glyph {
        quint32 index = 0; // 0: the font has no glyph for the character
        float advance = 0;
    };

    // Draws a glyph run as the look says: with `embolden`, once more one pixel to
    // the right.
    static void drawRun(QPainter& p, const QGlyphRun& run, bool embolden);

    // The image a painter paints on, where its logical pixels are whole device
    // pixels at whole device pixels: only there can cells be copied.
    struct Canvas {
        QImage* image = nullptr; // null: no such image
        QPoint origin;           // the logical origin, in device pixels
        int ratio = 1;
        // The device pixels that ink may be written to directly, past the painter:
        // the part of `clip` that the painter may paint in, when that is a single
        // rectangle; empty otherwise.
        QRect writable;
        uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
    };
    static Canvas canvasOf(QPainter& p, const QRect& clip);

    // Drops what was made for another look; keeps everything when it is the same.
    void setLook(const Look& look);

    // The font's glyph for a UTF-16 code unit, and its advance.
    Glyph glyphFor(char16_t c);

    // The pixels to copy onto a cell filled with its background.
    struct Ink {
        const QImage* image = nullptr; // null: nothing to copy, the glyph leaves no ink
        QPoint offset;                 // of the image from the cell's top left
        bool opaque = true;            // its every pixel, so it may be written over the pane
        // The image's pixels, at hand without a look into the image.
        const uchar* bits = nullptr;
        qsizetype bytesPerLine = 0;
        QSize size; // in device pixels
    };
    // Writes `ink` at the logical point `at` straight into the canvas' pixels, as
    // drawing it would, and says so; false when it is not opaque or does not lie
    // wholly in the writable rectangle, and the caller draws it.
    static bool copyInto(const Canvas& canvas, QPoint at, const Ink& ink);

    // The ink of the cell `width` pixels wide (device-independent) with `glyph`
    // drawn at `dx` from its left edge and on the look's baseline, in `fg` over
    // `bg`; nothing when it is not made yet or the glyph's ink leaves the cell,
    // and then the caller draws the glyph. The image stays valid until setLook()
    // or makePending().
    std::optional<Ink> cell(quint32 glyph, int width, int dx, QRgb fg, QRgb bg);

    // A character in a cell `cellWidth` pixels wide: its glyph, centred, and the
    // cell's ink when it is made. The characters met before are found with a
    // single look-up: a frame asks for thousands.
    struct Placed {
        quint32 glyph = 0; // 0: the font has no glyph for the character
        int dx = 0;        // of the glyph from the cell's left edge
        std::optional<Ink> ink;
    };
    Placed place(char16_t c, int cellWidth, QRgb fg, QRgb bg);

    bool hasPending() const { return !m_pending.empty(); }
    // Paints up to `count` of the cells asked for and not made yet.
    void makePending(std::size_t count);

    // Bytes of pixels held; past a limit, everything is dropped and made again.
    std::size_t bytes() const { return m_bytes; }
    static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

private:
    enum class State : std::uint8_t { Pending, Ready, InkOutside };
    struct Cell {
        quint32 glyph;
        std::int32_t width;
        std::int32_t dx;
        QRgb fg;
        QRgb bg;
        State state;
        QImage image;
        Ink ink; // of `image`, kept at hand: a frame asks for thousands
    };
    // A character placed before, and where that led.
    struct Recent {
        char16_t c = 0;
        bool used = false;
        std::int32_t width = 0;
        QRgb fg = 0;
        QRgb bg = 0;
        quint32 glyph = 0;
        std::int32_t dx = 0;
        const Cell* cell = nullptr; // null: no cell can be made for it
    };
    static constexpr std::size_t kRecentSlots = 4096;
    struct GlyphPage {
        std::array<Glyph, 256> glyphs;
        std::array<bool, 256> known{};
    };

    void dropCells();
    // The cell with these keys, noted as pending when new; null where cells cannot
    // be made.
    Cell* findOrNote(quint32 glyph, int width, int dx, QRgb fg, QRgb bg);
    // Paints the cell and sets its state, image and ink.
    void paintCell(Cell& cell) const;

    Look m_look;
    std::array<std::unique_ptr<GlyphPage>, 256> m_glyphPages;
    // Cells in a deque, so that noting a new one keeps the others where they are;
    // per glyph index, its cells there.
    std::deque<Cell> m_cells;
    std::vector<std::vector<Cell*>> m_cellsOfGlyph;
    std::vector<Cell*> m_pending;
    std::vector<Recent> m_recent = std::vector<Recent>(kRecentSlots);
    std::size_t m_bytes = 0;
};

} // namespace sorvin
