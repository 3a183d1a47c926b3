#pragma once
// A complete range panel on any QPainter or as an image.
#include "DrawList.h"
#include "RangeScene.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <optional>

class QPainter;

namespace graphics {

// Clears the panel white, draws its scale and the outputs that belong on it and,
// given live marks, the needle over them. Texts use the painter's font. Every
// part starts from a fresh painter state and the painter is left as it was.
void drawRangePanel(QPainter& painter, QSize size, Panel panel, const RangeScene& scene,
                    const std::optional<LiveMarks>& marks = std::nullopt);

// The same picture into an image of `size` logical pixels at the given device
// pixel ratio, so that it stays sharp on a high-resolution screen. The image is
// made anew only when its size or ratio differs: a redraw reuses its memory.
void renderRangePanel(QImage& picture, QSize size, qreal devicePixelRatio, Panel panel,
                      const RangeScene& scene, const std::optional<LiveMarks>& marks, const QFont& font);
QImage renderRangePanel(QSize size, qreal devicePixelRatio, Panel panel, const RangeScene& scene,
                        const std::optional<LiveMarks>& marks, const QFont& font);

// The needles and their texts for `marks`, laid out once: what drawLiveNeedles()
// draws, and every pixel of it, in logical pixels, with room for outlines and
// glyphs that reach beyond their boxes. Texts are measured as drawn on `picture`.
struct LiveNeedles {
    DrawList items;
    QRegion area;
};
LiveNeedles layOutLiveNeedles(const QImage& picture, QSize size, Panel panel, const LiveMarks& marks,
                              const QFont& font);

// The needles alone, over a picture drawn by renderRangePanel() without marks:
// the result is the picture renderRangePanel() draws with them.
void drawLiveNeedles(QImage& picture, const LiveNeedles& needles, const QFont& font);

} // namespace graphics
