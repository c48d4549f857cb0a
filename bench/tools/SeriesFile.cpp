// Writes the animation benchmarks' HDF5 time series (bench/SeriesField.h).
//
//   kvx_series_file OUTPUT.h5 SIDE STEPS
#include "../SeriesField.h"

#include <cstdio>
#include <cstdlib>

// Exit status 2 for a wrong argument count, 1 when the values are refused or writing fails, 0
// otherwise.
int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs("usage: kvx_series_file OUTPUT.h5 SIDE STEPS\n", stderr);
        return 2;
    }
    // Text that is not a number gives 0, which the check below refuses as a side below 2 or no
    // steps.
    const auto side = static_cast<hsize_t>(std::strtoull(argv[2], nullptr, 10));
    const auto steps = static_cast<hsize_t>(std::strtoull(argv[3], nullptr, 10));
    if (side < 2 || steps < 1 || !kvx::bench::writeFieldSeries(argv[1], side, steps)) {
        std::fprintf(stderr, "kvx_series_file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
