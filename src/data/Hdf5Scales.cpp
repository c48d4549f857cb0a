// HDF5 dimension scales read for a plane.
#include "data/Hdf5Scales.h"

#include "data/Hdf5Handle.h"

#include <hdf5_hl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace kvx {
namespace {

// A netCDF dimension that has no coordinate variable is stored as a scale
// of fill values with this name.
constexpr std::string_view kNetcdfDimensionOnly = "This is a netCDF dimension but not a netCDF variable";
// Coordinates this close to evenly spaced, relative to the largest in
// size, are: a float's rounding is 6E-08 of its value.
constexpr double kEvenness = 1e-6;
// Longer scales are left unread: no plane holds more points along an axis.
constexpr hsize_t kLongestScale = hsize_t{1} << 31;

struct ScaleValues {
    std::vector<double> values;
    int digits = 15;
    std::string name;
};

struct Visit {
    hsize_t length = 0; // points of the axis
    std::optional<ScaleValues> found;
};

std::string scaleName(hid_t scale)
{
    const ssize_t size = H5DSget_scale_name(scale, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::string name(static_cast<std::size_t>(size) + 1, '\0');
    H5DSget_scale_name(scale, name.data(), name.size());
    name.resize(static_cast<std::size_t>(size));
    return name;
}

std::optional<ScaleValues> readScale(hid_t scale, hsize_t length)
{
    const Hdf5Handle space(H5Dget_space(scale));
    const Hdf5Handle type(H5Dget_type(scale));
    if (!space.valid() || !type.valid() || H5Sget_simple_extent_ndims(space.get()) != 1) {
        return std::nullopt;
    }
    hsize_t extent = 0;
    H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
    const H5T_class_t kind = H5Tget_class(type.get());
    if (extent != length || length > kLongestScale || (kind != H5T_FLOAT && kind != H5T_INTEGER)) {
        return std::nullopt;
    }
    ScaleValues scaleValues;
    scaleValues.values.resize(static_cast<std::size_t>(length));
    if (H5Dread(scale, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, scaleValues.values.data()) < 0) {
        return std::nullopt;
    }
    scaleValues.digits = kind == H5T_FLOAT && H5Tget_size(type.get()) <= 4 ? 7 : 15;
    scaleValues.name = scaleName(scale);
    if (std::string_view(scaleValues.name).starts_with(kNetcdfDimensionOnly)) {
        return std::nullopt;
    }
    return scaleValues;
}

herr_t visitScale(hid_t /*dataset*/, unsigned /*axis*/, hid_t scale, void* data)
{
    try {
        Visit& visit = *static_cast<Visit*>(data);
        visit.found = readScale(scale, visit.length);
        return visit.found ? 1 : 0; // 1 stops at the first that fits
    } catch (...) {
        return -1; // nothing may unwind through the library
    }
}

// The coordinates of `count` points from `start`: a start and a spacing
// when they are evenly spaced.
AxisScale scaleOf(const ScaleValues& scale, std::uint64_t start, std::uint64_t count)
{
    AxisScale axis;
    if (count < 2 || start + count > scale.values.size()) {
        return axis; // one point has no spacing
    }
    axis.name = scale.name;
    axis.digits = scale.digits;
    axis.kind = AxisScaleKind::Uneven;
    const auto first = static_cast<std::size_t>(start);
    const auto last = static_cast<std::size_t>(start + count - 1);
    const double origin = scale.values[first];
    const double end = scale.values[last];
    const double spacing = (end - origin) / static_cast<double>(count - 1);
    if (!std::isfinite(spacing) || spacing == 0) {
        return axis;
    }
    const double tolerance
        = kEvenness * std::max({std::fabs(origin), std::fabs(end), std::fabs(end - origin)});
    for (std::size_t k = first; k <= last; ++k) {
        const double expected = origin + static_cast<double>(k - first) * spacing;
        if (!(std::fabs(scale.values[k] - expected) <= tolerance)) {
            return axis;
        }
    }
    axis.kind = AxisScaleKind::Uniform;
    axis.origin = origin;
    axis.spacing = spacing;
    return axis;
}

AxisScale axisScale(hid_t dataset, std::size_t axis, hsize_t length, std::uint64_t start, std::uint64_t count)
{
    const auto index = static_cast<unsigned>(axis);
    if (H5DSget_num_scales(dataset, index) <= 0) {
        return {};
    }
    Visit visit;
    visit.length = length;
    int next = 0;
    if (H5DSiterate_scales(dataset, index, &next, visitScale, &visit) < 0 || !visit.found) {
        return {};
    }
    return scaleOf(*visit.found, start, count);
}

} // namespace

PlaneScales readPlaneScales(hid_t dataset, const ArrayPlane& plane)
{
    const Hdf5Handle space(H5Dget_space(dataset));
    const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : -1;
    if (rank < 2 || plane.axisJ >= static_cast<std::size_t>(rank)) {
        return {};
    }
    std::vector<hsize_t> shape(static_cast<std::size_t>(rank));
    H5Sget_simple_extent_dims(space.get(), shape.data(), nullptr);
    PlaneScales scales;
    scales.i = axisScale(dataset, plane.axisI, shape[plane.axisI], plane.startI, plane.countI);
    scales.j = axisScale(dataset, plane.axisJ, shape[plane.axisJ], plane.startJ, plane.countJ);
    return scales;
}

} // namespace kvx
