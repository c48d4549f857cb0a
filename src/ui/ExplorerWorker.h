// Loads and draws the Explorer's pictures on a thread of its own, and
// renders them to images there. The newest request replaces one not yet
// started, so the window never waits for a view it has already left.
#pragma once

#include "explorer/ExplorerDrawer.h"
#include "figures/FigureZoom.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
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
    ExplorerJob job;
    QSize wireframeSize;
    QSize contourMapSize;
    double devicePixelRatio = 1;
    // How much of each figure the images show.
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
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
    double loadMilliseconds = 0; // reading and preparing a frame not read ahead
    std::optional<ExplorerFramesShown> frames; // none for data without frames
    std::uint64_t generation = 0; // of the data, and the region shown of them
    std::optional<GridRegion> region;
    // How much of each figure the images show: the request's.
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
};

class ExplorerWorker {
public:
    using Receiver = std::function<void(const ExplorerResult&)>;
    using Loader = ExplorerDrawer::Loader;
    // How a long pass over the frames goes, a line for the status.
    using ProgressReceiver = std::function<void(const std::string&)>;
    // Results (and progress) reach `receiver` on the thread of `context`, while it lives.
    ExplorerWorker(QObject* context, Receiver receiver, Loader loader = loadExplorerData,
        ProgressReceiver progress = {});
    // Waits for the picture being drawn, then frees everything.
    ~ExplorerWorker();
    ExplorerWorker(const ExplorerWorker&) = delete;
    ExplorerWorker& operator=(const ExplorerWorker&) = delete;

    void submit(ExplorerRequest request);
    // Nothing waiting and nothing being drawn.
    [[nodiscard]] bool idle() const;

private:
    void run();
    void readAhead();
    [[nodiscard]] ExplorerResult serve(const ExplorerRequest& request);
    void post(ExplorerResult result);

    QObject* m_context; // outlives the thread: it owns this worker
    Receiver m_receiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<ExplorerRequest> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    ExplorerJob m_running; // the job being served
    std::atomic<bool> m_interrupted{false}; // a newer job asks the frame pass to stop
    ExplorerDrawer m_drawer; // used by the thread only
    std::thread m_thread;
};

} // namespace kvx::ui
