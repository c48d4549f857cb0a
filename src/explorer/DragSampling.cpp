// How coarse a drag's pictures are, from what the last ones cost.
#include "explorer/DragSampling.h"

#include <algorithm>
#include <cmath>

namespace kvx {

void DragSampling::learn(int coarseness, double drawMilliseconds, double renderMilliseconds, bool newData)
{
    if (drawMilliseconds <= 0) {
        return;
    }
    // Drawing and rendering time grow with the points drawn, the square of
    // the sampling. A coarse picture tells best what the next one costs, and
    // a full one only what the first coarse one may cost.
    const double milliseconds = drawMilliseconds + renderMilliseconds;
    const int wanted
        = std::clamp(static_cast<int>(std::ceil(coarseness * std::sqrt(milliseconds / m_frameMilliseconds))),
            1, kCoarsestEvery);
    if (coarseness > 1) {
        m_every = std::max(wanted, 2);
    } else if (newData || m_every == 1) {
        m_every = wanted;
    }
}

} // namespace kvx
