// Hands drawn segments to a run's open plot data file, as the Overview's
// sink does, for tests that draw one figure by hand.
#pragma once

#include "export/OverviewRun.h"
#include "export/PlotDataFile.h"
#include "model/SegmentSink.h"

namespace kvx::testing {

class RunFileSink : public SegmentSink {
public:
    explicit RunFileSink(OverviewRun& run)
        : m_run(run)
    {
    }
    void segment(double p1, double q1, double p2, double q2) override
    {
        WriteSegmentRecord(m_run, p1, q1, p2, q2);
    }

private:
    OverviewRun& m_run;
};

} // namespace kvx::testing
