// The Explorer's axes on a picture.
#include "render/AxisLayout.h"

#include "figures/AxisTicks.h"
#include "figures/ClipPolyline.h"
#include "render/GothicFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace kvx::render {
namespace {

constexpr double kTickLength = 4;
constexpr double kGap = 2; // between a tick and its label, labels and title
constexpr int kMostTicks = 12;
constexpr double kShortestAxis = 12; // an edge seen end on gets no axis

QPointF pixelOf(const QRect& place, const UserCoordinates& coordinates, PlotPoint at)
{
    return {place.left() + coordinates.pixelX(at.p, place.width()),
        place.top() + coordinates.pixelY(-at.q, place.height())};
}

// The box of `size` beside `anchor` in direction `outward`, touching it.
QRectF boxBeyond(QPointF anchor, QPointF outward, QSizeF size)
{
    const double reach
        = std::fabs(outward.x()) * size.width() / 2 + std::fabs(outward.y()) * size.height() / 2;
    const QPointF centre = anchor + outward * reach;
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// Text as the painter sets it at a device's scale: the font's pixels grow
// with the device's and hinting rounds the glyphs at that size, so texts
// are measured there and their sizes divided back into window pixels.
class TextMeasure {
public:
    explicit TextMeasure(double scale)
        : m_scale(scale > 0 ? scale : 1.0)
        , m_metrics(scaledFont(m_scale))
    {
    }

    // Its advance or its ink, whichever reaches further, and the line's height.
    [[nodiscard]] QSizeF size(const QString& text) const
    {
        const QRectF ink = m_metrics.tightBoundingRect(text);
        const double width
            = std::max(m_metrics.horizontalAdvance(text), ink.right()) - std::min(0.0, ink.left());
        return {width / m_scale, m_metrics.height() / m_scale};
    }
    [[nodiscard]] double lineHeight() const { return m_metrics.height() / m_scale; }

private:
    static QFont scaledFont(double scale)
    {
        QFont font = gothicFont(FontSize::Small);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
        return font;
    }

    double m_scale;
    QFontMetricsF m_metrics;
};

bool overlaps(const QRectF& box, const std::vector<QRectF>& others, double spacing)
{
    const QRectF wide = box.adjusted(-spacing, -spacing, spacing, spacing);
    return std::any_of(
        others.begin(), others.end(), [&](const QRectF& other) { return wide.intersects(other); });
}

// One edge in pixels, its ticks and where their labels would go.
struct AxisPlan {
    QPointF from;
    QPointF to;
    QPointF outward; // a unit vector, y pointing down
    AxisTicks ticks;
    std::vector<QPointF> at; // each tick's place on the edge
    std::vector<QRectF> boxes; // each label's
};

void placeTicks(AxisPlan& plan, const AxisEdge& edge, const TextMeasure& measure, int count)
{
    plan.ticks = niceTicks(edge.fromValue, edge.toValue, count);
    plan.at.clear();
    plan.boxes.clear();
    const double span = edge.toValue - edge.fromValue;
    for (std::size_t k = 0; k < plan.ticks.values.size(); ++k) {
        const double t = span != 0 ? (plan.ticks.values[k] - edge.fromValue) / span : 0.0;
        const QPointF on = plan.from + (plan.to - plan.from) * t;
        plan.at.push_back(on);
        const QPointF anchor = on + plan.outward * (kTickLength + kGap);
        plan.boxes.push_back(
            boxBeyond(anchor, plan.outward, measure.size(QString::fromStdString(plan.ticks.labels[k]))));
    }
}

bool labelsCollide(const std::vector<QRectF>& boxes)
{
    for (std::size_t k = 1; k < boxes.size(); ++k) {
        if (overlaps(
                boxes[k], {boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(k)}, kLabelSpacing)) {
            return true;
        }
    }
    return false;
}

// The ticks of the finest round step whose labels keep apart. No label
// is shorter along an edge than a line of text is high, so the search
// starts from as many ticks as such labels could take: a short upright
// edge (the scale of values) gets several, not one.
AxisPlan planAxis(const AxisEdge& edge, QPointF from, QPointF to, const TextMeasure& measure)
{
    AxisPlan plan;
    plan.from = from;
    plan.to = to;
    const QPointF outward(edge.outward.p, -edge.outward.q);
    const double norm = std::hypot(outward.x(), outward.y());
    plan.outward = norm > 0 ? outward / norm : QPointF(0, 1);
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double densest = measure.lineHeight() + kLabelSpacing;
    int count = std::clamp(static_cast<int>(length / densest) + 1, 2, kMostTicks);
    placeTicks(plan, edge, measure, count);
    while (labelsCollide(plan.boxes) && plan.ticks.values.size() > 2) {
        count = static_cast<int>(plan.ticks.values.size()) - 1;
        placeTicks(plan, edge, measure, count);
    }
    return plan;
}

// Whether a text of `box` may go where `drawing` has placed its texts:
// apart from every label by `labelSpacing`, from every title by kTitleSpacing.
bool crowded(const QRectF& box, const FigureAxesDrawing& drawing, double labelSpacing)
{
    return std::any_of(drawing.texts.begin(), drawing.texts.end(), [&](const AxisText& placed) {
        const double spacing = placed.title ? kTitleSpacing : labelSpacing;
        return box.adjusted(-spacing, -spacing, spacing, spacing).intersects(placed.box);
    });
}

// The box moved out past the frame, when it lies across the side it
// leans out of: the least shift in the outward direction.
QRectF offTheFrame(const QRectF& box, const QRect& place, QPointF outward)
{
    if (!crossesFrame(box, place)) {
        return box;
    }
    const QRectF inner(place);
    const QRectF outer = inner.adjusted(-1, -1, 1, 1);
    std::optional<QPointF> shift;
    const auto consider = [&shift](QPointF by) {
        if (!shift || std::hypot(by.x(), by.y()) < std::hypot(shift->x(), shift->y())) {
            shift = by;
        }
    };
    if (outward.x() < 0 && box.left() < inner.left()) {
        consider({outer.left() - box.right(), 0});
    }
    if (outward.x() > 0 && box.right() > inner.right()) {
        consider({outer.right() - box.left(), 0});
    }
    if (outward.y() < 0 && box.top() < inner.top()) {
        consider({0, outer.top() - box.bottom()});
    }
    if (outward.y() > 0 && box.bottom() > inner.bottom()) {
        consider({0, outer.bottom() - box.top()});
    }
    return shift ? box.translated(*shift) : box;
}

// The title beyond the labels at the edge's middle, moved inside `room`
// and off the frame, or along the edge, when it would cover a text;
// nothing when it cannot.
std::optional<QRectF> titleBox(const AxisPlan& plan, QSizeF size, double labelReach, const QRect& place,
    const QRectF& room, const FigureAxesDrawing& drawing)
{
    const QPointF along = plan.to - plan.from;
    for (const double shift : {0.0, 0.25, -0.25, 0.4, -0.4}) {
        const QPointF middle = plan.from + along * (0.5 + shift);
        QRectF box
            = boxBeyond(middle + plan.outward * (kTickLength + kGap + labelReach + kGap), plan.outward, size);
        box.moveLeft(std::clamp(box.left(), room.left(), std::max(room.left(), room.right() - box.width())));
        box.moveTop(std::clamp(box.top(), room.top(), std::max(room.top(), room.bottom() - box.height())));
        box = offTheFrame(box, place, plan.outward);
        if (room.contains(box) && !crossesFrame(box, place) && !crowded(box, drawing, kTitleSpacing)) {
            return box;
        }
    }
    return std::nullopt;
}

} // namespace

QRectF axisTextRoom(const QRect& place, const QRect& picture)
{
    return QRectF(place.adjusted(-kAxisRoom, -kAxisRoom, kAxisRoom, kAxisRoom)).intersected(picture);
}

bool crossesFrame(const QRectF& box, const QRect& place)
{
    const QRectF inner(place);
    return box.intersects(inner.adjusted(-1, -1, 1, 1)) && !inner.contains(box);
}

FigureAxesDrawing layOutFigureAxes(const QRect& place, const UserCoordinates& coordinates,
    const std::vector<AxisEdge>& edges, AxisLines lines, const QRect& picture, double scale)
{
    const TextMeasure measure(scale);
    const QRectF room = axisTextRoom(place, picture);
    FigureAxesDrawing drawing;
    for (std::size_t axis = 0; axis < edges.size(); ++axis) {
        const AxisEdge& edge = edges[axis];
        const QPointF from = pixelOf(place, coordinates, edge.from);
        const QPointF to = pixelOf(place, coordinates, edge.to);
        if (std::hypot(to.x() - from.x(), to.y() - from.y()) < kShortestAxis) {
            continue;
        }
        const AxisPlan plan = planAxis(edge, from, to, measure);
        // A zoomed figure shows part of its edges: the rest, with its ticks,
        // is not drawn.
        const PixelBox shown{place.left() - 0.5, place.top() - 0.5, place.left() + place.width() + 0.5,
            place.top() + place.height() + 0.5};
        if (lines == AxisLines::Drawn) {
            const std::array<PixelPoint, 2> ends{PixelPoint{from.x(), from.y()}, PixelPoint{to.x(), to.y()}};
            clipPolyline(ends, shown, [&](std::span<const PixelPoint> piece) {
                drawing.lines.emplace_back(piece.front().x, piece.front().y, piece.back().x, piece.back().y);
            });
        }
        double labelReach = 0;
        for (std::size_t k = 0; k < plan.at.size(); ++k) {
            const QPointF at = plan.at[k];
            if (at.x() < shown.left || at.x() > shown.right || at.y() < shown.top || at.y() > shown.bottom) {
                continue;
            }
            drawing.lines.emplace_back(at, at + plan.outward * kTickLength);
            // Beside a tick near the frame, the label moves out past it.
            const QRectF box = offTheFrame(plan.boxes[k], place, plan.outward);
            if (!room.contains(box) || crossesFrame(box, place) || crowded(box, drawing, kLabelSpacing)) {
                continue;
            }
            drawing.texts.push_back({box, QString::fromStdString(plan.ticks.labels[k]), axis, false});
            labelReach = std::max(labelReach,
                std::fabs(plan.outward.x()) * box.width() + std::fabs(plan.outward.y()) * box.height());
        }
        if (edge.title.empty()) {
            continue;
        }
        const QString title = QString::fromStdString(edge.title);
        if (const std::optional<QRectF> box
            = titleBox(plan, measure.size(title), labelReach, place, room, drawing)) {
            drawing.texts.push_back({*box, title, axis, true});
        }
    }
    return drawing;
}

void paintFigureAxes(QPainter& painter, const FigureAxesDrawing& axes)
{
    painter.save();
    painter.setFont(gothicFont(FontSize::Small));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.0));
    for (const QLineF& line : axes.lines) {
        painter.drawLine(line);
    }
    for (const AxisText& text : axes.texts) {
        painter.drawText(text.box, Qt::AlignCenter | Qt::TextForceLeftToRight, text.text);
    }
    painter.restore();
}

} // namespace kvx::render
