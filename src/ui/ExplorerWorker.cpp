// The Explorer's drawing thread.
#include "ui/ExplorerWorker.h"

#include "render/ExplorerRenderer.h"

#include <QMetaObject>

#include <chrono>
#include <exception>
#include <future>
#include <new>
#include <utility>

namespace kvx::ui {

ExplorerWorker::ExplorerWorker(QObject* context, Receiver receiver, Loader loader, ProgressReceiver progress)
    : m_context(context)
    , m_receiver(std::move(receiver))
    , m_drawer(std::move(loader))
    , m_thread([this] { run(); })
{
    // Set before any job reaches the thread, which waits for one.
    m_drawer.setInterruption(&m_interrupted);
    if (progress) {
        m_drawer.setProgress([this, progress = std::move(progress)](const std::string& line) {
            QMetaObject::invokeMethod(
                m_context, [progress, line] { progress(line); }, Qt::QueuedConnection);
        });
    }
}

// Stops and drops any job waiting under the lock, then wakes the thread and joins it; a job
// already being served finishes first, and its result is still posted before the thread sees the
// stop.
ExplorerWorker::~ExplorerWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_pending.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

// Only one request waits at a time: a newer one takes the slot, its job merged by supersede with
// the job it displaces. When the running job is a frame pass that the new job interrupts,
// m_interrupted tells the drawer to stop early.
void ExplorerWorker::submit(ExplorerRequest request)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_busy && interruptsFramePass(m_running, request.job)) {
            m_interrupted = true;
        }
        if (m_pending) {
            request.job = supersede(std::move(m_pending->job), std::move(request.job));
        }
        m_pending = std::move(request);
    }
    m_wake.notify_one();
}

bool ExplorerWorker::idle() const
{
    const std::lock_guard lock(m_mutex);
    // The read-ahead after a picture still counts as busy, since m_busy is cleared only after it.
    return !m_pending && !m_busy;
}

void ExplorerWorker::run()
{
    for (;;) {
        ExplorerRequest request;
        {
            std::unique_lock lock(m_mutex);
            // Waits for a stop or a request; a stop wins over a request still waiting.
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping) {
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
            m_busy = true;
            // Kept so that submit can judge whether a new job interrupts this one; the flag is
            // cleared so an interruption meant for the last job does not cut this one short.
            m_running = request.job;
            m_interrupted = false;
        }
        ExplorerResult result;
        try {
            // Served outside the lock, so submit never waits for a picture to be drawn.
            result = serve(request);
        } catch (const std::bad_alloc&) {
            result = ExplorerResult{};
            result.message = "Not enough memory for the Explorer; try a smaller grid or larger steps";
        } catch (const std::exception& error) {
            result = ExplorerResult{};
            result.message = std::string("Internal error: ") + error.what();
        }
        // Set again because a failure replaces the whole result; the receiver matches it against
        // what it asked for.
        result.number = request.number;
        post(std::move(result));
        readAhead();
        const std::lock_guard lock(m_mutex);
        m_busy = false;
        m_running = {};
    }
}

void ExplorerWorker::readAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        // Reads ahead only when nothing else is waiting and no stop was asked for, so a new
        // request is not delayed.
        if (m_pending || m_stopping) {
            return;
        }
    }
    // While the frame just drawn is shown, the next one played is read.
    try {
        (void)m_drawer.prefetch();
    } catch (const std::exception&) {
        // Read again, and reported, when it is shown.
    }
}

ExplorerResult ExplorerWorker::serve(const ExplorerRequest& request)
{
    ExplorerResult result;
    result.number = request.number;
    ExplorerDrawn drawn = m_drawer.serve(request.job);
    // A drawer's refusal becomes a result with only its message and number, ok left false.
    if (!drawn) {
        result.message = std::move(drawn.error());
        return result;
    }
    const std::shared_ptr<const ExplorerPicture> picture = drawn->picture;
    result.drawMilliseconds = drawn->drawMilliseconds;
    result.loadMilliseconds = drawn->loadMilliseconds;
    result.frames = std::move(drawn->frames);
    result.generation = drawn->generation;
    result.region = drawn->region;
    result.wireframeZoom = request.wireframeZoom;
    result.contourMapZoom = request.contourMapZoom;
    result.ok = true;
    result.data = std::move(drawn->data);
    result.picture = picture;
    // Pictures drawn while dragging go by too fast to want smoothing, which
    // takes several times as long.
    const render::RenderStyle style = picture->coarseness > 1
        ? render::RenderStyle::screen(request.devicePixelRatio)
        : render::explorerStyle(request.devicePixelRatio);
    const auto renderStart = std::chrono::steady_clock::now();
    // Each figure has an image of its own: one core each.
    std::future<QImage> contourMap = std::async(std::launch::async | std::launch::deferred, [&] {
        return render::renderExplorerFigure(picture->contourMap->list(), request.contourMapSize, style,
            picture->colour ? &*picture->colour : nullptr, request.contourMapZoom);
    });
    result.wireframeImage = render::renderExplorerFigure(
        picture->wireframe->list(), request.wireframeSize, style, nullptr, request.wireframeZoom);
    result.contourMapImage = contourMap.get();
    result.renderMilliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
    // Setting KVX_EXPLORER_TIMES logs each picture's load, draw and render times.
    if (qEnvironmentVariableIsSet("KVX_EXPLORER_TIMES")) {
        qWarning("load %.1f ms, draw %.1f ms, render %.1f ms, coarseness %d", result.loadMilliseconds,
            result.drawMilliseconds, result.renderMilliseconds, picture->coarseness);
    }
    return result;
}

void ExplorerWorker::post(ExplorerResult result)
{
    // A result still queued when the context goes is dropped with it.
    QMetaObject::invokeMethod(
        m_context, [receiver = m_receiver, result = std::move(result)] { receiver(result); },
        Qt::QueuedConnection);
}

} // namespace kvx::ui
