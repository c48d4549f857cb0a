// The options each step of an Overview run takes.
#include "overview/StepOptions.h"

#include "form/ParameterSet.h"

namespace kvx {

GridOptions gridOptions(const ParameterSet& p)
{
    return {
        p.DataX, p.DataY, p.StepX, p.StepY, p.LowerCutoff, p.Contour, p.Normalization, p.DBTransformation};
}

ProjectionOptions projectionOptions(const ParameterSet& p)
{
    return {p.Azimuthal, p.Elevation, p.HeightFactor};
}

} // namespace kvx
