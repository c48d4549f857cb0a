// Reading the plane of a 1001 x 1001 complex HDF5 dataset, stored as a
// compound of two doubles and as a pair of datasets, whole and a 200 x 200
// region of it.
#include "LoadLoop.h"
#include "data/Hdf5Handle.h"
#include "data/Hdf5Source.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr hsize_t kSide = 1001;

// Creates a kSide × kSide two-dimensional dataset named name, stored as fileType, and writes all
// of values at once, read in memoryType, from the first element in row order.
void writeDataset(hid_t file, const char* name, hid_t fileType, hid_t memoryType, const void* values)
{
    const std::array<hsize_t, 2> shape{kSide, kSide};
    const kvx::Hdf5Handle space(H5Screate_simple(2, shape.data(), nullptr));
    const kvx::Hdf5Handle dataset(
        H5Dcreate2(file, name, fileType, space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Dwrite(dataset.get(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
}

// "field" as a compound {r, i} and "wave_re", "wave_im" as a pair, both of
// float64; written once per run into a temporary folder.
const std::string& complexHdf5File()
{
    // Both locals are static: the folder lives until the program ends, and the lambda runs only on
    // the first call, so every benchmark case reads the same file.
    static const kvx::testing::TempFolder folder;
    static const std::string path = [] {
        const std::string target = folder.file("field-1001.h5");
        std::vector<double> interleaved;
        std::vector<double> real;
        std::vector<double> imaginary;
        for (hsize_t i = 0; i < kSide; ++i) {
            for (hsize_t j = 0; j < kSide; ++j) {
                // Distance of cell (i, j) from the off-grid point (500.5, 480.25), scaled by 40;
                // the real part is a damped cosine of it and the imaginary part is sin(r) / (1 +
                // r).
                const double r
                    = std::hypot(static_cast<double>(i) - 500.5, static_cast<double>(j) - 480.25) / 40;
                real.push_back(std::cos(r) * std::exp(-r / 8));
                imaginary.push_back(std::sin(r) / (1 + r));
                // interleaved keeps each cell's real and imaginary parts side by side, in row
                // order, matching the 16-byte compound: "r" at offset 0 and "i" at offset 8.
                interleaved.insert(interleaved.end(), {real.back(), imaginary.back()});
            }
        }
        const kvx::Hdf5Handle file(H5Fcreate(target.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
        // The compound serves as both the file type and the memory type, so the interleaved
        // doubles are stored as they are.
        const kvx::Hdf5Handle type(H5Tcreate(H5T_COMPOUND, 2 * sizeof(double)));
        H5Tinsert(type.get(), "r", 0, H5T_IEEE_F64LE);
        H5Tinsert(type.get(), "i", sizeof(double), H5T_IEEE_F64LE);
        writeDataset(file.get(), "field", type.get(), type.get(), interleaved.data());
        // The pair stores the same values as the compound, little-endian float64 on file, written
        // from native doubles.
        writeDataset(file.get(), "wave_re", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, real.data());
        writeDataset(file.get(), "wave_im", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, imaginary.data());
        return target;
    }();
    return path;
}

// Opens the array and reads its plane into a grid of both parts, as the
// loader does.
void BM_Hdf5ReadPlane(benchmark::State& state, const char* selector, hsize_t side)
{
    const std::string& path = complexHdf5File();
    std::vector<double> real(side * side);
    std::vector<double> imaginary(side * side);
    // The whole plane, or a square in its middle.
    const hsize_t start = (kSide - side) / 2;
    // Starts the region at the same row and column: side 200 gives (1001 − 200) / 2 = 400, so rows
    // and columns 400 to 599; side kSide gives 0, the whole plane.
    const kvx::ArrayPlane plane{0, 1, {0, 0}, side, side, start, start};
    // Receives row i of the region and copies each part to offset i × side; each span is expected
    // to hold side values.
    const auto sink = [&](std::uint64_t i, std::span<const double> re, std::span<const double> im) {
        std::copy(re.begin(), re.end(), real.begin() + static_cast<std::ptrdiff_t>(i * side));
        std::copy(im.begin(), im.end(), imaginary.begin() + static_cast<std::ptrdiff_t>(i * side));
    };
    // rchar is read before the loop, so fileBytes also counts the bytes that each open reads.
    const std::uint64_t before = kvx::bench::bytesReadSoFar();
    for (auto _ : state) {
        // The array is reopened in every iteration, so opening the file and resolving the selector
        // are timed too.
        const kvx::Result<std::unique_ptr<kvx::Hdf5Array>> array
            = kvx::Hdf5Array::open(path, selector, "bench");
        const kvx::Result<void> read
            = array ? (*array)->readPlane(plane, sink) : kvx::Result<void>(kvx::failure(array.error()));
        if (!read) {
            state.SkipWithError(read.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(real.data());
        benchmark::DoNotOptimize(imaginary.data());
    }
    // Counts the values delivered, not the file bytes: 1001 × 1001 × 2 × 8 ≈ 16 MB for each
    // whole-plane read.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(side * side * 2 * sizeof(double)));
    state.counters["fileBytes"]
        = benchmark::Counter(static_cast<double>(kvx::bench::bytesReadSoFar() - before)
            / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}
BENCHMARK_CAPTURE(BM_Hdf5ReadPlane, compound, "field", kSide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Hdf5ReadPlane, pair, "wave", kSide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Hdf5ReadPlane, compound_crop200, "field", 200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Hdf5ReadPlane, pair_crop200, "wave", 200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
