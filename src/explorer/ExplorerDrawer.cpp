// What the Explorer's drawing thread decides.
#include "explorer/ExplorerDrawer.h"

#include "explorer/PictureLimits.h"
#include "frames/FramePlan.h"
#include "overview/FormRequest.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <utility>

namespace kvx {

ExplorerJob supersede(ExplorerJob waiting, ExplorerJob newer)
{
    if (!newer.draws()) {
        return waiting;
    }
    if (!newer.fields) {
        newer.fields = std::move(waiting.fields);
    }
    if (!newer.frame) {
        newer.frame = std::move(waiting.frame);
    }
    if (!newer.colour) {
        newer.colour = waiting.colour;
    }
    if (!newer.equalAspect) {
        newer.equalAspect = waiting.equalAspect;
    }
    if (!newer.region) {
        newer.region = std::move(waiting.region);
    }
    return newer;
}

bool interruptsFramePass(const ExplorerJob& running, const ExplorerJob& newer)
{
    if (newer.fields) {
        return true;
    }
    if (!newer.frame) {
        return false;
    }
    return !running.frame || newer.frame->inputText != running.frame->inputText
        || newer.frame->source != running.frame->source || newer.frame->ownScale != running.frame->ownScale;
}

namespace {

// Frames held at once: the one shown, the one read ahead and the one before.
constexpr std::size_t kHeldFrames = 3;
// A pass shorter than this says nothing; a longer one says how it goes this often.
constexpr auto kQuietPass = std::chrono::milliseconds(300);
constexpr auto kReportEvery = std::chrono::milliseconds(100);

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The fields a region depends on: another input or size is another grid.
std::string shapeKey(const FormModel& form)
{
    std::string key;
    for (const TextField field :
        {TextField::InputFileName, TextField::DataX, TextField::DataY, TextField::StepX, TextField::StepY}) {
        key += form.text(field);
        key += '\x1f';
    }
    return key;
}

} // namespace

ExplorerDrawer::ExplorerDrawer(Loader loader)
    : m_loader(std::move(loader))
{
}

void ExplorerDrawer::takeFields(const FormModel& form)
{
    // The file's size and time are part of the key: looked at here, off the
    // window's thread.
    std::string key = explorerDataKey(form);
    m_asked = overviewRequest(form, OverviewMode::OverviewDrawOnly);
    if (std::string shape = shapeKey(form); shape != m_shapeKey) {
        m_shapeKey = std::move(shape);
        ++m_generation;
        m_regionAsk.reset();
    }
    if (key == m_dataKey && !m_dataKey.empty()) {
        return;
    }
    // Frees the old grid before the new one is loaded; a load that throws
    // leaves nothing held, and the next job loads again.
    m_data.reset();
    m_shown.reset();
    m_shownRegion.reset();
    m_coarseGrid.reset();
    m_coarseOf.reset();
    m_clippedGrid.reset();
    m_clippedOf.reset();
    m_lastPicture.reset();
    m_lastFrames.reset();
    m_plan.reset();
    m_planned.reset();
    m_held.clear();
    m_range.reset();
    m_sources.clear();
    m_dataKey.clear();
    m_refusal.clear();
    if (!m_asked) {
        m_refusal = m_asked.error();
        m_dataKey = std::move(key);
        return;
    }
    Result<std::vector<ExplorerFrameSource>> sources = explorerFrameSources(*m_asked);
    if (!sources) {
        m_refusal = std::move(sources.error());
    } else if (!sources->empty()) {
        // Frames are read one at a time as they are asked for.
        m_sources = std::move(*sources);
    } else if (ExplorerLoad load = m_loader(*m_asked); load) {
        m_data = std::move(*load);
    } else {
        m_refusal = std::move(load.error());
    }
    if (m_data || !m_sources.empty() || !m_refusal.empty()) {
        m_dataKey = std::move(key);
    }
}

ExplorerDrawn ExplorerDrawer::serve(const ExplorerJob& job)
{
    if (!job.draws()) {
        if (!m_lastPicture) {
            return failure({});
        }
        ExplorerDrawing again;
        again.data = m_shown;
        again.picture = m_lastPicture;
        again.frames = m_lastFrames;
        again.generation = m_generation;
        again.region = m_shownRegion;
        return again;
    }
    if (job.frame) {
        m_frameAsk = job.frame;
    }
    if (job.fields) {
        takeFields(job.fields->form);
    }
    if (job.region) {
        m_regionAsk = job.region;
    }
    // The key holds the fields the data step reads, not every field the
    // request checks: a refused request draws nothing, whatever is held.
    if (!m_asked || !m_refusal.empty() || (!m_data && m_sources.empty())) {
        return failure(m_asked ? m_refusal : m_asked.error());
    }
    if (job.fields) {
        m_settings = m_asked->view;
    }
    if (job.view) {
        m_settings.viewing = *job.view;
    }
    if (job.colour) {
        m_colour = *job.colour;
    }
    if (job.equalAspect) {
        m_equalAspect = *job.equalAspect;
    }
    m_settings.viewing = withAspect(m_settings.viewing, m_settings.axes, m_equalAspect);
    ExplorerDrawing drawn;
    if (!m_sources.empty()) {
        if (Result<void> framed = takeFrame(drawn.loadMilliseconds); !framed) {
            return failure(std::move(framed.error()));
        }
        drawn.frames = ExplorerFramesShown{m_sources, m_asked->inputText, m_selection,
            m_plan ? m_plan->info(m_selection.index) : FrameInfo{}};
    }
    takeRegion();
    m_lastPicture = draw(job.coarseness, drawn.drawMilliseconds);
    m_lastFrames = drawn.frames;
    drawn.data = m_shown;
    drawn.picture = m_lastPicture;
    drawn.generation = m_generation;
    drawn.region = m_shownRegion;
    return drawn;
}

Result<void> ExplorerDrawer::takeFrame(double& loadMilliseconds)
{
    const FrameSelection selection = selectFrame(m_sources, m_asked->inputText, m_frameAsk);
    const FrameSourceKind kind = m_sources[selection.source].kind;
    // A percentile limit is found in the pass over the frames.
    const std::optional<double> percent = limitPercentOf(m_colour.limits);
    // The still picture has no scale of frames.
    const std::tuple planned{selection.source, kind != FrameSourceKind::Still && selection.ownScale, percent};
    if (planned != m_planned) {
        m_plan.reset();
        m_held.clear();
        m_planned.reset();
        if (kind != FrameSourceKind::Still) {
            FrameChoice choice = explorerFrameChoice(m_sources[selection.source], selection.ownScale);
            choice.limitPercent = percent;
            Result<std::unique_ptr<FramePlan>> plan = framePlan(*m_asked, choice);
            if (!plan) {
                return failure(std::move(plan.error()));
            }
            m_plan = std::move(*plan);
        }
        m_planned = planned;
    }
    m_selection = selection;
    // Every frame is drawn in the square the whole series needs: one pass
    // for a source, whatever the scale; a newer job for other frames stops it.
    if (!m_plan) {
        // The still picture, framed as it always was.
    } else if (m_range && m_rangeSource == kind && m_rangePercent == percent) {
        if (m_plan->needsScale() && !m_plan->scale()) {
            m_plan->setScale(m_range->maximum);
        }
    } else {
        const auto start = std::chrono::steady_clock::now();
        m_lastReport = start;
        Result<SampledRange> range = m_plan->findRange(
            [this, start](std::size_t done, std::size_t count) { reportPass(done, count, start); },
            m_interrupted);
        if (!range) {
            const bool interrupted = m_interrupted != nullptr && m_interrupted->load();
            return failure(interrupted ? std::string() : std::move(range.error()));
        }
        m_range = *range;
        m_rangeSource = kind;
        m_rangePercent = percent;
    }
    const auto loadStart = std::chrono::steady_clock::now();
    const bool held = std::any_of(
        m_held.begin(), m_held.end(), [&](const HeldFrame& frame) { return frame.index == selection.index; });
    ExplorerLoad data = frameData(selection.index);
    if (!data) {
        return failure(std::move(data.error()));
    }
    loadMilliseconds = held ? 0.0 : millisecondsSince(loadStart);
    m_data = std::move(*data);
    return {};
}

ExplorerLoad ExplorerDrawer::frameData(std::uint64_t k)
{
    ++m_uses;
    for (HeldFrame& frame : m_held) {
        if (frame.index == k) {
            frame.used = m_uses;
            return frame.data;
        }
    }
    ExplorerLoad load = m_loader(m_plan ? m_plan->request(k) : *m_asked);
    if (!load) {
        return load;
    }
    if (m_held.size() >= kHeldFrames) {
        // The one asked for longest ago goes.
        m_held.erase(std::min_element(m_held.begin(), m_held.end(),
            [](const HeldFrame& a, const HeldFrame& b) { return a.used < b.used; }));
    }
    m_held.push_back({k, *load, m_uses});
    return load;
}

bool ExplorerDrawer::prefetch()
{
    if (!m_plan || !m_data) {
        return false;
    }
    const std::optional<std::uint64_t> next
        = prefetchedFrame(m_selection.index, m_plan->size(), m_selection.playing);
    if (!next || std::any_of(m_held.begin(), m_held.end(), [&](const HeldFrame& frame) {
            return frame.index == *next;
        })) {
        return false;
    }
    // A frame that fails to read is read again when it is shown, and says why then.
    (void)frameData(*next);
    return true;
}

std::vector<std::uint64_t> ExplorerDrawer::heldFrames() const
{
    std::vector<std::uint64_t> frames;
    for (const HeldFrame& frame : m_held) {
        frames.push_back(frame.index);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

void ExplorerDrawer::reportPass(
    std::size_t done, std::size_t count, std::chrono::steady_clock::time_point start)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_progress || done >= count || now - start < kQuietPass || now - m_lastReport < kReportEvery) {
        return;
    }
    m_lastReport = now;
    m_progress("Reading the frames for one scale: " + std::to_string(done) + " of " + std::to_string(count));
}

GridOptions ExplorerDrawer::gridOptions() const
{
    return m_plan ? m_plan->request(m_selection.index).data.options : m_asked->data.options;
}

void ExplorerDrawer::takeRegion()
{
    std::optional<GridRegion> region;
    if (m_regionAsk && m_regionAsk->region && m_regionAsk->generation == m_generation
        && m_regionAsk->region->lastI <= m_data->grid.CountX
        && m_regionAsk->region->lastJ <= m_data->grid.CountY) {
        region = m_regionAsk->region;
    }
    if (!region) {
        m_shown = m_data;
    } else if (!m_shown || m_shown->whole != m_data || m_shownRegion != region) {
        m_shown = cropExplorerData(m_data, *region, gridOptions());
    }
    m_shownRegion = region;
}

UserCoordinates ExplorerDrawer::pictureCoordinates(const std::optional<ColourScale>& limits) const
{
    // A region is framed to fill the figures.
    const ValueGrid& grid = m_shown->grid;
    const ProjectionOptions& viewing = m_settings.viewing;
    if (limits) {
        // Limits frame the heights, the same for every frame.
        return limitedCoordinates(grid, viewing, *limits);
    }
    if (!m_plan) {
        return explorerCoordinates(grid, viewing, m_shown->shownPerHeight);
    }
    const GridOptions options = gridOptions();
    if (m_selection.ownScale && (options.normalization == 1 || options.dbTransformation == 1)) {
        // Each frame on its own scale reaches its own heights.
        return explorerCoordinates(grid, viewing, m_shown->shownPerHeight);
    }
    return seriesCoordinates(grid, viewing, *m_range, options);
}

ColourScale ExplorerDrawer::shownScale(ColourMapName map) const
{
    const ValueLimits& limits = m_colour.limits;
    if (m_plan && m_range) {
        // Frames share the series' limits, as they share its square.
        return frameLimitedScale(
            *m_plan, m_plan->request(m_selection.index).data.options, m_data->grid, *m_range, map, limits);
    }
    const ColourScale scale = colourScale(m_data->grid, m_asked->data.options, map);
    return limitedScale(scale, limits, gridLimitBasis(m_data->grid, scale, limits));
}

std::shared_ptr<const ValueGrid> ExplorerDrawer::shownGrid(const std::optional<ColourScale>& limits)
{
    const std::shared_ptr<const ValueGrid> grid(m_shown, &m_shown->grid);
    if (!limits || (!limits->clippedLow && !limits->clippedHigh)) {
        // A clipped copy is not held longer than it is drawn.
        m_clippedGrid.reset();
        m_clippedOf.reset();
        return grid;
    }
    if (!m_clippedGrid || m_clippedOf != m_shown || m_clippedScale != *limits) {
        m_clippedGrid = std::make_shared<const ValueGrid>(clippedGrid(*grid, *limits));
        m_clippedOf = m_shown;
        m_clippedScale = *limits;
    }
    return m_clippedGrid;
}

std::shared_ptr<const ExplorerPicture> ExplorerDrawer::draw(int coarseness, double& milliseconds)
{
    std::optional<ColourScale> limits;
    if (m_colour.limits.any()) {
        limits = shownScale(chosenColourMap(m_colour, m_data->quantity, m_asked->data.options));
    }
    const std::shared_ptr<const ValueGrid> grid = shownGrid(limits);
    // A coarse picture keeps the scale of the full one.
    const UserCoordinates coordinates = pictureCoordinates(limits);
    if (coarseness > 1 && (m_coarseEvery != coarseness || !m_coarseGrid || m_coarseOf != grid)) {
        m_coarseGrid = std::make_shared<const ValueGrid>(coarseGrid(*grid, coarseness));
        m_coarseEvery = coarseness;
        m_coarseOf = grid;
    }
    // Timed from the view to the lists, as a view change costs once the
    // grid is at hand.
    const auto start = std::chrono::steady_clock::now();
    auto picture = std::make_shared<ExplorerPicture>();
    if (coarseness > 1) {
        *picture = drawExplorerPicture(
            *m_coarseGrid, m_settings, coordinates, pictureColour(m_coarseGrid, limits));
        picture->coarseness = coarseness;
    } else {
        *picture = drawExplorerPicture(*grid, m_settings, coordinates, pictureColour(grid, limits));
    }
    milliseconds = millisecondsSince(start);
    return picture;
}

std::optional<PictureColour> ExplorerDrawer::pictureColour(
    std::shared_ptr<const ValueGrid> grid, const std::optional<ColourScale>& limits) const
{
    if (!m_colour.any()) {
        return std::nullopt;
    }
    PictureColour colour;
    colour.choice = m_colour;
    const GridOptions& options = m_asked->data.options;
    // What the frame shows: phases of an amplitude are signed fields.
    colour.map = chosenColourMap(m_colour, m_data->quantity, options);
    if (limits) {
        colour.scale = *limits;
    } else if (m_plan && m_range) {
        // Frames share the series' scale, as they share its square, unless
        // each is transformed on its own scale.
        colour.scale = frameColourScale(
            *m_plan, m_plan->request(m_selection.index).data.options, m_data->grid, *m_range, colour.map);
    } else {
        colour.scale = colourScale(m_data->grid, options, colour.map);
    }
    colour.grid = std::move(grid);
    return colour;
}

} // namespace kvx
