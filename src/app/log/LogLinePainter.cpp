#include "LogLinePainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <type_traits>

void LogLinePainter::setFont(const QFont& font)
{
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    m_ascent = QFontMetricsF(font).ascent();
    m_hasGlyph.reset();
    if (!m_raw.isValid())
        return;
    for (int c = 0x20; c < 0x100; ++c) {
        if (c >= 0x7F && c < 0xA0)
            continue; // control characters: left to the text layout, as any text box shows them
        const QChar ch(c);
        quint32 glyph = 0;
        int count = 1;
        if (!m_raw.glyphIndexesForChars(&ch, 1, &glyph, &count) || count != 1 || glyph == 0)
            continue;
        QPointF advance;
        if (!m_raw.advancesForGlyphIndexes(&glyph, &advance, 1))
            continue;
        m_glyph[static_cast<std::size_t>(c)] = glyph;
        m_advance[static_cast<std::size_t>(c)] = advance.x();
        m_hasGlyph.set(static_cast<std::size_t>(c));
    }
}

void LogLinePainter::draw(QPainter& painter, qreal x, qreal top, qreal width, QAnyStringView line) const
{
    const qreal baseline = top + m_ascent;
    line.visit([&](auto view) {
        if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
            if (drawGlyphs(painter, x, baseline, width, view))
                return;
        }
        painter.setFont(m_font);
        painter.drawText(QPointF(x, baseline), view.toString());
    });
}

bool LogLinePainter::drawGlyphs(QPainter& painter, qreal x, qreal baseline, qreal width,
                                QLatin1StringView line) const
{
    for (char c : line)
        if (!m_hasGlyph.test(static_cast<unsigned char>(c)))
            return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(line.size());
    positions.reserve(line.size());
    qreal at = 0;
    for (char c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (x + at > width)
            break;
        if (code != ' ' && x + at + m_advance[code] >= 0) {
            glyphs.append(m_glyph[code]);
            positions.append(QPointF(at, 0));
        }
        at += m_advance[code];
    }
    if (glyphs.isEmpty())
        return true;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(x, baseline), run);
    return true;
}
