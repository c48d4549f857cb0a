// What the Explorer's drawing thread decides.
#include "app/ExplorerPolicy.h"

#include "app/FormRequest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
    return newer;
}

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
    if (key == m_dataKey && !m_dataKey.empty()) {
        return;
    }
    // Frees the old grid before the new one is loaded; a load that throws
    // leaves nothing held, and the next job loads again.
    m_data.reset();
    m_coarseGrid.reset();
    m_lastPicture.reset();
    m_dataKey.clear();
    m_refusal.clear();
    if (m_asked) {
        ExplorerLoad load = m_loader(*m_asked);
        if (load) {
            m_data = std::move(*load);
        } else {
            m_refusal = std::move(load.error());
        }
    } else {
        m_refusal = m_asked.error();
    }
    if (m_data || !m_refusal.empty()) {
        m_dataKey = std::move(key);
    }
}

ExplorerDrawn ExplorerDrawer::serve(const ExplorerJob& job)
{
    if (!job.draws()) {
        if (!m_lastPicture) {
            return failure({});
        }
        return ExplorerDrawing{m_data, m_lastPicture};
    }
    if (job.fields) {
        takeFields(job.fields->form);
    }
    // The key holds the fields the data step reads, not every field the
    // request checks: a refused request draws nothing, whatever is held.
    if (!m_asked || !m_data) {
        return failure(m_asked ? m_refusal : m_asked.error());
    }
    if (job.fields) {
        m_settings = m_asked->view;
    }
    if (job.view) {
        m_settings.viewing = *job.view;
    }
    ExplorerDrawing drawn;
    m_lastPicture = draw(job.coarseness, drawn.drawMilliseconds);
    drawn.data = m_data;
    drawn.picture = m_lastPicture;
    return drawn;
}

std::shared_ptr<const ExplorerPicture> ExplorerDrawer::draw(int coarseness, double& milliseconds)
{
    // A coarse picture keeps the scale of the full one.
    const UserCoordinates coordinates = explorerCoordinates(m_data->grid, m_settings.viewing.heightFactor);
    if (coarseness > 1 && (m_coarseEvery != coarseness || !m_coarseGrid)) {
        m_coarseGrid = std::make_shared<const ValueGrid>(coarseGrid(m_data->grid, coarseness));
        m_coarseEvery = coarseness;
    }
    // Timed from the view to the lists, as a view change costs once the
    // grid is at hand.
    const auto start = std::chrono::steady_clock::now();
    auto picture = std::make_shared<ExplorerPicture>();
    if (coarseness > 1) {
        *picture = drawExplorerPicture(*m_coarseGrid, m_settings, coordinates);
        picture->coarseness = coarseness;
    } else {
        *picture = drawExplorerPicture(m_data->grid, m_settings, coordinates);
    }
    milliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return picture;
}

void DragSampling::learn(int coarseness, double drawMilliseconds, double renderMilliseconds, bool newData)
{
    if (drawMilliseconds <= 0) {
        return;
    }
    // Drawing and rendering time grow with the points drawn, the square of
    // the sampling. A coarse picture tells best what the next one costs, and
    // a full one only what the first coarse one may cost.
    const double milliseconds = drawMilliseconds + renderMilliseconds;
    const int wanted
        = std::clamp(static_cast<int>(std::ceil(coarseness * std::sqrt(milliseconds / m_frameMilliseconds))),
            1, kCoarsestEvery);
    if (coarseness > 1) {
        m_every = std::max(wanted, 2);
    } else if (newData || m_every == 1) {
        m_every = wanted;
    }
}

} // namespace kvx
