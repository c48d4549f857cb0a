// The Explorer's state and the rules its events follow.
#include "explorer/ExplorerSession.h"

#include "explorer/PictureStructure.h"
#include "form/FormModel.h"
#include "overview/StepOptions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx {

ExplorerSession::ExplorerSession(const FormModel& form)
    : m_form(form)
{
}

ExplorerChange ExplorerSession::open()
{
    ExplorerChange change;
    // Opening marks the session open before read, which does nothing while it is closed.
    m_open = true;
    read(change);
    return change;
}

ExplorerChange ExplorerSession::close()
{
    // Closing frees the grid and the pictures; opening again loads anew.
    ExplorerChange change;
    // Clearing the pending flag stops a later takeFields from asking for a picture after the
    // close.
    m_fieldsPending = false;
    pause(change);
    m_open = false;
    m_regions.clear();
    change.regionsCleared = true;
    m_frames.reset();
    m_frameAsk.reset();
    change.frameBar = true;
    m_picture.reset();
    m_data.reset();
    m_pin.reset();
    m_profileLine.reset();
    // With the line reset, showProfile drops both the profile and any trace.
    showProfile(change);
    change.marks = true;
    m_dragging = false;
    // Treating every asked number as shown makes receive drop any picture still on its way.
    m_shown = m_requested;
    change.status = std::string();
    return change;
}

void ExplorerSession::fieldsChanged()
{
    if (m_open) {
        // Field edits are only noted here. takeFields reads them before the next drag, region or
        // frame ask, so one read covers many edits.
        m_fieldsPending = true;
    }
}

ExplorerChange ExplorerSession::takeFieldChanges()
{
    ExplorerChange change;
    takeFields(change);
    return change;
}

void ExplorerSession::takeFields(ExplorerChange& change)
{
    if (m_fieldsPending) {
        read(change);
    }
}

void ExplorerSession::read(ExplorerChange& change)
{
    // The pending flag is cleared first, even when closed, so a closed session never reads later.
    m_fieldsPending = false;
    if (!m_open) {
        return;
    }
    // The mouse moves the view from where the fields put it.
    m_view = projectionOptions(m_form.parameters());
    ExplorerJob job;
    job.fields = std::make_shared<ExplorerFields>(m_form);
    job.coarseness = coarseness();
    submit(change, std::move(job));
}

void ExplorerSession::submit(ExplorerChange& change, ExplorerJob job)
{
    ExplorerAsk ask;
    // Each ask gets the next number. receive drops any arrival whose number is not above the one
    // shown.
    ask.number = ++m_requested;
    // A drawing job with no frame of its own is given the current frame ask, so it redraws the
    // frame on screen.
    if (job.draws() && !job.frame && m_frameAsk) {
        job.frame = m_frameAsk;
    }
    if (job.draws()) {
        // Colour and aspect ride on every drawing job, so a redraw keeps the choices made.
        job.colour = m_colour;
        job.equalAspect = m_equalAspect;
    }
    ask.job = std::move(job);
    change.asks.push_back(std::move(ask));
}

ExplorerChange ExplorerSession::dragStarted()
{
    ExplorerChange change;
    // Fields are taken first, so a drag starts from the view they give.
    takeFields(change);
    m_dragging = true;
    change.status = m_message;
    m_dragStart = {m_view.azimuthal, m_view.elevation};
    return change;
}

ViewAngles ExplorerSession::turn(int right, int down)
{
    // The angles come from the drag's start plus the whole mouse offset, not from step-by-step
    // increments.
    const ViewAngles view = draggedView(m_dragStart, right, down);
    m_view.azimuthal = view.azimuthal;
    m_view.elevation = view.elevation;
    return view;
}

ExplorerChange ExplorerSession::settled()
{
    // The mouse rests: the full picture of where it rests.
    if (m_dragging && m_open) {
        // A coarseness of 1 asks for the full picture.
        return redraw(1);
    }
    return {};
}

ExplorerChange ExplorerSession::dragEnded()
{
    m_dragging = false;
    return redraw(1);
}

double ExplorerSession::scaleHeights(int notches)
{
    // The unbounded factor is returned to the caller, while the view keeps 0 in its place when the
    // factor is infinite.
    const double factor = wheeledHeightFactor(m_view.heightFactor, notches);
    // Beyond a double's range the field shows "INF", which it reads as 0.
    m_view.heightFactor = std::isfinite(factor) ? factor : 0.0;
    return factor;
}

ExplorerChange ExplorerSession::redraw(int coarseness)
{
    ExplorerChange change;
    ExplorerJob job;
    job.view = m_view;
    job.coarseness = coarseness;
    submit(change, std::move(job));
    return change;
}

ExplorerChange ExplorerSession::rerender()
{
    ExplorerChange change;
    if (m_open && m_picture) {
        // A job with no view, colour or frame redraws what is already held. It is asked only once
        // a first picture exists.
        submit(change, {});
    }
    return change;
}

ExplorerChange ExplorerSession::chooseRegion(PlotPoint from, PlotPoint to)
{
    ExplorerChange change;
    if (!canPick()) {
        return change;
    }
    // The region comes back in whole-grid numbering.
    const std::optional<GridRegion> region = mapRegion(*m_data, *m_picture, from, to);
    return region ? chooseRegion(*region) : change;
}

ExplorerChange ExplorerSession::chooseRegion(const GridRegion& region)
{
    ExplorerChange change;
    // The region list is a history. Choosing the region already shown adds nothing.
    if (!canPick() || (!m_regions.empty() && m_regions.back() == region)) {
        return change;
    }
    m_regions.push_back(region);
    showRegion(change);
    return change;
}

ExplorerChange ExplorerSession::previousRegion()
{
    ExplorerChange change;
    if (m_regions.empty()) {
        return change;
    }
    // Popping the last region leaves the list empty, which asks for the whole grid through a null
    // region.
    m_regions.pop_back();
    showRegion(change);
    return change;
}

void ExplorerSession::showRegion(ExplorerChange& change)
{
    if (!m_open) {
        return;
    }
    takeFields(change);
    // A region fills the figures.
    change.regionAsked = true;
    ExplorerJob job;
    job.view = m_view;
    job.region
        = ExplorerRegionAsk{m_regions.empty() ? std::nullopt : std::optional(m_regions.back()), m_generation};
    submit(change, std::move(job));
}

ExplorerChange ExplorerSession::pin(GridPoint shown)
{
    ExplorerChange change;
    if (!m_data || !m_picture) {
        return change;
    }
    // The pin is kept in whole-grid numbering, so it stays put across regions.
    m_pin = wholeGridPoint(*m_data, shown);
    change.marks = true;
    if (m_trace) {
        // The trace was of the point pinned before.
        m_trace.reset();
        change.profile = true;
    }
    change.status = probeText(*m_data, shown, m_picture->settings.axes);
    return change;
}

ExplorerChange ExplorerSession::clearPinAndLine()
{
    ExplorerChange change;
    m_pin.reset();
    change.marks = true;
    m_profileLine.reset();
    showProfile(change);
    return change;
}

ExplorerChange ExplorerSession::chooseLine(PlotPoint from, PlotPoint to)
{
    ExplorerChange change;
    if (!canPick()) {
        // lineErased tells the caller to remove the drawn line when no line can be taken.
        change.lineErased = true;
        return change;
    }
    const std::optional<GridPlace> a = gridPlaceOnMap(*m_data, *m_picture, from);
    const std::optional<GridPlace> b = gridPlaceOnMap(*m_data, *m_picture, to);
    if (!a || !b) {
        change.lineErased = true;
        return change;
    }
    // The line's ends are kept in whole-grid coordinates, like the pin.
    m_profileLine = ProfileLine{*a, *b};
    showProfile(change);
    // m_profile is set only when lineProfile succeeded. A failure leaves its own message instead.
    if (m_profile) {
        m_message = "Profile of " + std::to_string(m_profile->samples.size())
            + " values; Save Profile… in the context menu, Ctrl+Shift+C copies them, Esc clears";
        change.status = m_message;
    }
    return change;
}

ExplorerChange ExplorerSession::clearProfile()
{
    ExplorerChange change;
    m_profileLine.reset();
    m_trace.reset();
    showProfile(change);
    return change;
}

ExplorerChange ExplorerSession::showTrace(PointTrace trace)
{
    ExplorerChange change;
    // A trace belongs to the pinned point, so it is refused without a pin or without samples.
    if (!m_pin || trace.samples.empty()) {
        return change;
    }
    // One plot under the figures: the trace takes the profile's place.
    m_profileLine.reset();
    m_profile.reset();
    m_trace = std::move(trace);
    change.profile = true;
    m_message = "Trace of " + std::to_string(m_trace->samples.size()) + " frames " + m_trace->pointText
        + "; Save Profile… in the context menu, Ctrl+Shift+C copies them, Esc clears";
    change.status = m_message;
    return change;
}

void ExplorerSession::showProfile(ExplorerChange& change)
{
    change.profile = true;
    // A trace gives way to a line, and it is dropped when no point is pinned.
    if (m_profileLine || !m_pin) {
        m_trace.reset();
    }
    if (!m_profileLine || !m_data || !m_picture) {
        m_profile.reset();
        return;
    }
    Result<LineProfile> profile = lineProfile(*m_data, *m_profileLine, m_picture->settings.axes);
    // The line itself is kept after a failure, so it can profile again for the whole grid.
    if (!profile) {
        // A region the line misses: the line stays for the grid round it.
        m_profile.reset();
        m_message = profile.error();
        change.status = m_message;
        return;
    }
    m_profile = std::move(*profile);
}

ExplorerChange ExplorerSession::chooseColour(const ColourChoice& choice)
{
    ExplorerChange change;
    // An unchanged choice asks for no picture.
    if (choice == m_colour) {
        return change;
    }
    m_colour = choice;
    ExplorerJob job;
    job.colour = m_colour;
    redrawWith(change, std::move(job));
    return change;
}

void ExplorerSession::redrawWith(ExplorerChange& change, ExplorerJob job)
{
    if (m_open && !m_picture) {
        // The first picture is still to come: asked for again, with the choice.
        read(change);
    } else if (m_open) {
        takeFields(change);
        job.coarseness = coarseness();
        submit(change, std::move(job));
    }
}

ExplorerChange ExplorerSession::chooseEqualAspect(bool equal)
{
    ExplorerChange change;
    if (equal == m_equalAspect) {
        return change;
    }
    m_equalAspect = equal;
    ExplorerJob job;
    job.equalAspect = m_equalAspect;
    redrawWith(change, std::move(job));
    return change;
}

ExplorerChange ExplorerSession::chooseLimits(const ValueLimits& limits)
{
    ColourChoice choice = m_colour;
    // Limits are part of the colour choice, so they take the same path as a colour change.
    choice.limits = limits;
    return chooseColour(choice);
}

ExplorerChange ExplorerSession::chooseStructure(std::optional<StructureChoice> choice)
{
    ExplorerChange change;
    m_structure = std::move(choice);
    // Clearing the key forces the new choice to be traced afresh.
    m_structureKey.clear();
    showStructure(change);
    return change;
}

// Traced once for the data's fields and region, projected for each picture.
void ExplorerSession::showStructure(ExplorerChange& change)
{
    change.marks = true;
    m_structureOutline.clear();
    if (!m_structure || !m_data || !m_picture) {
        return;
    }
    std::optional<GridRegion> region;
    // A region is passed to the tracer only when the data shown are a crop.
    if (m_data->whole) {
        region = GridRegion{m_data->firstI, m_data->firstI + m_data->grid.CountX - 1, m_data->firstJ,
            m_data->firstJ + m_data->grid.CountY - 1};
    }
    std::string key = structureKey(*m_structure, m_form, region);
    // Tracing is redone only when the choice, fields or region change its key. Otherwise the
    // traced outline is just projected for the new view.
    if (key != m_structureKey) {
        Result<StructureOutline> traced = traceStructureOn(*m_structure, m_form, region);
        if (!traced) {
            // A structure that cannot be traced is dropped with its cache, and the error becomes
            // the message.
            m_structure.reset();
            m_structureKey.clear();
            m_structureTraced.reset();
            m_message = traced.error();
            change.status = m_message;
            return;
        }
        m_structureTraced = std::make_shared<const StructureOutline>(std::move(*traced));
        m_structureKey = std::move(key);
    }
    m_structureOutline = projectStructureOutline(*m_structureTraced, m_picture->view);
}

std::uint64_t ExplorerSession::frameCount() const
{
    // The count is that of the selected source. Without frames it is 0.
    return m_frames ? m_frames->sources[m_frames->selection.source].count : 0;
}

void ExplorerSession::askFrame(ExplorerChange& change, std::uint64_t k, bool playing, int coarseness)
{
    if (!m_frames || !m_frameAsk || !m_open) {
        return;
    }
    takeFields(change);
    m_frameAsk->index = steppedFrame(k, frameCount(), 0);
    m_frameAsk->playing = playing;
    change.frameBar = true;
    ExplorerJob job;
    // The view moves with the mouse from frame to frame.
    job.view = m_view;
    job.coarseness = coarseness;
    job.frame = m_frameAsk;
    submit(change, std::move(job));
}

ExplorerChange ExplorerSession::showFrame(std::uint64_t k)
{
    ExplorerChange change;
    // showFrame keeps the playing state, while chooseFrame and stepFrame pause first.
    askFrame(change, k, m_playing, coarseness());
    return change;
}

ExplorerChange ExplorerSession::chooseFrame(std::uint64_t k)
{
    ExplorerChange change;
    pause(change);
    askFrame(change, k, m_playing, coarseness());
    return change;
}

ExplorerChange ExplorerSession::stepFrame(std::int64_t delta)
{
    ExplorerChange change;
    if (!m_frameAsk || !m_frames) {
        return change;
    }
    pause(change);
    askFrame(change, steppedFrame(m_frameAsk->index, frameCount(), delta), m_playing, coarseness());
    return change;
}

ExplorerChange ExplorerSession::play()
{
    ExplorerChange change;
    // Playing needs at least two frames and starts only once.
    if (!m_frames || m_playing || frameCount() < 2) {
        return change;
    }
    m_playing = true;
    change.playing = true;
    return change;
}

ExplorerChange ExplorerSession::pause()
{
    ExplorerChange change;
    pause(change);
    return change;
}

void ExplorerSession::pause(ExplorerChange& change)
{
    if (!m_playing) {
        return;
    }
    m_playing = false;
    // change.playing flags a change of playing state, both here and in play.
    change.playing = true;
    // A paused frame is exact.
    if (m_frameAsk && m_open) {
        // The paused frame is asked for again at the normal coarseness instead of the played one.
        askFrame(change, m_frameAsk->index, false, coarseness());
    }
}

ExplorerChange ExplorerSession::playNext()
{
    // A frame still on its way is not overtaken: the rate drops instead,
    // and the pictures get coarser until they keep it.
    ExplorerChange change;
    // The next frame waits until every ask has been shown.
    if (!m_frameAsk || !m_frames || m_shown != m_requested) {
        return change;
    }
    // The played coarseness never drops below the usual one.
    const int played = std::max(m_playSampling.every(), coarseness());
    askFrame(change, playedFrame(m_frameAsk->index, frameCount()), true, played);
    return change;
}

ExplorerChange ExplorerSession::chooseSource(int index)
{
    ExplorerChange change;
    if (!m_frames || !m_frameAsk || index < 0
        || static_cast<std::size_t>(index) >= m_frames->sources.size()) {
        return change;
    }
    pause(change);
    const ExplorerFrameSource& source = m_frames->sources[static_cast<std::size_t>(index)];
    m_frameAsk->source = source.kind;
    m_frames->selection.source = static_cast<std::size_t>(index);
    // Play sampling learns separately per source, so what it learned for another source is
    // dropped.
    m_playSampling.reset();
    askFrame(change, source.start, m_playing, coarseness());
    return change;
}

ExplorerChange ExplorerSession::setOneScale(bool oneScale)
{
    ExplorerChange change;
    if (!m_frameAsk) {
        return change;
    }
    // oneScale means one scale for all frames, so each frame's own scale is its negation.
    m_frameAsk->ownScale = !oneScale;
    askFrame(change, m_frameAsk->index, m_playing, coarseness());
    return change;
}

void ExplorerSession::setRate(int framesPerSecond)
{
    m_playSampling.setRate(framesPerSecond);
    m_playSampling.reset();
}

ExplorerChange ExplorerSession::progress(const std::string& line)
{
    // Until the picture it is for arrives.
    m_progressShown = true;
    ExplorerChange change;
    change.status = line;
    return change;
}

ExplorerChange ExplorerSession::receive(const ExplorerArrival& arrival)
{
    ExplorerChange change;
    // A picture older than the one on screen would turn the view back.
    if (!m_open || arrival.number <= m_shown) {
        return change;
    }
    m_shown = arrival.number;
    if (!arrival.ok) {
        // A failure without a message is dropped silently, but m_shown has already advanced past
        // it.
        if (arrival.message.empty()) {
            return change;
        }
        // A frame that cannot be read stops the playing on the last one read.
        pause(change);
        ++m_picturesShown;
        // m_refused makes the next good picture clear the error from the status.
        m_refused = true;
        m_message = arrival.message;
        change.status = m_message;
        return change;
    }
    ++m_picturesShown;
    const bool newData = arrival.data != m_data;
    // A pin stays on its point from frame to frame of the same frames.
    const bool anotherFrame = newData && m_data && arrival.frames && m_frames
        && arrival.frames->inputText == m_frames->inputText
        && arrival.data->grid.CountX == m_data->grid.CountX
        && arrival.data->grid.CountY == m_data->grid.CountY;
    // Data of another shape: the whole grid, whole figures.
    if (arrival.generation != m_generation) {
        m_generation = arrival.generation;
        m_regions.clear();
        change.regionsCleared = true;
    }
    // A region of the same grid keeps the pin (numbered as the whole grid).
    const auto wholeOf = [](const std::shared_ptr<const ExplorerData>& data) {
        return data && data->whole ? data->whole : data;
    };
    // The pin and line stay across a new frame or another region of the same whole grid. They are
    // reset for any other data.
    if (newData && !anotherFrame && wholeOf(arrival.data) != wholeOf(m_data)) {
        m_pin.reset();
        m_profileLine.reset();
    }
    if (m_refused) {
        m_refused = false;
        m_message.clear();
        change.status = std::string();
    } else if (m_progressShown) {
        // A progress line goes with the picture it was for.
        change.status = m_message;
    }
    m_progressShown = false;
    m_data = arrival.data;
    m_picture = arrival.picture;
    // Drag sampling learns from every picture's timings.
    m_dragSampling.learn(
        m_picture->coarseness, arrival.drawMilliseconds, arrival.renderMilliseconds, newData);
    // Play sampling learns only while playing, and only from a picture that was asked as played.
    if (m_playing && arrival.frames && arrival.frames->selection.playing) {
        m_playSampling.learn(m_picture->coarseness, arrival.loadMilliseconds, arrival.drawMilliseconds,
            arrival.renderMilliseconds);
    }
    takeFrames(change, arrival);
    change.picture = true;
    showAxisProblem(change, m_picture->settings.axes.problem);
    change.marks = true;
    showStructure(change);
    // The profile follows frames, regions and the view.
    showProfile(change);
    if (anotherFrame && m_pin) {
        // The pin's text is refreshed only if the pinned point lies within the data shown.
        if (const std::optional<GridPoint> shown = shownGridPoint(*m_data, *m_pin)) {
            change.status = probeText(*m_data, *shown, m_picture->settings.axes);
        }
    }
    // Never leave a coarse picture once the mouse has let go and playing stopped.
    if (m_picture->coarseness > 1 && !m_dragging && !m_playing && m_shown == m_requested) {
        ExplorerJob job;
        job.view = m_view;
        submit(change, std::move(job));
    }
    return change;
}

void ExplorerSession::takeFrames(ExplorerChange& change, const ExplorerArrival& arrival)
{
    if (!arrival.frames) {
        // Plain data: the Explorer as it always was.
        pause(change);
        m_frames.reset();
        m_frameAsk.reset();
        change.frameBar = true;
        return;
    }
    // Frames of an older ask are skipped, so they do not replace the selection asked for since.
    if (arrival.number != m_requested) {
        // Frames asked for since are on their way.
        return;
    }
    m_frames = arrival.frames;
    const FrameSelection& selection = m_frames->selection;
    // The frame ask is rebuilt from the arrival's selection, keeping the current playing state.
    m_frameAsk = FrameAsk{m_frames->inputText, m_frames->sources[selection.source].kind, selection.index,
        selection.ownScale, m_playing};
    change.frameBar = true;
}

void ExplorerSession::showAxisProblem(ExplorerChange& change, const std::string& problem)
{
    // Said once, and taken back when the fields are put right.
    if (problem == m_axisProblem) {
        return;
    }
    // A new problem is shown. A cleared one is taken back only if the message is still that
    // problem, so another message stays.
    if (!problem.empty() || m_message == m_axisProblem) {
        m_message = problem;
        change.status = m_message;
    }
    m_axisProblem = problem;
}

} // namespace kvx
