// An Explorer picture request as a scene.
#include "render/PictureDrawing.h"

#include "explorer/ExplorerProbe.h"

#include <optional>

namespace kvx::render {

ExplorerScene pictureScene(const ExplorerStill& still, const PictureRequest& request)
{
    // The viewing takes both zooms from the request, and it starts with no marks and an empty
    // outline.
    ExplorerViewing viewing{{}, {}, request.wireframeZoom, request.contourMapZoom, {}};
    const ExplorerData& data = *still.drawn.data;
    const ExplorerPicture& picture = *still.drawn.picture;
    // Marks are placed only when the request has a pin and shownGridPoint finds a grid point for
    // it. Otherwise both figures are left without a mark.
    if (const std::optional<GridPoint> pin
        = request.pin ? shownGridPoint(data, *request.pin) : std::nullopt) {
        viewing.wireframeMark = wireframePlace(data, picture, *pin);
        viewing.contourMapMark = contourMapPlace(data, picture, *pin);
    }
    viewing.structureOutline.reserve(still.structureOutline.size());
    // The outline keeps only each projected point's u and v.
    for (const ProjectedPoint& point : still.structureOutline) {
        viewing.structureOutline.push_back({point.u, point.v});
    }
    return explorerScene(picture, still.labels, viewing);
}

} // namespace kvx::render
