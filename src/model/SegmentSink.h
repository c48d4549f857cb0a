// Where a figure's drawn segments go besides its surface: the plot data file
// of a run that writes, or nowhere.
#pragma once

namespace kvx {

class SegmentSink {
public:
    virtual ~SegmentSink() = default;
    // One drawn segment in plot coordinates (q pointing up), as drawn.
    virtual void segment(double p1, double q1, double p2, double q2) = 0;
};

} // namespace kvx
