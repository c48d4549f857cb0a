// One figure window: its surfaces inside their frames, and its labels.
#include "ui/FigureWindowWidget.h"
#include "figures/FigureWindowGeometry.h"
#include "render/FigureRenderer.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/Icons.h"
#include "ui/ImageActions.h"
#include "ui/MainWindowLayout.h"

#include <QPainter>

#include <algorithm>
#include <cassert>

namespace kvx::ui {

// No parent plus Qt::Window makes this a top-level window.
FigureWindowWidget::FigureWindowWidget(FigureWindow window)
    : QWidget(nullptr, Qt::Window)
    , m_window(window)
{
    const FigureWindowGeometry& spec = figureWindowGeometry(window);
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    setWindowIcon(programIcon());
    // Closing deletes the window and its child surfaces, so pointers to them must not be kept past
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    const TwipRect& client = spec.client;
    setGeometry(toPixels(QRect(client.x, client.y, client.width, client.height)));
    // Only the position comes from the twips. The fixed size from the renderer replaces the size
    // setGeometry set.
    setFixedSize(render::figureWindowSize(window));

    const double e = spec.defaultExtent;
    // Pictures are numbered from 1. Their places come from the renderer, and their object names
    // run Picture1, Picture2 and so on.
    for (int picture = 1; picture <= static_cast<int>(spec.surfaces.size()); ++picture) {
        const QRect place = render::surfacePlace(window, picture);
        auto* surface = new FigureSurfaceWidget(place.size(), -e, -e, e, e, this);
        surface->setObjectName(QString("Picture%1").arg(picture));
        surface->move(place.topLeft());
        m_surfaces.push_back(surface);
    }

    addImageActions(
        *this, [this] { emit saveImageRequested(); }, [this] { emit copyImageRequested(); });
}

FigureSurfaceWidget& FigureWindowWidget::surface(int picture)
{
    // picture is 1-based, as in the constructor's numbering.
    assert(picture >= 1 && picture <= surfaceCount());
    return *m_surfaces[static_cast<std::size_t>(picture - 1)];
}

void FigureWindowWidget::setLabel(const QString& name, const QString& text)
{
    // Only names found in the window's label geometry are stored. Others change nothing and cause
    // no repaint.
    const auto& labels = figureWindowGeometry(m_window).labels;
    const std::string key = name.toStdString();
    if (std::any_of(
            labels.begin(), labels.end(), [&](const FigureLabelGeometry& l) { return key == l.name; })) {
        m_labels[key] = text.toStdString();
        update();
    }
}

QString FigureWindowWidget::label(const QString& name) const
{
    // Read back through content(), so it gives the same text the renderer paints.
    return QString::fromStdString(content().labelText(name.toStdString()));
}

FigureContent FigureWindowWidget::content() const
{
    // The content holds pointers to display lists owned by the surfaces. It is valid only while
    // this window lives.
    FigureContent shown{m_window, {}, m_labels};
    for (const FigureSurfaceWidget* surface : m_surfaces) {
        shown.surfaces.push_back(&surface->displayList());
    }
    return shown;
}

void FigureWindowWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Screen painting, saving and copying all draw from the same content() result.
    render::paintWindowFrame(painter, content());
}

} // namespace kvx::ui
