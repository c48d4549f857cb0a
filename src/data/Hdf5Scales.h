// HDF5 dimension scales: the 1-D coordinate datasets attached to the axes
// of a dataset (DIMENSION_LIST), read for the points a plane keeps.
#pragma once

#include "data/ArrayPlane.h"
#include "data/AxisScales.h"

#include <hdf5.h>

namespace kvx {

// The first scale attached to each of the plane's two axes that holds one
// number per point of the axis. A scale that cannot be read counts as none.
// Call with the library's lock held.
[[nodiscard]] PlaneScales readPlaneScales(hid_t dataset, const ArrayPlane& plane);

} // namespace kvx
