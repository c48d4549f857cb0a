// Loads and draws the Explorer's pictures on a thread of its own. The newest
// request replaces one not yet started, so the window never waits for a
// view it has already left.
#pragma once

#include "app/ExplorerData.h"
#include "app/ExplorerView.h"
#include "app/FormRequest.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kvx::ui {

struct ExplorerRequest {
    std::uint64_t number = 0;
    // The Overview request of the fields as they were when a new view or
    // new data was asked for, or its refusal; none: the last picture again,
    // at new sizes.
    std::shared_ptr<const RequestOutcome> asked;
    std::string dataKey;
    int coarseness = 1;
    QSize wireframeSize;
    QSize contourMapSize;
    double devicePixelRatio = 1;
};

struct ExplorerResult {
    std::uint64_t number = 0;
    bool ok = false;
    std::string message; // when refused: what the Overview would say
    std::shared_ptr<const ExplorerData> data;
    std::shared_ptr<const ExplorerPicture> picture;
    QImage wireframeImage;
    QImage contourMapImage;
    double drawMilliseconds = 0; // from the view to the finished lists
    double renderMilliseconds = 0; // from the lists to the images
};

class ExplorerWorker {
public:
    using Receiver = std::function<void(const ExplorerResult&)>;
    // Loads the grid of new data settings; it may throw (out of memory).
    using Loader = std::function<ExplorerLoad(const OverviewRequest&)>;
    // Results reach `receiver` on the thread of `context`, while it lives.
    ExplorerWorker(QObject* context, Receiver receiver, Loader loader = loadExplorerData);
    // Waits for the picture being drawn, then frees everything.
    ~ExplorerWorker();
    ExplorerWorker(const ExplorerWorker&) = delete;
    ExplorerWorker& operator=(const ExplorerWorker&) = delete;

    void submit(ExplorerRequest request);
    // Nothing waiting and nothing being drawn.
    [[nodiscard]] bool idle() const;

private:
    void run();
    [[nodiscard]] ExplorerResult serve(const ExplorerRequest& request);
    [[nodiscard]] std::shared_ptr<const ExplorerPicture> draw(
        const ExplorerRequest& request, double& milliseconds);
    void post(ExplorerResult result);

    QObject* m_context; // outlives the thread: it owns this worker
    Receiver m_receiver;
    Loader m_loader;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<ExplorerRequest> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    // Used by the thread only. The key of the data held or refused: empty
    // while none is, so that a load that failed is tried again.
    std::string m_dataKey;
    std::shared_ptr<const ExplorerData> m_data;
    std::string m_refusal;
    int m_coarseEvery = 0;
    std::shared_ptr<const ValueGrid> m_coarseGrid;
    std::shared_ptr<const ExplorerPicture> m_lastPicture;
    std::thread m_thread;
};

} // namespace kvx::ui
