// The Explorer's zoom and regions: a zoom about the mouse keeps the point
// under it, the kept picture moved while zooming lands where the exact one
// will, a region's picture is the picture of a file cropped to it, and the
// input text that gives an Overview of the region.
#include "explorer/ExplorerRegion.h"
#include "commands/FormCommands.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerProbe.h"
#include "figures/FigureZoom.h"
#include "overview/GridLoading.h"
#include "support/ArrayFiles.h"
#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// KVX_SOURCE_DIR is supplied when the test is built; the example inputs are read from its examples
// folder.
const std::string kExamples = std::string(KVX_SOURCE_DIR) + "/examples/";

// The user coordinates of the point at (fx, fy) of a figure showing `zoom` of `whole`.
std::pair<double, double> pointAt(const UserCoordinates& whole, const FigureZoom& zoom, double fx, double fy)
{
    // fx and fy are fractions of the shown figure measured from x1 and y1, so (0, 0) is the corner
    // (x1, y1) and (1, 1) is the corner (x2, y2).
    const UserCoordinates c = zoomedCoordinates(whole, zoom);
    return {c.x1 + fx * (c.x2 - c.x1), c.y1 + fy * (c.y2 - c.y1)};
}

TEST(ExplorerZoom, TheWheelKeepsThePointUnderTheMouseWhereItIs)
{
    const UserCoordinates whole{-70, -70, 70, 70};
    const FigureZoom zoomed{4, 0.5, -0.25};
    const struct {
        const char* name;
        FigureZoom from;
        double factor;
        double fx;
        double fy;
    } cases[] = {
        {"in, from whole, off centre", {}, 1.25, 0.8, 0.3},
        {"in, from whole, at a corner", {}, 3, 0, 1},
        {"in again, zoomed and moved", zoomed, 2, 0.1, 0.9},
        {"out, not as far as whole", zoomed, 0.5, 0.5, 0.5},
        {"a part of a notch", zoomed, std::pow(1.25, 0.25), 0.37, 0.61},
    };
    for (const auto& c : cases) {
        const FigureZoom after = zoomedAbout(c.from, c.factor, c.fx, c.fy);
        // Magnifications multiply, so a zoom by a quarter power of 1.25 is a fraction of one 1.25
        // step.
        EXPECT_DOUBLE_EQ(after.magnification, c.from.magnification * c.factor) << c.name;
        // The point under the mouse at (fx, fy) before the zoom must still be at (fx, fy) after
        // it.
        const auto [x0, y0] = pointAt(whole, c.from, c.fx, c.fy);
        const auto [x1, y1] = pointAt(whole, after, c.fx, c.fy);
        EXPECT_NEAR(x1, x0, 1e-9) << c.name;
        EXPECT_NEAR(y1, y0, 1e-9) << c.name;
    }
}

TEST(ExplorerZoom, ItStaysWithinTheWholeFigureAndComesBackToItExactly)
{
    const UserCoordinates whole{-3, -2, 5, 6};
    // Out past whole: the whole figure, exactly as drawn unzoomed.
    const FigureZoom in = zoomedAbout({}, 8, 0.9, 0.1);
    // 8 × 1/20 = 0.4, below whole, so the zoom must settle on the whole figure rather than shrink
    // it.
    const FigureZoom out = zoomedAbout(in, 1 / 20.0, 0.2, 0.2);
    EXPECT_TRUE(out.whole());
    // Exact equality: the whole view must be drawn with exactly the unzoomed coordinates, with no
    // rounding left over.
    EXPECT_EQ(zoomedCoordinates(whole, out), whole);
    // The magnification is capped rather than allowed to grow without bound.
    EXPECT_EQ(zoomedAbout({}, 1e9, 0.5, 0.5).magnification, FigureZoom::kMostMagnification);
    // A pan, or a zoom at the edge, never shows beyond the figure's square.
    for (const FigureZoom zoom : {pannedBy(in, -3, 0.5), pannedBy(in, 0.7, -2), zoomedAbout(in, 1.5, 1, 1)}) {
        const UserCoordinates shown = zoomedCoordinates(whole, zoom);
        EXPECT_GE(shown.x1, whole.x1 - 1e-12);
        EXPECT_LE(shown.x2, whole.x2 + 1e-12);
        EXPECT_GE(shown.y1, whole.y1 - 1e-12);
        EXPECT_LE(shown.y2, whole.y2 + 1e-12);
    }
    // A pan moves what lies under the mouse with it.
    const FigureZoom panned = pannedBy(in, 0.05, -0.02);
    // A pan by (0.05, −0.02) moves the point that sat at the centre to (0.55, 0.48) of the figure.
    const auto [x0, y0] = pointAt(whole, in, 0.5, 0.5);
    const auto [x1, y1] = pointAt(whole, panned, 0.55, 0.48);
    EXPECT_NEAR(x1, x0, 1e-12);
    EXPECT_NEAR(y1, y0, 1e-12);
    // Whole, a pan does nothing.
    EXPECT_TRUE(pannedBy({}, 0.3, 0.3).whole());
}

TEST(ExplorerZoom, TheKeptPictureLandsWhereTheExactOneWill)
{
    const UserCoordinates whole{-10, -10, 10, 10};
    const FigureZoom drawn{2.5, 0.3, -0.4};
    // shown differs from drawn by both a pan and a zoom, so the kept picture must be both moved
    // and scaled.
    const FigureZoom shown = zoomedAbout(pannedBy(drawn, 0.1, 0.05), 1.7, 0.3, 0.8);
    const PlaceFraction place = keptPicturePlace(drawn, shown);
    const UserCoordinates d = zoomedCoordinates(whole, drawn);
    const UserCoordinates s = zoomedCoordinates(whole, shown);
    // A point of the picture at (a, b) of the kept image, and where the exact one puts it.
    for (const auto& [a, b] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}, std::pair{0.25, 0.7}}) {
        // A point at fraction (a, b) of the drawn picture, in user units, is compared with its
        // fraction of the shown view; the kept image's placement must give that same fraction.
        const double x = d.x1 + a * (d.x2 - d.x1);
        const double y = d.y1 + b * (d.y2 - d.y1);
        EXPECT_NEAR(place.left + a * place.width, (x - s.x1) / (s.x2 - s.x1), 1e-12);
        EXPECT_NEAR(place.top + b * place.height, (y - s.y1) / (s.y2 - s.y1), 1e-12);
    }
    // Unchanged, the kept picture fills the view exactly.
    EXPECT_EQ(keptPicturePlace(shown, shown), (PlaceFraction{0, 0, 1, 1}));
}

// What the input text of a region reads of the grid: its size and steps.
ValueGrid sampling(double dataX, double dataY, int stepX = 1, double stepY = 1)
{
    // Only the data sizes and steps are set; these are the fields the region's input text reads.
    ValueGrid grid;
    grid.DataX = dataX;
    grid.DataY = dataY;
    grid.StepX = static_cast<std::int16_t>(stepX);
    grid.StepY = stepY;
    return grid;
}

TEST(ExplorerRegion, TheInputTextOfARegionAddsItsRangesToTheInputsOwn)
{
    // Regions are 1-based and inclusive; the slices written are 0-based and end-exclusive. In the
    // second case the input already starts at raw column 10, so region columns 2 … 11 become raw
    // columns 11 … 21 (10 points). Its rows 1 … 50 cover all the rows the input kept, so 5:-6
    // stays as written.
    const struct {
        const char* input;
        ValueGrid grid;
        GridRegion region;
        const char* expected; // after the examples' folder
        std::uint64_t dataX;
        std::uint64_t dataY;
    } cases[] = {
        {"gaussian.ex", sampling(61, 61), {11, 40, 6, 55}, "gaussian.ex[10:40,5:55]", 30, 50},
        {"gaussian.ex[10:50,5:-6]", sampling(40, 50), {2, 11, 1, 50}, "gaussian.ex[11:21,5:-6]", 10, 50},
        {"gaussian.h5:ex", sampling(61, 61), {1, 61, 3, 4}, "gaussian.h5:ex[:,2:4]", 61, 2},
        {"run.h5:ez[:, :, 5]", sampling(61, 61), {50, 60, 1, 61}, "run.h5:ez[49:60,:,5]", 11, 61},
        {"run.h5:ez[0, -40:, 3:]", sampling(40, 58), {31, 40, 2, 5}, "run.h5:ez[0,-10:,4:8]", 10, 4},
        {"f.npy[-51:-11, 5:-6]", sampling(40, 50), {1, 39, 2, 3}, "f.npy[-51:-12,6:8]", 39, 2},
        // Every second column and every third row from the first: points 4 … 9
        // are raw columns 6 … 16, points 2 … 5 raw rows 3 … 12.
        {"waveguide.npy", sampling(51, 41, 2, 3), {4, 9, 2, 5}, "waveguide.npy[6:17,3:13]", 11, 10},
        // Rows 1.5 apart, rounded half to even: points 3 … 6 are raw rows 3 … 9 (1-based 4 … 8.5 → 8).
        {"f.npy", sampling(61, 61, 1, 1.5), {1, 61, 3, 6}, "f.npy[:,3:8]", 61, 5},
    };
    for (const auto& c : cases) {
        // Other cases follow the same rule. For "[0, -40:, 3:]", columns 31 … 40 of 40 start 10
        // before the end, so the slice becomes -10: and stays open. Rows 2 … 5 after 3 become 4:8,
        // and the fixed 0 is kept.
        const Result<RegionInput> region = regionInputText(kExamples + c.input, c.grid, c.region);
        ASSERT_TRUE(region.has_value()) << c.input << ": " << failureOf(region);
        EXPECT_EQ(region->inputText, kExamples + c.expected) << c.input;
        EXPECT_EQ(region->dataX, c.dataX) << c.input;
        EXPECT_EQ(region->dataY, c.dataY) << c.input;
    }
    // Only one axis is left as a range, so no two-axis region can be written from it.
    EXPECT_EQ(failureOf(regionInputText("run.h5:ez[:, 2, 5]", sampling(9, 9), {1, 5, 1, 5})),
        "run.h5:ez[:, 2, 5] keeps 1 axes; a region needs the two of the grid");
    // rfind from 0 checks that the message begins with the input text and a colon; the rest of the
    // message is left unchecked.
    EXPECT_EQ(failureOf(regionInputText("run.h5:ez[:, 2:, x]", sampling(9, 9), {1, 5, 1, 5}))
                  .rfind("run.h5:ez[:, 2:, x]: ", 0),
        0U);
}

std::vector<std::pair<Rgb, std::vector<DisplayPoint>>> polylinesOf(const DisplayList& list)
{
    std::vector<std::pair<Rgb, std::vector<DisplayPoint>>> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        out.emplace_back(p.colour, std::vector(p.points.begin(), p.points.end()));
    });
    return out;
}

FigureSettings settings()
{
    FigureSettings s;
    s.viewing = {215, 35, 10};
    s.hiddenLine = true;
    s.spacing = 0.05;
    s.dimension = Dimension::View3D;
    return s;
}

// The region cut from the prepared grid, drawn, and the file cropped to it
// by the region's input text, loaded and drawn: the same lines.
TEST(ExplorerRegion, ItsPictureIsThePictureOfTheFileCroppedToIt)
{
    TempFolder folder;
    // The real parts alone as a NumPy array, already cropped in its input text.
    std::string values;
    // 61·61 points are written, taking item 2k for each k, that is every second item from the
    // first.
    const std::vector<double> items = testing::textDataItems(kExamples + "gaussian.ex");
    for (std::size_t k = 0; k < 61 * 61; ++k) {
        testing::appendValue(values, items[2 * k]);
    }
    testing::writeBytes(folder.file("re.npy"), testing::npyBytes("<f8", false, {61, 61}, values));
    const struct {
        std::string input;
        double dataX;
        double dataY;
        int stepX;
        double stepY;
        Quantity quantity;
        GridRegion region;
    } cases[] = {
        {kExamples + "gaussian.ex", 61, 61, 1, 1, Quantity::RealPart, {12, 40, 5, 33}},
        {kExamples + "gaussian.ex", 61, 61, 2, 3, Quantity::Amplitude, {3, 20, 2, 15}},
        {folder.file("re.npy") + "[4:, :-2]", 57, 59, 1, 2, Quantity::RealValue, {20, 57, 1, 12}},
    };
    for (const auto& c : cases) {
        const GridOptions options{
            c.dataX, c.dataY, static_cast<std::int16_t>(c.stepX), c.stepY, -40, 0.004, 0, 0};
        Result<ValueGrid> grid = loadGrid({{c.input, c.dataX, c.dataY, c.quantity}, options});
        ASSERT_TRUE(grid.has_value()) << c.input << ": " << failureOf(grid);
        // The region is cut from the loaded grid; the second load reads only the file's cropped
        // part, and the two are compared below.
        const ValueGrid region = cropGrid(*grid, c.region, options);

        const Result<RegionInput> input = regionInputText(c.input, *grid, c.region);
        ASSERT_TRUE(input.has_value()) << failureOf(input);
        // The cropped load needs the region's own sizes, as regionInputText counts them; the steps
        // and the other options stay the same.
        GridOptions cropped = options;
        cropped.dataX = static_cast<double>(input->dataX);
        cropped.dataY = static_cast<double>(input->dataY);
        const Result<ValueGrid> file
            = loadGrid({{input->inputText, cropped.dataX, cropped.dataY, c.quantity}, cropped});
        ASSERT_TRUE(file.has_value()) << input->inputText << ": " << failureOf(file);
        EXPECT_EQ(region.CountX, c.region.countI());
        EXPECT_EQ(region.CountY, c.region.countJ());
        // The levels drawn come from these values, so an equal maximum and equal level counts show
        // that both drawings use the same levels.
        EXPECT_EQ(region.MaxValue, file->MaxValue) << input->inputText;
        EXPECT_EQ(region.PositiveLevelCount, file->PositiveLevelCount);
        EXPECT_EQ(region.NegativeLevelCount, file->NegativeLevelCount);

        // Both pictures use the same settings and each one's own coordinates, so equal polylines
        // mean the same lines in the same places.
        const ExplorerPicture shown = drawExplorerPicture(
            region, settings(), explorerCoordinates(region, kvx::ProjectionOptions{.heightFactor = 10}, 1.0));
        const ExplorerPicture overview = drawExplorerPicture(
            *file, settings(), explorerCoordinates(*file, kvx::ProjectionOptions{.heightFactor = 10}, 1.0));
        EXPECT_GT(shown.wireframe->list().lineCount(), 100U);
        EXPECT_GT(shown.contourMap->list().lineCount(), 20U) << input->inputText;
        EXPECT_TRUE(polylinesOf(shown.wireframe->list()) == polylinesOf(overview.wireframe->list()))
            << input->inputText;
        EXPECT_TRUE(polylinesOf(shown.contourMap->list()) == polylinesOf(overview.contourMap->list()))
            << input->inputText;
    }
}

class ExplorerRegionDrawerTest : public ::testing::Test {
protected:
    // startUp runs first, then the fields are set for the 61 × 61 example read as amplitude.
    ExplorerRegionDrawerTest()
    {
        startUp(form);
        form.setText(TextField::InputFileName, kExamples + "gaussian.ex");
        form.setText(TextField::DataY, "61");
        form.setText(TextField::DataX, "61");
        form.select(OptionButton::Amplitude);
    }

    ExplorerJob fieldsJob()
    {
        return {std::make_shared<ExplorerFields>(form), std::nullopt, 1, std::nullopt};
    }
    // Only the region ask is set; the generation says which drawn data the region belongs to.
    static ExplorerJob regionJob(std::optional<GridRegion> region, std::uint64_t generation)
    {
        ExplorerJob job;
        job.region = ExplorerRegionAsk{region, generation};
        return job;
    }

    // Members are built in declaration order, and form takes status, so status must come before
    // form.
    SilentStatus status;
    FormModel form{status};
    ExplorerDrawer drawer;
};

TEST_F(ExplorerRegionDrawerTest, ARegionIsDrawnAloneNumberedAsTheWholeGrid)
{
    const ExplorerDrawn first = drawer.serve(fieldsJob());
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    EXPECT_EQ(first->region, std::nullopt);
    // 40 − 21 + 1 = 20 columns, which the check of CountX below confirms.
    const GridRegion region{21, 40, 11, 30};
    const ExplorerDrawn cut = drawer.serve(regionJob(region, first->generation));
    ASSERT_TRUE(cut.has_value()) << failureOf(cut);
    EXPECT_EQ(cut->region, region);
    EXPECT_EQ(cut->data->whole, first->data);
    EXPECT_EQ(cut->data->grid.CountX, 20);
    EXPECT_EQ(cut->data->firstI, 21);
    // Framed to fill: a square about the region alone.
    EXPECT_LT(cut->picture->wireframe->list().coordinates().x2,
        first->picture->wireframe->list().coordinates().x2 / 2);
    // The probe tells the whole grid's point, and its value and parts.
    const GridPoint local{3, 4};
    // Local point (3, 4) is whole point (21 + 3 − 1, 11 + 4 − 1) = (23, 14).
    const GridPoint wholePoint = wholeGridPoint(*cut->data, local);
    EXPECT_EQ(wholePoint, (GridPoint{23, 14}));
    EXPECT_EQ(shownGridPoint(*cut->data, wholePoint), local);
    // Whole column 20 lies left of the region's first column, 21, so it is not shown.
    EXPECT_EQ(shownGridPoint(*cut->data, GridPoint{20, 14}), std::nullopt);
    EXPECT_EQ(probeText(*cut->data, local), probeText(*first->data, wholePoint));
    // In this grid x = i − 1 and y = j − 1, so point (23, 14) reads x 22 and y 13.
    EXPECT_EQ(probeText(*cut->data, local).rfind("i 23  j 14  x 22  y 13  value ", 0), 0U);

    // A view change keeps the region; a region of another generation, or
    // data of another shape, draws the whole grid.
    const ExplorerDrawn turned = drawer.serve({nullptr, ProjectionOptions{100, 30, 10}, 1, std::nullopt});
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->data, cut->data);
    // A generation the drawer did not give out marks the ask as stale, and the whole grid is drawn
    // instead.
    const ExplorerDrawn stale = drawer.serve(regionJob(GridRegion{1, 5, 1, 5}, first->generation + 7));
    ASSERT_TRUE(stale.has_value());
    EXPECT_EQ(stale->data, first->data);
    // The same region with the right generation is accepted again.
    EXPECT_EQ(drawer.serve(regionJob(region, first->generation))->data->firstI, 21);
    // A new Step X changes the data's shape: a new generation, no region, and (61 + 1) / 2 = 31
    // columns.
    form.setText(TextField::StepX, "2");
    const ExplorerDrawn stepped = drawer.serve(fieldsJob());
    ASSERT_TRUE(stepped.has_value());
    EXPECT_NE(stepped->generation, first->generation);
    EXPECT_EQ(stepped->region, std::nullopt);
    EXPECT_EQ(stepped->data->grid.CountX, 31);
}

TEST_F(ExplorerRegionDrawerTest, FramesKeepTheRegion)
{
    TempFolder folder;
    std::string values;
    // 9 × 8 × 3 values, so the [:,:,0] slice leaves a third axis to step through as frames.
    for (int k = 0; k < 9 * 8 * 3; ++k) {
        testing::appendValue(values, 0.5 + (k * 7) % 11);
    }
    testing::writeBytes(folder.file("run.npy"), testing::npyBytes("<f8", false, {9, 8, 3}, values));
    const std::string input = folder.file("run.npy") + "[:,:,0]";
    form.setText(TextField::InputFileName, input);
    form.setText(TextField::DataX, "9");
    form.setText(TextField::DataY, "8");
    form.select(OptionButton::RealValue);
    const ExplorerDrawn first = drawer.serve(fieldsJob());
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    ASSERT_TRUE(first->frames.has_value());
    const GridRegion region{2, 6, 3, 7};
    ASSERT_TRUE(drawer.serve(regionJob(region, first->generation)).has_value());
    ExplorerJob next;
    // Asking for frame 2 along the array axis must keep the region that was set on the frame
    // before it.
    next.frame = FrameAsk{input, FrameSourceKind::ArrayAxis, 2, false, false};
    const ExplorerDrawn frame = drawer.serve(next);
    ASSERT_TRUE(frame.has_value()) << failureOf(frame);
    EXPECT_EQ(frame->frames->selection.index, 2U);
    EXPECT_EQ(frame->region, region);
    EXPECT_EQ(frame->data->firstI, 2);
    EXPECT_EQ(frame->data->grid.CountX, 5);
    // The new frame has its own whole data, different from the first frame's.
    EXPECT_NE(frame->data->whole, first->data);
    // The region's point (1, 1) is whole point (2, 3), its first column and row.
    EXPECT_EQ(frame->data->grid.Z(1, 1), frame->data->whole->grid.Z(2, 3));
}

} // namespace
} // namespace kvx
