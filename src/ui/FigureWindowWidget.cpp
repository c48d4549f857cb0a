// One figure window: its surfaces inside their frames, and its labels.
#include "ui/FigureWindowWidget.h"

#include "figures/FigureWindowGeometry.h"
#include "ui/AppFont.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/Icons.h"
#include "ui/MainWindowLayout.h"

#include <QLabel>
#include <QPainter>

#include <cassert>
#include <cmath>

namespace kvx::ui {
namespace {

QRect pixelsOf(const TwipRect& twips)
{
    return toPixels(QRect(twips.x, twips.y, twips.width, twips.height));
}

QFont fontOfPoints(double points)
{
    QFont font = gothicFont(FontSize::Normal);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    return font;
}

} // namespace

FigureWindowWidget::FigureWindowWidget(FigureWindow window)
    : QWidget(nullptr, Qt::Window)
    , m_window(window)
{
    const FigureWindowGeometry& spec = figureWindowGeometry(window);
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fontOfPoints(9.75));
    setGeometry(pixelsOf(spec.client));
    setFixedSize(pixelsOf(spec.client).size());

    int picture = 1;
    for (const TwipRect& twips : spec.surfaces) {
        const QRect place = pixelsOf(twips);
        const double e = spec.defaultExtent;
        auto* surface = new FigureSurfaceWidget(place.size(), -e, -e, e, e, this);
        surface->setObjectName(QString("Picture%1").arg(picture++));
        surface->move(place.topLeft());
        m_surfaces.push_back(surface);
    }
    for (const TwipRect& twips : spec.frames) {
        m_frames.push_back(pixelsOf(twips));
    }
    for (const FigureLabelGeometry& labelSpec : spec.labels) {
        auto* label = new QLabel(labelSpec.text, this);
        label->setObjectName(labelSpec.name);
        label->setGeometry(pixelsOf(labelSpec.twips));
        label->setFont(fontOfPoints(labelSpec.points));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(labelSpec.twips.height > 300);
    }
}

FigureSurfaceWidget& FigureWindowWidget::surface(int picture)
{
    assert(picture >= 1 && picture <= surfaceCount());
    return *m_surfaces[static_cast<std::size_t>(picture - 1)];
}

void FigureWindowWidget::setLabel(const QString& name, const QString& text)
{
    if (auto* label = findChild<QLabel*>(name)) {
        label->setText(text);
    }
}

QString FigureWindowWidget::label(const QString& name) const
{
    const auto* label = findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString();
}

void FigureWindowWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (const QRect& frame : m_frames) {
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

} // namespace kvx::ui
