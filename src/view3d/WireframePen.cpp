// Where wireframe segments go: the figure's surface and its sink.
#include "view3d/WireframePen.h"

namespace kvx {

void WireframePen::segment(ProjectedPoint a, ProjectedPoint b)
{
    if (m_target.surface == nullptr) {
        return;
    }
    const PlotPoint from = m_target.place(a.u, a.v);
    const PlotPoint to = m_target.place(b.u, b.v);
    m_target.draw(from, to, m_colour);
    if (m_target.sink != nullptr) {
        m_target.sink->segment(from.p, from.q, to.p, to.q);
    }
}

} // namespace kvx
