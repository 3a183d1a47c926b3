#pragma once
// The trend chart's kept picture. A reading that arrives while the span moves
// on within its last pixel column changes only that column, the first one
// (which the oldest reading leaves) and the legend: only those areas are drawn
// again, and they are drawn exactly as a whole new picture would have them.
// Anything else (the span reaching the next column, other scales, another
// size, font or scene) draws the whole picture. What only the scales decide
// (grid, frame, switch points, axis labels) is kept as a picture of its own, so
// that the areas a reading changes take it from there.
#include "SlidingStatistics.h"
#include "TrendPainter.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRegion>

namespace graphics {

class TrendCanvas {
public:
    // How the picture is made: its size in logical pixels, the screen's pixel
    // ratio, the font and the logical dots per inch the texts are measured in.
    struct Surface {
        QSize size;
        qreal pixelRatio = 1;
        QFont font;
        int dpiX = 96;
        int dpiY = 96;

        bool operator==(const Surface&) const = default;
    };

    // Takes the chart's next state and returns the area, in logical pixels,
    // whose picture it changes; paint() draws it. The ring must stay alive
    // and unchanged until then.
    QRegion prepare(const Surface& surface, const TrendRing& ring, const TrendScene& scene);
    // Whether the last prepare() was for this surface.
    bool isPreparedFor(const Surface& surface) const { return m_prepared && surface == m_surface; }
    // Whether it was for this surface, the ring as it is now and this scene
    // (the pointer aside): another prepare() would change nothing.
    bool isPreparedFor(const Surface& surface, const TrendRing& ring, const TrendScene& scene) const;
    // The next prepare() draws the whole picture.
    void invalidate() { m_prepared = false; }

    // Draws what the last prepare() found changed.
    void paint();
    const QImage& picture() const { return m_picture; }
    // Where the parts of the prepared picture lie.
    const TrendFrame& frame() const { return m_frame; }

private:
    // What the ring held when the picture was prepared.
    struct RingState {
        const TrendRing* ring = nullptr;
        qint64 end = -1; // number of the entry after the newest
        quint64 resets = 0;
        bool operator==(const RingState&) const = default;
    };

    static RingState stateOf(const TrendRing& ring)
    {
        return {&ring, ring.firstNumber() + ring.size(), ring.resets()};
    }
    bool keepsScales(const TrendFrame& next, const TrendScene& scene) const;

    Surface m_surface;
    QImage m_picture;
    QImage m_background; // the picture without the readings' layer
    bool m_prepared = false;
    TrendScene m_scene; // without the pointer
    RingState m_ring;
    TrendFrame m_frame;
    TrendTraces m_traces;
    SlidingStatistics m_statistics;
    static constexpr qsizetype WidthsKept = 256;
    QHash<QString, int> m_widths; // texts measured in the surface's font
    QRegion m_pending;            // prepared but not painted yet
    bool m_pendingWhole = false;
};

} // namespace graphics
