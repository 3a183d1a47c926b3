#pragma once
// Draws log lines fast: a Latin-1 line in the log's fixed-width font becomes a
// run of cached glyphs placed side by side, without the text layout (shaping,
// line breaking) a general text drawing would redo for every line on every
// repaint. Lines with other characters, or characters the font lacks, are
// drawn as ordinary text.
//
// Where the caller tells that the line's row holds nothing but one colour, the
// glyphs are not blended one by one either: each glyph is drawn once, alone on
// that colour, at its place within a device pixel, and what it changed is kept
// and copied from then on: straight into the image painted on where nothing
// but the region given to the paint clips it, otherwise as one picture of the
// line on the row's colour. A line whose glyphs would touch one another or
// leave the row, or a painter that does not map whole logical pixels to whole
// device pixels, is drawn the ordinary way.
#include <QAnyStringView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <QVarLengthArray>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class LogLinePainter {
public:
    // The row a line is drawn in and the one colour it is filled with.
    struct Row {
        QRect box;
        QColor colour;
    };

    void setFont(const QFont& font);

    // Draws the line with its top left corner at (x, top); glyphs right of
    // width are left out. `row`, if given, is filled with its colour alone.
    void draw(QPainter& painter, qreal x, qreal top, qreal width, QAnyStringView line,
              const Row* row = nullptr) const;

private:
    // A glyph drawn alone on one colour: the pixels it changed, placed relative
    // to the device pixel its origin falls into.
    struct Ink {
        QPoint offset;
        QImage pixels;     // null when the glyph changed nothing
        bool kept = false; // false when the glyph reached the edge of its trial picture
        // Read from `pixels` once, for the copy of every line.
        const uchar* bits = nullptr;
        qsizetype stride = 0;
        int width = 0;
        int height = 0;
    };
    // What the pixels of a drawn glyph depend on besides the glyph.
    struct InkStyle {
        int scale = 1;
        QRgb pen = 0;
        QRgb background = 0;
        QImage::Format format = QImage::Format_Invalid;
        int hints = 0;
        friend bool operator==(const InkStyle&, const InkStyle&) = default;
    };
    // A glyph whose origin falls elsewhere than on the corner of a device pixel.
    struct PlacedGlyph {
        quint32 glyph = 0;
        qreal fractionX = 0;
        qreal fractionY = 0;
        friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
    };
    struct PlacedGlyphHash {
        size_t operator()(const PlacedGlyph& key) const;
    };
    struct StyleInks {
        InkStyle style;
        std::array<std::optional<Ink>, 256> whole; // by character, origin on a pixel's corner
        std::unordered_map<PlacedGlyph, Ink, PlacedGlyphHash> placed;
    };

    // A line's characters drawn and where, left of its width; most lines are short.
    using Codes = QVarLengthArray<uchar, 256>;
    using Positions = QVarLengthArray<QPointF, 256>;

    bool drawGlyphs(QPainter& painter, qreal x, qreal baseline, qreal width, QLatin1StringView line,
                    const Row* row) const;
    // The line's glyphs copied where that gives what blending them gives; false
    // (nothing drawn) where it might not.
    bool copyGlyphs(QPainter& painter, QPointF origin, const Codes& codes, const Positions& positions,
                    const Row& row) const;
    // Copies the glyph's pixels to `to`, in rows `stride` bytes apart.
    static void copyInk(const Ink& ink, uchar* to, qsizetype stride);
    StyleInks& inksFor(const InkStyle& style) const;
    Ink drawAlone(const InkStyle& style, quint32 glyph, const QTransform& device, QPoint pixel,
                  QPointF position) const;

    QFont m_font;
    QRawFont m_raw;
    qreal m_ascent = 0;
    qreal m_height = 0;
    qreal m_widestAdvance = 0;
    std::array<quint32, 256> m_glyph{};
    std::array<qreal, 256> m_advance{};
    std::bitset<256> m_hasGlyph;
    // Kept apart, so that what a line uses stays where it is while the line is drawn.
    mutable std::vector<std::unique_ptr<StyleInks>> m_inks;
};
