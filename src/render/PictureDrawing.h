// The one way an Explorer picture request becomes a scene: for the
// Explorer's Save Image and Copy Image and the batch tool's images alike.
#pragma once

#include "explorer/ExplorerStill.h"
#include "explorer/PictureRequest.h"
#include "render/ExplorerRenderer.h"

#include <QSize>

namespace kvx::render {

// The scene of `still`, the picture drawPicture drew of `request` (or the
// one on the Explorer's screen for it), as the request views it: each
// figure's zoom and the pin's marks. It points into `still`.
[[nodiscard]] ExplorerScene pictureScene(const ExplorerStill& still, const PictureRequest& request);

[[nodiscard]] inline QSize pictureSize(const PictureRequest& request)
{
    return {request.size.width, request.size.height};
}

} // namespace kvx::render
