// How coarsely the Explorer's pictures drawn while dragging sample the grid.
#pragma once

namespace kvx {

// How coarsely the pictures drawn while dragging sample the grid, learnt
// from what the pictures shown cost.
class DragSampling {
public:
    // A picture drawn while dragging should take no longer than this,
    // drawing and rendering: 30 pictures a second with time to show them.
    static constexpr double kFrameMilliseconds = 25;
    // Coarser than every 64th point a picture shows too little to steer by.
    static constexpr int kCoarsestEvery = 64;

    void setFrameBudget(double milliseconds) { m_frameMilliseconds = milliseconds; }
    // Pictures drawn while dragging take every every()-th point.
    [[nodiscard]] int every() const { return m_every; }
    // A picture from every `coarseness`-th point took these times (a draw
    // time of 0: drawn again at a new size only, which tells nothing).
    // `newData`: the first picture of a grid.
    void learn(int coarseness, double drawMilliseconds, double renderMilliseconds, bool newData);

private:
    double m_frameMilliseconds = kFrameMilliseconds;
    int m_every = 1;
};

} // namespace kvx
