// A profile drawn as a small plot.
#include "render/ProfilePlot.h"

#include "figures/AxisTicks.h"
#include "render/GothicFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kvx::render {
namespace {

// Lengths in the plot's pixels. kGap is the space that planPlot puts between each text line, tick
// and edge when it adds up the margins.
constexpr double kTickLength = 4;
constexpr double kGap = 3;
constexpr double kRightMargin = 14;
constexpr double kPixelsPerDistanceTick = 70; // the ticks at their densest
// Tick counts ask for about one value tick per this many pixels of the area's height, and never
// fewer than two.
constexpr double kPixelsPerValueTick = 28;
const QColor kCurve(0, 70, 170);
const QColor kGrid(225, 225, 225);

// The defaults of 0 to 1 give a plan with no profile a range of nonzero width, so xOf and yOf
// never divide by zero.
struct Range {
    double low = 0;
    double high = 1;
};

// The values' range, widened a little round a single value so that it has a place.
Range rangeOf(double low, double high)
{
    // A range that already has width is returned as it is. A single value is padded by 5% of its
    // size, or by 0.5 at zero: 20 gives 19 to 21, and 0 gives -0.5 to 0.5.
    if (high > low) {
        return {low, high};
    }
    const double pad = low == 0 ? 0.5 : std::fabs(low) * 0.05;
    return {low - pad, high + pad};
}

// Calls front(), so the profile needs at least one sample. planPlot only calls this under its
// non-empty check.
Range valueRange(const LineProfile& profile)
{
    double low = profile.samples.front().value;
    double high = low;
    for (const ProfileSample& sample : profile.samples) {
        low = std::min(low, sample.value);
        high = std::max(high, sample.value);
    }
    return rangeOf(low, high);
}

// For example, an area 100 pixels high with 28 pixels per tick asks for 3 ticks, and one 40 pixels
// high asks for 2.
int tickCount(double pixels, double perTick)
{
    return std::max(2, static_cast<int>(pixels / perTick));
}

QString textOf(const std::string& text)
{
    return QString::fromStdString(text);
}

// Where the plot's parts go: the curve's box and the ticks of both axes.
struct PlotPlan {
    QRectF area;
    Range distance;
    Range value;
    AxisTicks distanceTicks;
    AxisTicks valueTicks;
};

// The order matters. The vertical margins come from the font's line height, and the value ticks
// come from the height that is left. The widest value label sets the left margin, which fixes the
// width, and the width sets the distance ticks. With no profile, both ranges stay 0 to 1.
PlotPlan planPlot(QSize size, const LineProfile* profile)
{
    const QFontMetricsF metrics(gothicFont(FontSize::Small));
    const double line = metrics.height();
    PlotPlan plan;
    if (profile != nullptr && !profile->samples.empty()) {
        // A trace's frames may run down as well as up.
        const auto [first, last] = std::minmax_element(profile->samples.begin(), profile->samples.end(),
            [](const ProfileSample& a, const ProfileSample& b) { return a.distance < b.distance; });
        plan.distance = rangeOf(first->distance, last->distance);
        plan.value = valueRange(*profile);
    }
    // Above the area: one title line with a gap on either side.
    const double top = kGap + line + kGap;
    // Below the area: the tick, then the line of distance labels, then the distance title line,
    // with gaps between them.
    const double bottom = kTickLength + kGap + line + kGap + line + kGap;
    // The floor of 1 keeps the area and the tick count valid when the size is smaller than its
    // margins.
    const double height = std::max(1.0, size.height() - top - bottom);
    plan.valueTicks = niceTicks(plan.value.low, plan.value.high, tickCount(height, kPixelsPerValueTick));
    double widest = 0;
    for (const std::string& label : plan.valueTicks.labels) {
        widest = std::max(widest, metrics.horizontalAdvance(textOf(label)));
    }
    // Left of the area: a gap, the widest value label, a gap and the tick.
    const double left = kGap + widest + kGap + kTickLength;
    const double width = std::max(1.0, size.width() - left - kRightMargin);
    plan.area = QRectF(left, top, width, height);
    plan.distanceTicks
        = niceTicks(plan.distance.low, plan.distance.high, tickCount(width, kPixelsPerDistanceTick));
    return plan;
}

// A linear map of the distance range onto the area's width. For a range of 0 to 10 and an area
// with left 40 and width 200, a distance of 5 lands at x 140.
double xOf(const PlotPlan& plan, double distance)
{
    return plan.area.left()
        + (distance - plan.distance.low) / (plan.distance.high - plan.distance.low) * plan.area.width();
}

// Measured up from the area's bottom, so the range's low value sits at the bottom and higher
// values sit higher.
double yOf(const PlotPlan& plan, double value)
{
    return plan.area.bottom()
        - (value - plan.value.low) / (plan.value.high - plan.value.low) * plan.area.height();
}

// Expects the painter's font to be the small font that planPlot measured, so that the labels fit
// the margins planned for them. Each tick draws a light grid line across the area, a black tick
// outside it and its label. All of this is painted before the curve and the frame, which lie over
// it.
void paintTicks(QPainter& painter, const PlotPlan& plan)
{
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    for (std::size_t k = 0; k < plan.distanceTicks.values.size(); ++k) {
        const double x = xOf(plan, plan.distanceTicks.values[k]);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(x, plan.area.top()), QPointF(x, plan.area.bottom()));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(x, plan.area.bottom()), QPointF(x, plan.area.bottom() + kTickLength));
        const QString label = textOf(plan.distanceTicks.labels[k]);
        const double w = metrics.horizontalAdvance(label);
        // Centred under the tick at the label's own width.
        painter.drawText(
            QRectF(x - w / 2, plan.area.bottom() + kTickLength + kGap, w, line), Qt::AlignCenter, label);
    }
    for (std::size_t k = 0; k < plan.valueTicks.values.size(); ++k) {
        const double y = yOf(plan, plan.valueTicks.values[k]);
        painter.setPen(kGrid);
        painter.drawLine(QPointF(plan.area.left(), y), QPointF(plan.area.right(), y));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(plan.area.left() - kTickLength, y), QPointF(plan.area.left(), y));
        const double right = plan.area.left() - kTickLength - kGap;
        // Right-aligned in a box that runs from the plot's left edge to just short of the tick.
        painter.drawText(QRectF(0, y - line / 2, right, line), Qt::AlignRight | Qt::AlignVCenter,
            textOf(plan.valueTicks.labels[k]));
    }
}

// Draws a single sample as a filled dot. Draws more than one as a single path in sample order, not
// in order of distance.
void paintCurve(QPainter& painter, const PlotPlan& plan, const LineProfile& profile)
{
    QPen pen(kCurve);
    pen.setWidthF(1.5);
    painter.setPen(pen);
    if (profile.samples.size() == 1) {
        // One sample: a dot where it lies.
        const ProfileSample& only = profile.samples.front();
        painter.setBrush(kCurve);
        painter.drawEllipse(QPointF(xOf(plan, only.distance), yOf(plan, only.value)), 2.5, 2.5);
        // The brush is reset so that the frame drawn afterwards stays unfilled.
        painter.setBrush(Qt::NoBrush);
        return;
    }
    QPainterPath path;
    path.moveTo(xOf(plan, profile.samples.front().distance), yOf(plan, profile.samples.front().value));
    for (std::size_t k = 1; k < profile.samples.size(); ++k) {
        path.lineTo(xOf(plan, profile.samples[k].distance), yOf(plan, profile.samples[k].value));
    }
    painter.drawPath(path);
}

} // namespace

QRect profilePlotArea(QSize size)
{
    // Laid out with no profile, so the left margin follows the labels of the 0 to 1 value ticks.
    return planPlot(size, nullptr).area.toAlignedRect();
}

void paintProfilePlot(QPainter& painter, QSize size, const LineProfile& profile)
{
    // Every return is paired with this save. An empty profile still leaves a white plot.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (profile.samples.empty()) {
        painter.restore();
        return;
    }
    const QFont font = gothicFont(FontSize::Small);
    // The font is set before the plan is made, so the labels paintTicks draws match the widths
    // planPlot measured.
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double line = metrics.height();
    const PlotPlan plan = planPlot(size, &profile);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintTicks(painter, plan);
    painter.save();
    // The clip reaches 2 pixels past the area so a curve running along its edge keeps its pen
    // width.
    painter.setClipRect(plan.area.adjusted(-2, -2, 2, 2));
    paintCurve(painter, plan, profile);
    painter.restore();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the curve, so it lies on top of it.
    painter.drawRect(plan.area);
    // The quantity and the line above, the distance's title below at the right.
    const QString title = textOf(profile.valueTitle + "   " + profile.lineText);
    painter.drawText(QRectF(plan.area.left(), kGap, size.width() - plan.area.left() - kGap, line),
        Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(title, Qt::ElideRight, plan.area.width()));
    painter.drawText(QRectF(plan.area.left(), size.height() - kGap - line, plan.area.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, textOf(profile.distanceTitle));
    painter.restore();
}

// Painting happens in m_size units, with a device pixel ratio so each unit covers scale pixels.
// The ratio is set back to 1 afterwards so the image reports its real pixel size. The resolution
// is 96 dots per inch times scale: at scale 2 that is 7559 dots per metre.
QImage ProfileDrawing::image(int scale) const
{
    QImage image(m_size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    {
        // The block ends the painter before the image's ratio and resolution are changed.
        QPainter painter(&image);
        paintProfilePlot(painter, m_size, m_profile);
    }
    image.setDevicePixelRatio(1);
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254 * scale));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void ProfileDrawing::paintVectors(QPainter& painter) const
{
    // Paints in m_size units onto the caller's painter, whatever device it is on.
    paintProfilePlot(painter, m_size, m_profile);
}

} // namespace kvx::render
