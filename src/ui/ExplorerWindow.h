// The Explorer: the current data in one window, wireframe and contour map
// of the main window's view, turned with the mouse. It reads the main
// window's fields when they change; the mouse moves its own view, which it
// shows in Azimuthal, Elevation and Height Factor, through their rules.
// The wheel zooms a figure and the right button boxes a region of the map
// to show alone; "Use Region in Main Window" hands the region to the main
// window's input. Shift + left drag on the map draws a profile's line, whose
// values show in a plot below the figures. It never writes a plot file.
#pragma once

#include "explorer/ExplorerControls.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerProbe.h"
#include "explorer/ExplorerProfile.h"
#include "explorer/ExplorerSession.h"
#include "explorer/PictureRequest.h"
#include "form/FormFields.h"
#include "overview/FormRequest.h"
#include "ui/ExplorerCanvas.h"
#include "ui/ExplorerWorker.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
class ExplorerColourMenu;
class ExplorerFrameBar;
class ExplorerProfileView;
class FormAdapter;

// What the Explorer plays, for a command that saves it: the frames of the
// input in the main window's fields, those on the slider, the frame on
// screen, the rate and the view.
struct ExplorerPlayback {
    std::string inputText;
    FrameChoice choice;
    std::uint64_t first = 0; // the slider's frames, first to last
    std::uint64_t last = 0;
    std::uint64_t frame = 0; // on the slider
    int framesPerSecond = PlaybackSampling::kDefaultRate;
    ProjectionOptions view;
};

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
    [[nodiscard]] const ExplorerPicture* picture() const { return m_session.picture().get(); }
    [[nodiscard]] const ExplorerData* data() const { return m_session.data().get(); }
    // Numbered as the whole grid, in a region too.
    [[nodiscard]] std::optional<GridPoint> pin() const { return m_session.pinned(); }
    // The regions shown, each within the one before; the last is on screen.
    [[nodiscard]] const std::vector<GridRegion>& regions() const { return m_session.regions(); }
    // The profile's line, in the whole grid's coordinates, and its plot.
    [[nodiscard]] const std::optional<ProfileLine>& profileLine() const { return m_session.profileLine(); }
    [[nodiscard]] ExplorerProfileView& profileView() { return *m_profileView; }
    // The pinned point's readout, kept under the figures while the pin is.
    [[nodiscard]] QString pinText() const;
    // Asks where and how, then writes the profile shown (CSV, or the plot as an image).
    void saveProfile();
    void clearProfile();
    // Puts the profile's values as CSV text on the clipboard, or without a
    // profile the pinned point's readout.
    void copyValues();
    // Shows `region` (numbered as the whole grid) within the one shown, as a
    // box drawn on the map does.
    void chooseRegion(const GridRegion& region);
    // Shows the region before the last (the whole grid after the first).
    void previousRegion();
    // Writes the region on screen into Input File Name, Data X and Data Y.
    void useRegionInMainWindow();
    // The picture on screen as a value: the fields, the view, the frame, the
    // colour, the regions, the pin, the zooms and the size. Save Image and
    // Copy Image draw it through render::pictureScene.
    [[nodiscard]] PictureRequest pictureRequest() const;
    // Pictures shown since the window was made, refusals included.
    [[nodiscard]] int picturesShown() const { return m_session.picturesShown(); }
    // Nothing asked for that has not been shown.
    [[nodiscard]] bool idle() const;
    // The time a picture drawn while dragging may take, drawing and
    // rendering; a grid that costs more is drawn from fewer points then.
    void setDragFrameBudget(double milliseconds) { m_session.setDragFrameBudget(milliseconds); }

    // The frame bar, shown while the data have frames.
    [[nodiscard]] ExplorerFrameBar& frameBar() { return *m_frameBar; }
    [[nodiscard]] bool playing() const { return m_session.playing(); }
    // The frames of the picture on screen; none for data without frames.
    [[nodiscard]] const std::optional<ExplorerFramesShown>& frames() const { return m_session.frames(); }
    // What is being played, while the data have frames.
    [[nodiscard]] std::optional<ExplorerPlayback> playback() const;
    // Shows frame k of the source selected (kept within its frames).
    void showFrame(std::uint64_t k);
    void play();
    void pause();
    // Asks where and how, then writes the frames as a video or an animated GIF.
    void saveAnimation();
    // Reads the pinned point's value in every frame and plots it.
    void tracePinnedPoint();
    // The map's colour, the colour map and the coloured wireframe.
    [[nodiscard]] const ColourChoice& colourChoice() const { return m_session.colour(); }
    void setColourChoice(const ColourChoice& choice);
    // The colours' and heights' limits, the rest of the colour choice kept.
    void setLimits(const ValueLimits& limits);
    // Asks for the structure's input text and, if it needs them, its levels.
    void chooseStructure();

signals:
    // A new picture is on screen, drawn from every `coarseness`-th point.
    void pictureShown(int coarseness);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The fields' request for `command` over the frames shown, or why there
    // is none ("<command> needs frames: ...", or the Overview's refusal).
    [[nodiscard]] RequestOutcome framesRequest(
        const std::string& command, const std::optional<ExplorerPlayback>& frames) const;
    // At its first opening: no larger than the main window's screen has
    // room for, and on it, beside the main window where there is room.
    void placeOnScreen();
    void scheduleRefresh();
    // Shows what an event changed, then hands its jobs to the drawing
    // thread; `result` is the thread's, for a picture that arrived.
    void apply(const ExplorerChange& change, const ExplorerResult* result = nullptr);
    void showPicture(const ExplorerResult& result);
    void showFrameBar();
    void submit(const ExplorerAsk& ask);
    void receive(const ExplorerResult& result);
    void turn(QPoint offset);
    void scaleHeights(int notches);
    // The figures' zoom changed: the exact picture follows when the mouse rests.
    void zoomMoved();
    void dragRegion(PlotPoint from, PlotPoint to);
    void chooseMapRegion(PlotPoint from, PlotPoint to);
    void dragLine(PlotPoint from, PlotPoint to);
    void chooseLine(PlotPoint from, PlotPoint to);
    // The profile's line and plot, as the session has them.
    void showProfile();
    void showPin();
    void showContextMenu(QPoint globalPosition);
    // Shows a value of the view in its field, through the field's rule;
    // true when the text changed.
    bool showInField(TextField field, double value);
    void probe(ExplorerFigure figure, PlotPoint at);
    void pinAt(ExplorerFigure figure, PlotPoint at);
    [[nodiscard]] std::optional<GridPoint> pointAt(ExplorerFigure figure, PlotPoint at) const;
    void showMarks();
    void showStatus(const std::string& message);
    // A message that stays when the mouse moves off the figures.
    void say(const std::string& message);
    // Hands the picture on screen, lists and marks, to a file command.
    void exportPicture(const std::function<void(const render::Drawing&, StatusReporter&)>& use);
    void saveImage();
    void copyImage();
    void stepFrame(std::int64_t delta);
    void setRate(int framesPerSecond);

    FormAdapter& m_form;
    std::function<FileChooser&()> m_chooser;
    ExplorerCanvas* m_canvas = nullptr;
    ElidedLabel* m_status = nullptr;
    ElidedLabel* m_pinPanel = nullptr;
    ExplorerProfileView* m_profileView = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_settleTimer = nullptr;
    QTimer* m_zoomTimer = nullptr;
    ExplorerSession m_session;
    std::unique_ptr<ExplorerWorker> m_worker;
    bool m_placed = false;
    std::optional<TextField> m_showing; // the field being written from the view
    ExplorerFrameBar* m_frameBar = nullptr;
    ExplorerColourMenu* m_colourMenu = nullptr;
    QTimer* m_playTimer = nullptr;
};

} // namespace kvx::ui
