#pragma once
// Draws log lines fast: a Latin-1 line in the log's fixed-width font becomes a
// run of cached glyphs placed side by side, without the text layout (shaping,
// line breaking) a general text drawing would redo for every line on every
// repaint. Lines with other characters, or characters the font lacks, are
// drawn as ordinary text.
#include <QAnyStringView>
#include <QFont>
#include <QRawFont>
#include <array>
#include <bitset>

class QPainter;

class LogLinePainter {
public:
    void setFont(const QFont& font);

    // Draws the line with its top left corner at (x, top); glyphs right of
    // width are left out.
    void draw(QPainter& painter, qreal x, qreal top, qreal width, QAnyStringView line) const;

private:
    bool drawGlyphs(QPainter& painter, qreal x, qreal baseline, qreal width, QLatin1StringView line) const;

    QFont m_font;
    QRawFont m_raw;
    qreal m_ascent = 0;
    std::array<quint32, 256> m_glyph{};
    std::array<qreal, 256> m_advance{};
    std::bitset<256> m_hasGlyph;
};
