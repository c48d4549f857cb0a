// Loading a 1001 x 1001 complex grid from NumPy and HDF5 files, whole, as a
// plane of a time series, and cropped to 200 x 200, into the raw values the
// loader gives.
#include "LoadLoop.h"
#include "data/LoadFieldData.h"
#include "support/ArrayFiles.h"
#include "support/Hdf5Files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::uint64_t kSide = 1001;

// The field in C order, `planes` entries along a last axis: complex128 as
// one plane (16 MB), float64 as 64 planes (512 MB). Written once per machine.
const std::string& npyFile(std::uint64_t planes)
{
    static std::string paths[2];
    std::string& path = paths[planes == 1 ? 0 : 1];
    if (!path.empty()) {
        return path;
    }
    path = (std::filesystem::temp_directory_path() / ("kvx-bench-1001x" + std::to_string(planes) + ".npy"))
               .string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    const bool complex = planes == 1;
    const std::vector<std::uint64_t> shape = complex ? std::vector<std::uint64_t>{kSide, kSide}
                                                     : std::vector<std::uint64_t>{kSide, kSide, planes};
    std::ofstream out(path + ".part", std::ios::binary);
    out << kvx::testing::npyBytes(complex ? "<c16" : "<f8", false, shape, "");
    std::string row;
    for (std::uint64_t i = 0; i < kSide; ++i) {
        row.clear();
        for (std::uint64_t j = 0; j < kSide; ++j) {
            const double r
                = std::hypot(static_cast<double>(i) - 500.5, static_cast<double>(j) - 480.25) / 40.0;
            for (std::uint64_t t = 0; t < planes; ++t) {
                kvx::testing::appendValue(row, std::cos(r + static_cast<double>(t)) * std::exp(-r / 8));
                if (complex) {
                    kvx::testing::appendValue(row, std::sin(r) / (1 + r));
                }
            }
        }
        out << row;
    }
    out.close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

void loadInto(
    benchmark::State& state, const std::string& input, kvx::Quantity quantity, std::int64_t bytesPerLoad)
{
    kvx::bench::timeLoads(state, {input, kSide, kSide, quantity}, bytesPerLoad);
}

// The whole file's data, 16 MB.
void BM_LoadNpyComplex(benchmark::State& state)
{
    loadInto(state, npyFile(1), kvx::Quantity::Amplitude, static_cast<std::int64_t>(kSide * kSide * 16));
}
BENCHMARK(BM_LoadNpyComplex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same field as an HDF5 pair ez.r / ez.i of float64 (16 MB of data).
const std::string& hdf5File()
{
    static const std::string path = [] {
        const std::string target
            = (std::filesystem::temp_directory_path() / "kvx-bench-1001-pair.h5").string();
        if (std::filesystem::exists(target)) {
            return target;
        }
        std::vector<double> re;
        std::vector<double> im;
        for (std::uint64_t i = 0; i < kSide; ++i) {
            for (std::uint64_t j = 0; j < kSide; ++j) {
                const double r
                    = std::hypot(static_cast<double>(i) - 500.5, static_cast<double>(j) - 480.25) / 40.0;
                re.push_back(std::cos(r) * std::exp(-r / 8));
                im.push_back(std::sin(r) / (1 + r));
            }
        }
        kvx::testing::writeHdf5File(
            target + ".part", {{"ez.r", {kSide, kSide}, re, {}}, {"ez.i", {kSide, kSide}, im, {}}});
        std::filesystem::rename(target + ".part", target);
        return target;
    }();
    return path;
}

void BM_LoadHdf5Complex(benchmark::State& state)
{
    loadInto(
        state, hdf5File() + ":ez", kvx::Quantity::Amplitude, static_cast<std::int64_t>(kSide * kSide * 16));
}
BENCHMARK(BM_LoadHdf5Complex)->Unit(benchmark::kMillisecond)->UseRealTime();

// One plane of 64 along the fastest axis: the bytes counted are the
// plane's (8 MB), though its values lie 512 bytes apart all through the file.
void BM_LoadNpyPlaneOf64(benchmark::State& state)
{
    loadInto(state, npyFile(64) + "[:,:,40]", kvx::Quantity::RealValue,
        static_cast<std::int64_t>(kSide * kSide * 8));
}
BENCHMARK(BM_LoadNpyPlaneOf64)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 200 x 200 region of the HDF5 pair: 0.64 MB of its 16 MB are read.
void BM_LoadHdf5Crop200(benchmark::State& state)
{
    kvx::bench::timeLoads(state, {hdf5File() + ":ez[400:600, 400:600]", 200, 200, kvx::Quantity::Amplitude},
        static_cast<std::int64_t>(200 * 200 * 16));
}
BENCHMARK(BM_LoadHdf5Crop200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 200 x 200 region of one plane of 64: its rows are read one by one, each
// run of 200 values 512 bytes apart.
void BM_LoadNpyCrop200Of64(benchmark::State& state)
{
    kvx::bench::timeLoads(state, {npyFile(64) + "[400:600, 400:600, 40]", 200, 200, kvx::Quantity::RealValue},
        static_cast<std::int64_t>(200 * 200 * 8));
}
BENCHMARK(BM_LoadNpyCrop200Of64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
