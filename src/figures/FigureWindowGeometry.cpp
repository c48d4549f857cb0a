// The figure windows' captions, places, surfaces, frames and labels, in twips.
#include "figures/FigureWindowGeometry.h"

namespace kvx {
namespace {

// Labels with empty text show nothing unless FigureContent's labels give them a caption.
FigureWindowGeometry singleFig()
{
    return {"SingleFig", " Kovane Win Single Figure", {45, 2175, 9405, 6450}, {{360, 300, 5700, 5700}},
        {{300, 240, 5835, 5835}}, 40,
        {
            {"Label1", {6300, 420, 2415, 615}, "", 9},
            {"Label2", {6300, 1080, 675, 255}, "max i", 9},
            {"Label3", {6960, 1080, 735, 255}, "", 9},
            {"Label4", {6300, 1380, 615, 255}, "max j", 9},
            {"Label5", {6960, 1380, 735, 255}, "", 9},
            {"label6", {6300, 1680, 615, 255}, "zmax", 9.75},
            {"Label7", {6900, 1680, 1815, 255}, "", 9.75},
        }};
}

FigureWindowGeometry doubleFigs()
{
    return {"DoubleFigs", " Kovane Win Double Figures", {1005, 1560, 9480, 5205},
        {{600, 300, 4005, 3765}, {5040, 300, 4005, 3765}}, {{540, 240, 4155, 3915}, {4980, 240, 4155, 3915}},
        50,
        {
            {"Label1", {600, 4320, 8415, 315}, "", 9.75},
            {"zmaxi", {660, 4740, 555, 255}, "max i", 9.75},
            {"Label2", {1260, 4740, 555, 255}, "", 9.75},
            {"Label4", {1860, 4740, 555, 255}, "max j", 9.75},
            {"Label3", {2460, 4740, 555, 255}, "", 9.75},
            {"Label5", {3060, 4740, 495, 255}, "Zmax", 9.75},
            {"Label6", {3600, 4740, 1335, 255}, "", 9.75},
        }};
}

FigureWindowGeometry sixFigs()
{
    // Surfaces, frames and labels are filled in below.
    FigureWindowGeometry geometry{
        "SixFigs", "Kovane WIn Six Figures", {-105, 585, 9480, 6180}, {}, {}, 50, {}};
    // y outside, x inside: surfaces go row by row, left to right, so the first three sit at y 300
    // with lblPicture1…3 below them, and the next three at y 3180, matching FigureContent's
    // Picture1 … order.
    for (const int y : {300, 3180}) {
        for (const int x : {420, 2820, 5220}) {
            // Frames are pushed in step with surfaces, one each at the same index; each is 2175 +
            // 2 × 60 = 2295 wide.
            geometry.surfaces.push_back({x, y, 2175, 2175});
            // Each outline reaches 60 twips beyond its surface.
            geometry.frames.push_back({x - 60, y - 60, 2295, 2295});
        }
    }
    geometry.labels = {
        {"lblPicture1", {780, 2640, 1800, 315}, "Amplitude   x1", 11.25},
        {"lblPicture2", {3240, 2640, 1800, 315}, "Amplitude   x5", 11.25},
        {"lblPicture3", {5580, 2640, 1800, 315}, "Amplitude   x10", 11.25},
        {"lblPicture4", {780, 5520, 1800, 315}, "Interval   x1", 11.25},
        {"lblPicture5", {3315, 5520, 1800, 315}, "Interval   x2", 11.25},
        {"lblPicture6", {5655, 5520, 1800, 315}, "Interval   x4", 11.25},
    };
    return geometry;
}

} // namespace

const FigureWindowGeometry& figureWindowGeometry(FigureWindow window)
{
    // Built once, on the first call (C++ makes that initialization thread-safe), and kept for the
    // program's life, so the returned reference stays valid.
    static const FigureWindowGeometry geometries[] = {singleFig(), doubleFigs(), sixFigs()};
    // Indexed by the enumerator's value, so the array's order singleFig, doubleFigs, sixFigs must
    // match the values of FigureWindow's enumerators.
    return geometries[static_cast<int>(window)];
}

} // namespace kvx
