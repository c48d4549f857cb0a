// The Explorer's state as its events move it, with the drawing thread's
// drawer served in turn in place of the thread: what new data and new
// frames keep, a coarse picture followed by the full one, an old result
// left unshown, a refusal keeping the picture, and the frames stepped,
// played and paused.
#include "explorer/ExplorerSession.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::Hdf5DatasetSpec;
using testing::TempFolder;

constexpr hsize_t kX = 9;
constexpr hsize_t kY = 7;
constexpr hsize_t kFrames = 4;

double bump(double i, double j)
{
    return 1.0 / (1.0 + (i - 4) * (i - 4) + (j - 3) * (j - 3));
}

// ez[i, j, t]: the bump, higher from frame to frame.
Hdf5DatasetSpec timeSeries()
{
    Hdf5DatasetSpec spec{"ez", {kX, kY, kFrames}, {}, {}};
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t j = 0; j < kY; ++j) {
            for (hsize_t t = 0; t < kFrames; ++t) {
                spec.real.push_back(
                    static_cast<double>(t + 1) * bump(static_cast<double>(i), static_cast<double>(j)));
            }
        }
    }
    return spec;
}

std::string bumpFile(int nx, int ny)
{
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            text += std::to_string(bump(i, j)) + "\n";
        }
    }
    return text;
}

enum class Do {
    Draw, // the thread serves the job waiting and its picture arrives
    DrawAll, // until nothing waits
    Hold, // the thread serves the job waiting; its picture arrives at Late
    Late,
    Pin, // grid point (2, 2) of the data shown
    Line, // corner to corner of the map
    Region, // points (2, 2) to (5, 5) of the data shown
    Back, // the region before
    SameSizeFile, // the fields name another file of the same size
    OtherSizeFile, // another file, of another size
    MissingFile, // a file that is not there
    SeriesFile, // the time series again
    Frame, // frame n shown
    Step, // frames stepped by n
    Play,
    Pause,
    PlayNext, // the play timer's tick
    DragStart,
    Redraw, // the view drawn from every n-th point
    Settle, // the mouse rests while dragging
    DragEnd,
    Colour, // the map filled
    Progress, // the thread's line on a pass over the frames
    Trace, // the pinned point's values over the frames arrive
    Unpin, // Esc: the pin and the line go
    Repin, // another point pinned
};

struct Event {
    Do what;
    std::int64_t n = 0;
};

// What a row expects after its events; unset: not checked.
struct Expect {
    std::optional<bool> pinned = std::nullopt;
    std::optional<std::size_t> regions = std::nullopt;
    std::optional<bool> line = std::nullopt;
    std::optional<int> coarseness = std::nullopt; // of the picture shown
    std::optional<bool> waiting = std::nullopt; // a job asked for and not yet answered
    std::optional<int> askedCoarseness = std::nullopt; // of the last job asked for
    std::optional<std::uint64_t> frame = std::nullopt; // asked for
    std::optional<bool> playing = std::nullopt;
    std::optional<bool> refused = std::nullopt;
    std::optional<int> picturesShown = std::nullopt;
    std::optional<int> shownNotches = std::nullopt; // the wheel's, in the picture shown
    std::optional<std::string> status = std::nullopt; // the status line last shown
    std::optional<std::string> statusStart = std::nullopt;
    std::optional<bool> traced = std::nullopt; // the trace shown in the profile's place
};

// A session opened on frame 1 of the time series, its first picture shown;
// the drawer serves its jobs in turn, as the thread would.
class ExplorerRun {
public:
    ExplorerRun()
    {
        EXPECT_TRUE(testing::writeHdf5File(series, {timeSeries()}));
        startUp(form);
        setFile(series + ":ez[:,:,1]", kX, kY);
        take(session.open());
        drawAll();
        if (session.picture()) {
            firstHeightFactor = session.picture()->settings.viewing.heightFactor;
        }
    }

    void setFile(const std::string& input, hsize_t nx, hsize_t ny)
    {
        form.setText(TextField::InputFileName, input);
        form.setText(TextField::DataX, std::to_string(nx));
        form.setText(TextField::DataY, std::to_string(ny));
        session.fieldsChanged();
        take(session.takeFieldChanges());
    }

    // Hands the change's jobs to the thread, each replacing one still waiting.
    void take(const ExplorerChange& change)
    {
        if (change.status) {
            statusLine = *change.status;
        }
        for (const ExplorerAsk& ask : change.asks) {
            waiting = waiting ? ExplorerAsk{ask.number, supersede(waiting->job, ask.job)} : ask;
            lastAsked = ask.job;
        }
    }

    [[nodiscard]] ExplorerArrival serve()
    {
        ExplorerArrival arrival;
        if (!waiting) {
            ADD_FAILURE() << "nothing asked for";
            return arrival;
        }
        const ExplorerAsk ask = *waiting;
        waiting.reset();
        arrival.number = ask.number;
        ExplorerDrawn drawn = drawer.serve(ask.job);
        if (!drawn) {
            arrival.message = drawn.error();
            return arrival;
        }
        arrival.ok = true;
        arrival.data = drawn->data;
        arrival.picture = drawn->picture;
        arrival.drawMilliseconds = drawn->drawMilliseconds;
        arrival.frames = drawn->frames;
        arrival.generation = drawn->generation;
        return arrival;
    }

    void drawAll()
    {
        while (waiting) {
            take(session.receive(serve()));
        }
    }

    // The sampled point (i, j) of the data shown, on the map.
    [[nodiscard]] PlotPoint onMap(std::int64_t i, std::int64_t j) const
    {
        return contourMapPlace(*session.data(), *session.picture(), GridPoint{i, j});
    }

    void run(const Event& event)
    {
        switch (event.what) {
        case Do::Draw:
            take(session.receive(serve()));
            break;
        case Do::DrawAll:
            drawAll();
            break;
        case Do::Hold:
            held = serve();
            break;
        case Do::Late:
            take(session.receive(held));
            break;
        case Do::Pin:
            take(session.pin(GridPoint{2, 2}));
            break;
        case Do::Line: {
            const ValueGrid& grid = session.data()->grid;
            take(session.chooseLine(onMap(1, 1), onMap(grid.CountX, grid.CountY)));
            break;
        }
        case Do::Region:
            take(session.chooseRegion(onMap(2, 2), onMap(5, 5)));
            break;
        case Do::Back:
            take(session.previousRegion());
            break;
        case Do::SameSizeFile:
            setFile(folder.write("same.dat", bumpFile(kX, kY)), kX, kY);
            break;
        case Do::OtherSizeFile:
            setFile(folder.write("other.dat", bumpFile(8, 6)), 8, 6);
            break;
        case Do::MissingFile:
            setFile(folder.file("missing.dat"), kX, kY);
            break;
        case Do::SeriesFile:
            setFile(series + ":ez[:,:,1]", kX, kY);
            break;
        case Do::Frame:
            take(session.showFrame(static_cast<std::uint64_t>(event.n)));
            break;
        case Do::Step:
            take(session.stepFrame(event.n));
            break;
        case Do::Play:
            take(session.play());
            break;
        case Do::Pause:
            take(session.pause());
            break;
        case Do::PlayNext:
            take(session.playNext());
            break;
        case Do::DragStart:
            take(session.dragStarted());
            break;
        case Do::Redraw:
            (void)session.scaleHeights(1);
            take(session.redraw(static_cast<int>(event.n)));
            break;
        case Do::Settle:
            take(session.settled());
            break;
        case Do::DragEnd:
            take(session.dragEnded());
            break;
        case Do::Colour:
            take(session.chooseColour(ColourChoice{MapMode::Colour, std::nullopt, false}));
            break;
        case Do::Progress:
            take(session.progress("Reading frames for their scale: 2 of 4"));
            break;
        case Do::Trace: {
            PointTrace trace;
            trace.samples = {{0, "ez[:,:,0]", 0, 1.5}, {1, "ez[:,:,1]", 1, 2.5}};
            trace.pointText = "at i 2, j 2 (x 1, y 1)";
            const ExplorerChange change = session.showTrace(trace);
            EXPECT_EQ(change.profile, session.pinned().has_value());
            take(change);
            break;
        }
        case Do::Unpin:
            take(session.clearPinAndLine());
            break;
        case Do::Repin:
            take(session.pin(GridPoint{3, 3}));
            break;
        }
    }

    void check(const char* name, const Expect& e) const
    {
        SCOPED_TRACE(name);
        if (e.pinned) {
            EXPECT_EQ(session.pinned().has_value(), *e.pinned);
        }
        if (e.regions) {
            EXPECT_EQ(session.regions().size(), *e.regions);
        }
        if (e.line) {
            EXPECT_EQ(session.profileLine().has_value(), *e.line);
            EXPECT_EQ(session.profile().has_value(), *e.line);
        }
        if (e.coarseness) {
            ASSERT_TRUE(session.picture());
            EXPECT_EQ(session.picture()->coarseness, *e.coarseness);
        }
        if (e.waiting) {
            EXPECT_EQ(!session.answered(), *e.waiting);
            EXPECT_EQ(waiting.has_value(), *e.waiting);
        }
        if (e.askedCoarseness) {
            EXPECT_EQ(lastAsked.coarseness, *e.askedCoarseness);
        }
        if (e.frame) {
            ASSERT_TRUE(session.frameAsk());
            EXPECT_EQ(session.frameAsk()->index, *e.frame);
        }
        if (e.playing) {
            EXPECT_EQ(session.playing(), *e.playing);
        }
        if (e.refused) {
            EXPECT_EQ(session.refused(), *e.refused);
            EXPECT_EQ(session.canPick(), !*e.refused);
            EXPECT_TRUE(session.picture()) << "the old picture stays";
        }
        if (e.picturesShown) {
            EXPECT_EQ(session.picturesShown(), *e.picturesShown);
        }
        if (e.shownNotches) {
            ASSERT_TRUE(session.picture());
            double factor = firstHeightFactor;
            for (int k = 0; k < *e.shownNotches; ++k) {
                factor = wheeledHeightFactor(factor, 1);
            }
            EXPECT_EQ(session.picture()->settings.viewing.heightFactor, factor);
        }
        if (e.status) {
            EXPECT_EQ(statusLine, *e.status);
        }
        if (e.statusStart) {
            EXPECT_EQ(statusLine.substr(0, e.statusStart->size()), *e.statusStart) << statusLine;
        }
        if (e.traced) {
            EXPECT_EQ(session.trace().has_value(), *e.traced);
        }
    }

    TempFolder folder;
    std::string series = folder.file("run.h5");
    SilentStatus status;
    FormModel form{status};
    ExplorerSession session{form};
    ExplorerDrawer drawer;
    std::optional<ExplorerAsk> waiting = std::nullopt; // the job the thread has not started
    ExplorerJob lastAsked;
    ExplorerArrival held;
    double firstHeightFactor = 0;
    std::string statusLine; // as the last change left it
};

struct Row {
    const char* name;
    std::vector<Event> events;
    Expect expect;
};

// Each row's events, from a session of its own, then its checks.
void runEach(std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        ExplorerRun explorer;
        ASSERT_TRUE(explorer.session.picture()) << "the first picture";
        for (const Event& event : row.events) {
            explorer.run(event);
        }
        explorer.check(row.name, row.expect);
    }
}

const std::vector<Event> kMarked{{Do::Pin}, {Do::Line}, {Do::Region}, {Do::DrawAll}};

std::vector<Event> marked(std::initializer_list<Event> then)
{
    std::vector<Event> events = kMarked;
    events.insert(events.end(), then);
    return events;
}

TEST(ExplorerSession, NewDataClearTheMarksAndANewFrameKeepsThem)
{
    runEach({
        {"the region's picture keeps the pin and the line", marked({}),
            {.pinned = true, .regions = 1, .line = true}},
        {"another frame keeps them", marked({{Do::Frame, 2}, {Do::DrawAll}}),
            {.pinned = true, .regions = 1, .line = true, .frame = 2}},
        {"a turned view keeps them", marked({{Do::Redraw, 1}, {Do::DrawAll}}),
            {.pinned = true, .regions = 1, .line = true}},
        {"back to the whole grid keeps the pin and the line", marked({{Do::Back}, {Do::DrawAll}}),
            {.pinned = true, .regions = 0, .line = true}},
        {"another file of the same size clears them", marked({{Do::SameSizeFile}, {Do::DrawAll}}),
            {.pinned = false, .regions = 0, .line = false}},
        {"a file of another size clears them", marked({{Do::OtherSizeFile}, {Do::DrawAll}}),
            {.pinned = false, .regions = 0, .line = false}},
    });
}

TEST(ExplorerSession, ATraceTakesTheProfilesPlaceUntilAnotherPinOrLineReplacesIt)
{
    runEach({
        {"without a pin there is nothing to trace", {{Do::Trace}}, {.traced = false}},
        {"the trace replaces the line", {{Do::Pin}, {Do::Line}, {Do::Trace}},
            {.pinned = true,
                .line = false,
                .statusStart = "Trace of 2 frames at i 2, j 2 (x 1, y 1); Save Profile…",
                .traced = true}},
        {"it stays over frames and turns",
            {{Do::Pin}, {Do::Trace}, {Do::Frame, 2}, {Do::Redraw, 1}, {Do::DrawAll}},
            {.pinned = true, .traced = true}},
        {"a new line replaces it", {{Do::Pin}, {Do::Trace}, {Do::Line}}, {.line = true, .traced = false}},
        {"another pin clears it", {{Do::Pin}, {Do::Trace}, {Do::Repin}}, {.pinned = true, .traced = false}},
        {"Esc clears it", {{Do::Pin}, {Do::Trace}, {Do::Unpin}}, {.pinned = false, .traced = false}},
        {"new data clear it", {{Do::Pin}, {Do::Trace}, {Do::SameSizeFile}, {Do::DrawAll}},
            {.pinned = false, .traced = false}},
    });
}

TEST(ExplorerSession, ACoarsePictureIsFollowedByTheFullOneOnceTheMouseLetsGo)
{
    runEach({
        {"without a drag the full one is asked at once", {{Do::Redraw, 4}, {Do::Draw}},
            {.coarseness = 4, .waiting = true, .askedCoarseness = 1}},
        {"and shown", {{Do::Redraw, 4}, {Do::DrawAll}}, {.coarseness = 1, .waiting = false}},
        {"while dragging the coarse one stays", {{Do::DragStart}, {Do::Redraw, 4}, {Do::DrawAll}},
            {.coarseness = 4, .waiting = false}},
        {"the mouse resting asks for the full one",
            {{Do::DragStart}, {Do::Redraw, 4}, {Do::DrawAll}, {Do::Settle}, {Do::DrawAll}},
            {.coarseness = 1, .waiting = false}},
        {"letting go asks for the full one",
            {{Do::DragStart}, {Do::Redraw, 4}, {Do::DrawAll}, {Do::DragEnd}, {Do::DrawAll}},
            {.coarseness = 1, .waiting = false}},
        {"not while a newer picture is on its way",
            {{Do::Redraw, 4}, {Do::Hold}, {Do::Redraw, 4}, {Do::Late}},
            {.coarseness = 4, .waiting = true, .askedCoarseness = 4}},
    });
}

TEST(ExplorerSession, AResultOlderThanThePictureShownIsNotShown)
{
    // Each redraw turns the wheel a notch first.
    runEach({
        {"a held result shown when it comes in order", {{Do::Redraw, 1}, {Do::Hold}, {Do::Late}},
            {.picturesShown = 2, .shownNotches = 1}},
        {"a held result older than the one shown is dropped",
            {{Do::Redraw, 1}, {Do::Hold}, {Do::Redraw, 1}, {Do::Draw}, {Do::Late}},
            {.waiting = false, .picturesShown = 2, .shownNotches = 2}},
        {"an older result is shown when it is the newest to come",
            {{Do::Redraw, 1}, {Do::Hold}, {Do::Redraw, 1}, {Do::Late}},
            {.waiting = true, .picturesShown = 2, .shownNotches = 1}},
    });
}

TEST(ExplorerSession, ARefusalKeepsThePictureUntilOneIsDrawnAgain)
{
    runEach({
        {"refused", {{Do::MissingFile}, {Do::DrawAll}}, {.refused = true, .picturesShown = 2}},
        {"no region is chosen on a refused picture", {{Do::MissingFile}, {Do::DrawAll}, {Do::Region}},
            {.regions = 0, .waiting = false, .refused = true}},
        {"a picture drawn again ends it", {{Do::MissingFile}, {Do::DrawAll}, {Do::SeriesFile}, {Do::DrawAll}},
            {.refused = false, .picturesShown = 3}},
        {"a refusal stops the playing", {{Do::Play}, {Do::MissingFile}, {Do::DrawAll}},
            {.playing = false, .refused = true}},
    });
}

TEST(ExplorerSession, FramesStepWithinTheSourceAndPlayRoundIt)
{
    // Frame 1 of 4 is shown.
    runEach({
        {"a step forward", {{Do::Step, 1}}, {.frame = 2}},
        {"steps stop at the last frame", {{Do::Step, 1}, {Do::Step, 1}, {Do::Step, 1}}, {.frame = 3}},
        {"steps back stop at the first", {{Do::Step, -1}, {Do::Step, -1}}, {.frame = 0}},
        {"a frame asked past the end is the last", {{Do::Frame, 9}}, {.frame = 3}},
        {"playing goes on to the next frame", {{Do::Play}, {Do::PlayNext}}, {.frame = 2, .playing = true}},
        {"and round after the last", {{Do::Frame, 3}, {Do::DrawAll}, {Do::Play}, {Do::PlayNext}},
            {.frame = 0, .playing = true}},
        {"a played frame on its way is not overtaken", {{Do::Play}, {Do::PlayNext}, {Do::PlayNext}},
            {.frame = 2, .playing = true}},
        {"the next tick after it came moves on", {{Do::Play}, {Do::PlayNext}, {Do::DrawAll}, {Do::PlayNext}},
            {.frame = 3, .playing = true}},
        {"pausing asks for the frame exactly", {{Do::Play}, {Do::PlayNext}, {Do::DrawAll}, {Do::Pause}},
            {.waiting = true, .askedCoarseness = 1, .frame = 2, .playing = false}},
        {"a step pauses", {{Do::Play}, {Do::Step, 1}}, {.frame = 2, .playing = false}},
        {"data without frames do not play", {{Do::SameSizeFile}, {Do::DrawAll}, {Do::Play}},
            {.waiting = false, .playing = false}},
    });
}

TEST(ExplorerSession, TheStatusLineSaysWhatTheLastEventMeant)
{
    runEach({
        {"a refusal says why", {{Do::MissingFile}, {Do::DrawAll}}, {.statusStart = "Cannot"}},
        {"and the next picture takes it back",
            {{Do::MissingFile}, {Do::DrawAll}, {Do::SeriesFile}, {Do::DrawAll}}, {.status = ""}},
        {"a pin reads its point", {{Do::Pin}}, {.statusStart = "i 2  j 2  "}},
        {"and again on the next frame", {{Do::Pin}, {Do::Line}, {Do::Frame, 2}, {Do::DrawAll}},
            {.statusStart = "i 2  j 2  "}},
        {"a line counts its values", {{Do::Line}}, {.statusStart = "Profile of 9 values"}},
        {"a progress line goes with the picture it was for",
            {{Do::Line}, {Do::Redraw, 1}, {Do::Progress}, {Do::Draw}},
            {.statusStart = "Profile of 9 values"}},
        {"the mouse turning the view shows the last message", {{Do::Line}, {Do::Pin}, {Do::DragStart}},
            {.statusStart = "Profile of 9 values"}},
    });
}

TEST(ExplorerSession, AColourBeforeTheFirstPictureReadsTheFieldsAgain)
{
    ExplorerRun explorer;
    ExplorerSession fresh(explorer.form);
    const ExplorerChange opened = fresh.open();
    ASSERT_EQ(opened.asks.size(), 1U);
    const ExplorerChange early = fresh.chooseColour(ColourChoice{MapMode::Colour, std::nullopt, false});
    ASSERT_EQ(early.asks.size(), 1U);
    EXPECT_TRUE(early.asks[0].job.fields);
    EXPECT_EQ(early.asks[0].number, 2U);
    // Once a picture is shown, the colour alone is drawn again.
    explorer.run({Do::Colour});
    EXPECT_FALSE(explorer.lastAsked.fields);
    ASSERT_TRUE(explorer.lastAsked.colour);
    EXPECT_EQ(explorer.lastAsked.colour->map, MapMode::Colour);
    // The same choice again asks nothing.
    EXPECT_TRUE(explorer.session.chooseColour(explorer.session.colour()).asks.empty());
}

TEST(ExplorerSession, ClosingForgetsTheDataAndAResultStillOnItsWay)
{
    ExplorerRun explorer;
    ExplorerSession& session = explorer.session;
    explorer.run({Do::Pin});
    explorer.run({Do::Region});
    const ExplorerChange closed = session.close();
    EXPECT_TRUE(closed.regionsCleared);
    EXPECT_FALSE(session.picture());
    EXPECT_FALSE(session.pinned());
    EXPECT_TRUE(session.regions().empty());
    EXPECT_TRUE(session.answered());
    // The region's picture drawn before the window closed is not shown.
    EXPECT_FALSE(session.receive(explorer.serve()).picture);
    EXPECT_FALSE(session.picture());
}

} // namespace
} // namespace kvx

namespace kvx {
namespace {

// A block of a second material at the sampled points i 4…5, j 3…4 of the
// 9 × 7 grid: x 3…4, y 2…3.
Hdf5DatasetSpec blockStructure()
{
    Hdf5DatasetSpec spec{"eps", {kX, kY}, {}, {}};
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t j = 0; j < kY; ++j) {
            spec.real.push_back(i >= 3 && i < 5 && j >= 2 && j < 4 ? 4.0 : 1.0);
        }
    }
    return spec;
}

TEST(ExplorerSession, TheStructureIsTracedOnceAndFollowsFramesAndRegions)
{
    ExplorerRun explorer;
    ExplorerSession& session = explorer.session;
    ASSERT_TRUE(session.picture());
    const std::string structure = explorer.folder.file("eps.h5");
    ASSERT_TRUE(testing::writeHdf5File(structure, {blockStructure()}));
    explorer.take(session.chooseStructure(StructureChoice{structure + ":eps", {}}));
    // Eight edges, two points each; the first is the block's left edge.
    ASSERT_EQ(session.structureOutline().size(), 16u) << explorer.statusLine;
    const GridProjection& view = session.picture()->view;
    const ProjectedPoint first = ProjectPoint(view, 2.5, 1.5, view.BaseLevel);
    EXPECT_EQ(session.structureOutline().front().u, first.u);
    EXPECT_EQ(session.structureOutline().front().v, first.v);

    // Another frame and a view drawn again keep it, traced once: the file
    // is no longer read.
    std::filesystem::rename(structure, structure + ".gone");
    explorer.run({Do::Frame, 2});
    explorer.run({Do::DrawAll});
    explorer.run({Do::Redraw, 1});
    explorer.run({Do::DrawAll});
    EXPECT_EQ(session.structureOutline().size(), 16u);
    std::filesystem::rename(structure + ".gone", structure);

    // The region i 2…5, j 2…5 cuts the block's right edge off: six edges.
    explorer.run({Do::Region});
    explorer.run({Do::DrawAll});
    ASSERT_EQ(session.regions().size(), 1u);
    EXPECT_EQ(session.structureOutline().size(), 12u);

    explorer.take(session.chooseStructure(std::nullopt));
    EXPECT_TRUE(session.structureOutline().empty());

    // Another shape is refused in the status line; no structure is kept.
    Hdf5DatasetSpec wide = blockStructure();
    wide.shape = {kY, kX};
    ASSERT_TRUE(testing::writeHdf5File(explorer.folder.file("wide.h5"), {wide}));
    explorer.take(session.chooseStructure(StructureChoice{explorer.folder.file("wide.h5") + ":eps", {}}));
    EXPECT_FALSE(session.structure());
    EXPECT_TRUE(session.structureOutline().empty());
    EXPECT_NE(explorer.statusLine.find("7 × 9"), std::string::npos) << explorer.statusLine;
    EXPECT_NE(explorer.statusLine.find("9 × 7"), std::string::npos) << explorer.statusLine;
}

} // namespace
} // namespace kvx
