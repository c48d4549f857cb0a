// The Explorer's drawing thread.
#include "ui/ExplorerWorker.h"

#include "app/ViewFigures.h"
#include "render/ExplorerRenderer.h"

#include <QMetaObject>

#include <chrono>
#include <exception>
#include <future>
#include <new>
#include <utility>

namespace kvx::ui {

ExplorerWorker::ExplorerWorker(QObject* context, Receiver receiver, Loader loader)
    : m_context(context)
    , m_receiver(std::move(receiver))
    , m_loader(std::move(loader))
    , m_thread([this] { run(); })
{
}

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

void ExplorerWorker::submit(ExplorerRequest request)
{
    {
        const std::lock_guard lock(m_mutex);
        // A render-only request keeps the view of a redraw not yet started.
        if (!request.asked && m_pending && m_pending->asked) {
            request.asked = std::move(m_pending->asked);
            request.dataKey = std::move(m_pending->dataKey);
            request.coarseness = m_pending->coarseness;
        }
        m_pending = std::move(request);
    }
    m_wake.notify_one();
}

bool ExplorerWorker::idle() const
{
    const std::lock_guard lock(m_mutex);
    return !m_pending && !m_busy;
}

void ExplorerWorker::run()
{
    for (;;) {
        ExplorerRequest request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping) {
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
            m_busy = true;
        }
        ExplorerResult result;
        try {
            result = serve(request);
        } catch (const std::bad_alloc&) {
            result = ExplorerResult{};
            result.message = "Not enough memory for the Explorer; try a smaller grid or larger steps";
        } catch (const std::exception& error) {
            result = ExplorerResult{};
            result.message = std::string("Internal error: ") + error.what();
        }
        result.number = request.number;
        post(std::move(result));
        const std::lock_guard lock(m_mutex);
        m_busy = false;
    }
}

ExplorerResult ExplorerWorker::serve(const ExplorerRequest& request)
{
    ExplorerResult result;
    result.number = request.number;
    std::shared_ptr<const ExplorerPicture> picture;
    if (request.asked) {
        const RequestOutcome& asked = *request.asked;
        if (request.dataKey != m_dataKey || m_dataKey.empty()) {
            // Frees the old grid before the new one is loaded; a load that
            // throws leaves nothing held, and the next request loads again.
            m_data.reset();
            m_coarseGrid.reset();
            m_lastPicture.reset();
            m_dataKey.clear();
            m_refusal.clear();
            if (asked) {
                ExplorerLoad load = m_loader(*asked);
                m_data = std::move(load.data);
                m_refusal = std::move(load.message);
            } else {
                m_refusal = asked.error();
            }
            if (m_data || !m_refusal.empty()) {
                m_dataKey = request.dataKey;
            }
        }
        // The key holds every field the checks read: a refused request
        // never finds data held for its key.
        if (!m_data || !asked) {
            result.message = asked ? m_refusal : asked.error();
            return result;
        }
        picture = draw(request, result.drawMilliseconds);
        m_lastPicture = picture;
    } else {
        picture = m_lastPicture;
        if (!picture) {
            return result;
        }
    }
    result.ok = true;
    result.data = m_data;
    result.picture = picture;
    // Pictures drawn while dragging go by too fast to want smoothing, which
    // takes several times as long.
    const render::RenderStyle style = picture->coarseness > 1
        ? render::RenderStyle::screen(request.devicePixelRatio)
        : render::explorerStyle(request.devicePixelRatio);
    const auto renderStart = std::chrono::steady_clock::now();
    // Each figure has an image of its own: one core each.
    std::future<QImage> contourMap = std::async(std::launch::async | std::launch::deferred, [&] {
        return render::renderExplorerFigure(picture->contourMap->list(), request.contourMapSize, style);
    });
    result.wireframeImage
        = render::renderExplorerFigure(picture->wireframe->list(), request.wireframeSize, style);
    result.contourMapImage = contourMap.get();
    result.renderMilliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
    if (qEnvironmentVariableIsSet("KVX_EXPLORER_TIMES")) {
        qWarning("draw %.1f ms, render %.1f ms, coarseness %d", result.drawMilliseconds,
            result.renderMilliseconds, picture->coarseness);
    }
    return result;
}

std::shared_ptr<const ExplorerPicture> ExplorerWorker::draw(
    const ExplorerRequest& request, double& milliseconds)
{
    const ViewSettings& settings = (*request.asked)->view;
    // A coarse picture keeps the scale of the full one.
    const UserCoordinates coordinates = explorerCoordinates(m_data->grid, settings.viewing.heightFactor);
    if (request.coarseness > 1 && (m_coarseEvery != request.coarseness || !m_coarseGrid)) {
        m_coarseGrid = std::make_shared<const ValueGrid>(coarseGrid(m_data->grid, request.coarseness));
        m_coarseEvery = request.coarseness;
    }
    // Timed from the view to the lists, as a view change costs once the
    // grid is at hand.
    const auto start = std::chrono::steady_clock::now();
    auto picture = std::make_shared<ExplorerPicture>();
    if (request.coarseness > 1) {
        *picture = drawExplorerView(*m_coarseGrid, settings, coordinates);
        picture->coarseness = request.coarseness;
    } else {
        *picture = drawExplorerView(m_data->grid, settings, coordinates);
    }
    milliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return picture;
}

void ExplorerWorker::post(ExplorerResult result)
{
    // A result still queued when the context goes is dropped with it.
    QMetaObject::invokeMethod(
        m_context, [receiver = m_receiver, result = std::move(result)] { receiver(result); },
        Qt::QueuedConnection);
}

} // namespace kvx::ui
