// The Explorer: the current data in one window, wireframe and contour map
// of the main window's view, turned with the mouse. It reads the main
// window's fields and writes only Azimuthal, Elevation and Height Factor,
// through their rules; it never writes a plot file.
#pragma once

#include "app/ExplorerProbe.h"
#include "ui/ExplorerCanvas.h"
#include "ui/ExplorerWorker.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kvx {
class FileChooser;
class StatusReporter;
} // namespace kvx

namespace kvx::render {
class Drawing;
}

namespace kvx::ui {

class ElidedLabel;
class FormAdapter;

class ExplorerWindow : public QWidget {
    Q_OBJECT
public:
    ExplorerWindow(FormAdapter& form, std::function<FileChooser&()> chooser, QWidget* parent = nullptr);
    ~ExplorerWindow() override;

    // Shows the window in front and draws the current settings.
    void open();

    [[nodiscard]] ExplorerCanvas& canvas() { return *m_canvas; }
    [[nodiscard]] QString statusText() const;
    // The picture on screen and the grid it shows, if any.
    [[nodiscard]] const ExplorerPicture* picture() const { return m_picture.get(); }
    [[nodiscard]] const ExplorerData* data() const { return m_data.get(); }
    [[nodiscard]] std::optional<GridPoint> pin() const { return m_pin; }
    // Pictures shown since the window was made, refusals included.
    [[nodiscard]] int picturesShown() const { return m_picturesShown; }
    // Nothing asked for that has not been shown.
    [[nodiscard]] bool idle() const;
    // The time a picture drawn while dragging may take, drawing and
    // rendering; a grid that costs more is drawn from fewer points then.
    void setDragFrameBudget(double milliseconds) { m_dragFrameMilliseconds = milliseconds; }

signals:
    // A new picture is on screen, drawn from every `coarseness`-th point.
    void pictureShown(int coarseness);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // At its first opening: no larger than the main window's screen has
    // room for, and on it, beside the main window where there is room.
    void placeOnScreen();
    void scheduleRefresh();
    void refresh();
    void requestRender();
    // A new view of the fields as they are now, or (not `newView`) the last
    // picture again at the canvas's sizes.
    void submit(bool newView, int coarseness);
    void receive(const ExplorerResult& result);
    void turn(QPoint offset);
    void scaleHeights(int notches);
    void endDrag();
    void probe(ExplorerFigure figure, PlotPoint at);
    void pinAt(ExplorerFigure figure, PlotPoint at);
    [[nodiscard]] std::optional<GridPoint> pointAt(ExplorerFigure figure, PlotPoint at) const;
    void showMarks();
    void showStatus(const std::string& message);
    // Sets the sampling of the pictures drawn while dragging from what the
    // last one cost.
    void learnDrawingTime(const ExplorerResult& result, bool newData);
    // Hands the picture on screen, lists and marks, to a file command.
    void exportPicture(const std::function<void(const render::Drawing&, StatusReporter&)>& use);
    void saveImage();
    void copyImage();

    FormAdapter& m_form;
    std::function<FileChooser&()> m_chooser;
    ExplorerCanvas* m_canvas = nullptr;
    ElidedLabel* m_status = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_settleTimer = nullptr;
    std::unique_ptr<ExplorerWorker> m_worker;
    std::uint64_t m_requested = 0; // the number of the last request
    std::uint64_t m_shown = 0; // the number of the picture on screen
    std::shared_ptr<const ExplorerData> m_data;
    std::shared_ptr<const ExplorerPicture> m_picture;
    std::string m_message; // the line shown when the probe says nothing
    bool m_refused = false; // the last request was refused; the old picture stays
    int m_picturesShown = 0;
    double m_dragFrameMilliseconds;
    int m_dragEvery = 1; // pictures drawn while dragging take every m_dragEvery-th point
    bool m_dragging = false;
    bool m_placed = false;
    double m_dragAzimuthal = 0;
    double m_dragElevation = 0;
    std::optional<GridPoint> m_pin;
};

} // namespace kvx::ui
