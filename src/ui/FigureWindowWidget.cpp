// One figure window: its surfaces inside their frames, and its labels.
#include "ui/FigureWindowWidget.h"

#include "ui/AppFont.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/FigureWindowLayout.h"
#include "ui/Icons.h"
#include "ui/MainWindowLayout.h"

#include <QLabel>
#include <QPainter>

#include <cassert>
#include <cmath>

namespace kvx::ui {
namespace {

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
    const FigureWindowSpec& spec = figureWindowSpec(window);
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fontOfPoints(9.75));
    setGeometry(toPixels(spec.twips));
    setFixedSize(toPixels(spec.twips).size());

    int picture = 1;
    for (const QRect& twips : spec.surfaces) {
        const QRect place = toPixels(twips);
        const double e = spec.defaultExtent;
        auto* surface = new FigureSurfaceWidget(place.size(), -e, -e, e, e, this);
        surface->setObjectName(QString("Picture%1").arg(picture++));
        surface->move(place.topLeft());
        m_surfaces.push_back(surface);
    }
    for (const QRect& twips : spec.frames) {
        m_frames.push_back(toPixels(twips));
    }
    for (const FigureLabelSpec& labelSpec : spec.labels) {
        auto* label = new QLabel(labelSpec.text, this);
        label->setObjectName(labelSpec.name);
        label->setGeometry(toPixels(labelSpec.twips));
        label->setFont(fontOfPoints(labelSpec.points));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(labelSpec.twips.height() > 300);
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
