// The figure windows' captions, places, surfaces, frames and labels, in twips.
#include "ui/FigureWindowLayout.h"

namespace kvx::ui {
namespace {

FigureWindowSpec singleFig()
{
    // Fields in order: object name, caption, client rectangle, surfaces, frames, default extent,
    // labels. Every rectangle is in twips.
    return {"SingleFig", " Kovane Win Single Figure", QRect(45, 2175, 9405, 6450),
        {QRect(360, 300, 5700, 5700)}, {QRect(300, 240, 5835, 5835)}, 40,
        {
            {"Label1", QRect(6300, 420, 2415, 615), "", 9},
            {"Label2", QRect(6300, 1080, 675, 255), "max i", 9},
            {"Label3", QRect(6960, 1080, 735, 255), "", 9},
            {"Label4", QRect(6300, 1380, 615, 255), "max j", 9},
            {"Label5", QRect(6960, 1380, 735, 255), "", 9},
            {"label6", QRect(6300, 1680, 615, 255), "zmax", 9.75},
            {"Label7", QRect(6900, 1680, 1815, 255), "", 9.75},
        }};
}

FigureWindowSpec doubleFigs()
{
    return {"DoubleFigs", " Kovane Win Double Figures", QRect(1005, 1560, 9480, 5205),
        {QRect(600, 300, 4005, 3765), QRect(5040, 300, 4005, 3765)},
        {QRect(540, 240, 4155, 3915), QRect(4980, 240, 4155, 3915)}, 50,
        {
            {"Label1", QRect(600, 4320, 8415, 315), "", 9.75},
            {"zmaxi", QRect(660, 4740, 555, 255), "max i", 9.75},
            {"Label2", QRect(1260, 4740, 555, 255), "", 9.75},
            {"Label4", QRect(1860, 4740, 555, 255), "max j", 9.75},
            {"Label3", QRect(2460, 4740, 555, 255), "", 9.75},
            {"Label5", QRect(3060, 4740, 495, 255), "Zmax", 9.75},
            {"Label6", QRect(3600, 4740, 1335, 255), "", 9.75},
        }};
}

FigureWindowSpec sixFigs()
{
    // Surfaces and frames start empty and are filled by the loops below.
    FigureWindowSpec spec{"SixFigs", "Kovane WIn Six Figures", QRect(-105, 585, 9480, 6180), {}, {}, 50, {}};
    // Three columns 2400 twips apart and two rows 2880 apart. Rows form the outer loop, so
    // pictures 1–3 are the top row and 4–6 the bottom, matching lblPicture1–3 at y 2640 and
    // lblPicture4–6 at y 5520.
    const int xs[] = {420, 2820, 5220};
    const int ys[] = {300, 3180};
    for (const int y : ys) {
        for (const int x : xs) {
            spec.surfaces.emplace_back(x, y, 2175, 2175);
            // Each frame reaches 60 twips past its surface on every side. The surface at (420,
            // 300), 2175 square, gets a frame at (360, 240), 2295 square.
            spec.frames.emplace_back(x - 60, y - 60, 2295, 2295);
        }
    }
    spec.labels = {
        {"lblPicture1", QRect(780, 2640, 1800, 315), "Amplitude   x1", 11.25},
        {"lblPicture2", QRect(3240, 2640, 1800, 315), "Amplitude   x5", 11.25},
        {"lblPicture3", QRect(5580, 2640, 1800, 315), "Amplitude   x10", 11.25},
        {"lblPicture4", QRect(780, 5520, 1800, 315), "Interval   x1", 11.25},
        {"lblPicture5", QRect(3315, 5520, 1800, 315), "Interval   x2", 11.25},
        {"lblPicture6", QRect(5655, 5520, 1800, 315), "Interval   x4", 11.25},
    };
    return spec;
}

} // namespace

const FigureWindowSpec& figureWindowSpec(FigureWindow window)
{
    // Built once on the first call. It is indexed by the enum's value, so the order here must
    // follow the enumerators' values.
    static const FigureWindowSpec specs[] = {singleFig(), doubleFigs(), sixFigs()};
    return specs[static_cast<int>(window)];
}

} // namespace kvx::ui
