#include "LogLinePainter.h"

#include "graphics/WholePixels.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QVarLengthArray>
#include <QtMath>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Glyphs in a few colours, and at a few places within a pixel; beyond this
// many something else changes, and all are forgotten.
constexpr std::size_t InksKept = 2048;
constexpr std::size_t StylesKept = 8;

// The box of the pixels that differ from `background`; empty when none does.
QRect changedPixels(const QImage& image, QRgb background)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Copies rows of `width` 32-bit pixels; a width known here makes each row a
// move or two instead of a call.
template <int Width>
void copyRows(uchar* to, qsizetype toStride, const uchar* from, qsizetype fromStride, int height)
{
    for (int y = 0; y < height; ++y, from += fromStride, to += toStride)
        std::memcpy(to, from, Width * 4);
}

using RowCopy = void (*)(uchar*, qsizetype, const uchar*, qsizetype, int);

template <int... Widths>
constexpr std::array<RowCopy, sizeof...(Widths)> rowCopies(std::integer_sequence<int, Widths...>)
{
    return {&copyRows<Widths + 1>...};
}

// Glyphs of a log's font are rarely wider than this many pixels.
constexpr auto RowCopies = rowCopies(std::make_integer_sequence<int, 24>());

// Whether the pixels of `area` (device pixels) can be written straight into
// `image`, the one the painter paints on, as the painter would put them there:
// nothing but the region given to the paint clips it (and that holds `area`),
// and the image has no other user. That the painter draws opaquely, on an
// image, is for the caller to know.
bool writableDirectly(const QPainter& painter, const QImage& image, const QRect& area)
{
    if (painter.hasClipping() || !image.isDetached())
        return false;
    const QRegion clip = painter.paintEngine()->systemClip();
    if (clip.isEmpty())
        return image.rect().contains(area);
    return clip.rectCount() == 1 && (clip.boundingRect() & image.rect()).contains(area);
}

} // namespace

size_t LogLinePainter::PlacedGlyphHash::operator()(const PlacedGlyph& key) const
{
    // The fractions are never negative zero (a difference from the floor), so
    // equal keys have equal bits.
    const auto x = std::bit_cast<std::uint64_t>(key.fractionX);
    const auto y = std::bit_cast<std::uint64_t>(key.fractionY);
    const std::uint64_t mixed = (x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ key.glyph;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
}

void LogLinePainter::setFont(const QFont& font)
{
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_height = metrics.height();
    m_widestAdvance = 0;
    m_hasGlyph.reset();
    m_inks.clear();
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
        m_widestAdvance = std::max(m_widestAdvance, advance.x());
        m_hasGlyph.set(static_cast<std::size_t>(c));
    }
}

void LogLinePainter::draw(QPainter& painter, qreal x, qreal top, qreal width, QAnyStringView line,
                          const Row* row) const
{
    const qreal baseline = top + m_ascent;
    line.visit([&](auto view) {
        if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
            if (drawGlyphs(painter, x, baseline, width, view, row))
                return;
        }
        painter.setFont(m_font);
        painter.drawText(QPointF(x, baseline), view.toString());
    });
}

bool LogLinePainter::drawGlyphs(QPainter& painter, qreal x, qreal baseline, qreal width,
                                QLatin1StringView line, const Row* row) const
{
    for (char c : line)
        if (!m_hasGlyph.test(static_cast<unsigned char>(c)))
            return false;
    // The characters drawn and where: blanks and what lies outside the width are left out.
    Codes codes;
    Positions positions;
    qreal at = 0;
    for (char c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (x + at > width)
            break;
        if (code != ' ' && x + at + m_advance[code] >= 0) {
            codes.append(code);
            positions.append(QPointF(at, 0));
        }
        at += m_advance[code];
    }
    if (codes.isEmpty())
        return true;
    if (row && copyGlyphs(painter, QPointF(x, baseline), codes, positions, *row))
        return true;
    QList<quint32> glyphs;
    glyphs.reserve(codes.size());
    for (uchar code : codes)
        glyphs.append(m_glyph[code]);
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
    painter.drawGlyphRun(QPointF(x, baseline), run);
    return true;
}

bool LogLinePainter::copyGlyphs(QPainter& painter, QPointF origin, const Codes& codes,
                                const Positions& positions, const Row& row) const
{
    // The line's picture is placed at a logical position converted from device
    // pixels and back, which is exact for a scale that is a power of two.
    const int scale = graphics::wholePixelScale(painter);
    if (scale == 0 || scale == 3)
        return false;
    QPaintDevice* paintDevice = painter.paintEngine()->paintDevice();
    if (!paintDevice || paintDevice->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(paintDevice);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QPen pen = painter.pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255 ||
        !row.colour.isValid() || row.colour.alpha() != 255)
        return false;
    const QTransform device = painter.deviceTransform();
    const QRect rowPixels = device.mapRect(QRectF(row.box)).toAlignedRect();
    // A whole-number scale and a move: what QTransform::map() computes for it.
    const qreal dx = device.dx();
    const qreal dy = device.dy();
    StyleInks& inks = inksFor(InkStyle{scale, pen.color().rgba(), row.colour.rgba(), format,
                                       static_cast<int>(painter.renderHints())});

    struct Placed {
        QPoint at;
        const Ink* ink; // kept in `inks`, which stays put while the line is drawn
    };
    QVarLengthArray<Placed, 128> placed;
    int inkedLeft = std::numeric_limits<int>::max();
    int inkedTop = std::numeric_limits<int>::max();
    int inkedBottom = std::numeric_limits<int>::min();
    int inkedRight = std::numeric_limits<int>::min(); // one past the last column
    const int rowLeft = rowPixels.left();
    const int rowTop = rowPixels.top();
    const int rowRight = rowPixels.left() + rowPixels.width();
    const int rowBottom = rowPixels.top() + rowPixels.height();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uchar code = codes.at(i);
        const quint32 glyph = m_glyph[code];
        // Placed exactly as the glyph run would place the glyph.
        const QPointF position = origin + positions.at(i);
        const qreal deviceX = scale * position.x() + dx;
        const qreal deviceY = scale * position.y() + dy;
        const QPoint pixel(qFloor(deviceX), qFloor(deviceY));
        const qreal fractionX = deviceX - pixel.x();
        const qreal fractionY = deviceY - pixel.y();
        const Ink* ink = nullptr;
        if (fractionX == 0 && fractionY == 0) {
            std::optional<Ink>& known = inks.whole[code];
            if (!known)
                known = drawAlone(inks.style, glyph, device, pixel, position);
            ink = &*known;
        } else {
            const PlacedGlyph key{glyph, fractionX, fractionY};
            auto found = inks.placed.find(key);
            if (found == inks.placed.end())
                found = inks.placed.emplace(key, drawAlone(inks.style, glyph, device, pixel, position)).first;
            ink = &found->second;
        }
        if (!ink->kept)
            return false;
        if (!ink->bits)
            continue;
        const int left = pixel.x() + ink->offset.x();
        const int top = pixel.y() + ink->offset.y();
        const int right = left + ink->width;
        const int bottom = top + ink->height;
        // Each glyph on the row's colour alone, as if drawn one by one.
        if (left < rowLeft || top < rowTop || right > rowRight || bottom > rowBottom || left < inkedRight)
            return false;
        inkedLeft = std::min(inkedLeft, left);
        inkedTop = std::min(inkedTop, top);
        inkedBottom = std::max(inkedBottom, bottom);
        inkedRight = right;
        placed.append({QPoint(left, top), ink});
    }
    if (placed.isEmpty())
        return true;

    // Where the row's pixels can be written directly, only the glyphs' own
    // pixels are: between them the row holds its colour already.
    const QRect inked(QPoint(inkedLeft, inkedTop), QPoint(inkedRight - 1, inkedBottom - 1));
    if (writableDirectly(painter, *target, inked)) {
        uchar* const bits = target->bits();
        const qsizetype stride = target->bytesPerLine();
        for (const Placed& glyph : placed) {
            const Ink& ink = *glyph.ink;
            copyInk(ink, bits + glyph.at.y() * stride + static_cast<qsizetype>(glyph.at.x()) * 4, stride);
        }
        return true;
    }

    QImage picture(inkedRight - inkedLeft, inkedBottom - inkedTop, format);
    picture.fill(row.colour);
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    for (const Placed& glyph : placed) {
        const Ink& ink = *glyph.ink;
        copyInk(ink,
                bits + (glyph.at.y() - inkedTop) * stride +
                    static_cast<qsizetype>(glyph.at.x() - inkedLeft) * 4,
                stride);
    }
    picture.setDevicePixelRatio(scale);
    painter.drawImage(QPointF((inkedLeft - dx) / scale, (inkedTop - dy) / scale), picture);
    return true;
}

void LogLinePainter::copyInk(const Ink& ink, uchar* to, qsizetype stride)
{
    if (ink.width >= 1 && ink.width <= static_cast<int>(RowCopies.size())) {
        RowCopies[static_cast<std::size_t>(ink.width - 1)](to, stride, ink.bits, ink.stride, ink.height);
        return;
    }
    const uchar* from = ink.bits;
    for (int y = 0; y < ink.height; ++y, from += ink.stride, to += stride)
        std::memcpy(to, from, static_cast<std::size_t>(ink.width) * 4);
}

LogLinePainter::StyleInks& LogLinePainter::inksFor(const InkStyle& style) const
{
    for (const auto& inks : m_inks)
        if (inks->style == style) {
            if (inks->placed.size() >= InksKept)
                inks->placed.clear();
            return *inks;
        }
    if (m_inks.size() >= StylesKept)
        m_inks.clear();
    m_inks.push_back(std::make_unique<StyleInks>());
    m_inks.back()->style = style;
    return *m_inks.back();
}

LogLinePainter::Ink LogLinePainter::drawAlone(const InkStyle& key, quint32 glyph, const QTransform& device,
                                              QPoint pixel, QPointF position) const
{
    // The glyph alone on the row's colour, with room all round; its origin
    // falls at the same place within a device pixel as on the row.
    const int room = qCeil(m_height * key.scale) + 2;
    const QPoint originPixel(room, room + qCeil(m_ascent * key.scale));
    const QSize size(qCeil(m_widestAdvance * key.scale) + 2 * room, qCeil(m_height * key.scale) + 2 * room);
    QImage trial(size, key.format);
    trial.fill(QColor::fromRgba(key.background));
    {
        QPainter painter(&trial);
        painter.setRenderHints(QPainter::RenderHints(key.hints));
        painter.setPen(QColor::fromRgba(key.pen));
        // Moved by whole device pixels only: the same transform as on the row.
        painter.setTransform(QTransform(device.m11(), 0, 0, device.m22(),
                                        device.dx() - pixel.x() + originPixel.x(),
                                        device.dy() - pixel.y() + originPixel.y()));
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(position, run);
    }
    Ink ink;
    const QRect changed = changedPixels(trial, reinterpret_cast<const QRgb*>(trial.constScanLine(0))[0]);
    // A glyph reaching the edge may have reached beyond it: not kept.
    ink.kept = changed.isNull() || QRect(QPoint(1, 1), size - QSize(2, 2)).contains(changed);
    if (ink.kept && !changed.isNull()) {
        ink.offset = changed.topLeft() - originPixel;
        ink.pixels = trial.copy(changed);
        ink.bits = ink.pixels.constBits();
        ink.stride = ink.pixels.bytesPerLine();
        ink.width = ink.pixels.width();
        ink.height = ink.pixels.height();
    }
    return ink;
}
