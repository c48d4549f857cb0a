// The Explorer: the current data in one window, wireframe and contour map
// of the main window's view, turned with the mouse. It reads the main
// window's fields when they change; the mouse moves its own view, which it
// shows in Azimuthal, Elevation and Height Factor, through their rules.
// The wheel zooms a figure and the right button boxes a region of the map
// to show alone; "Use Region in Main Window" hands the region to the main
// window's input. Shift + left drag on the map draws a profile's line, whose
// values show in a plot below the figures. It never writes a plot file.
#pragma once

#include "explorer/DragSampling.h"
#include "explorer/ExplorerControls.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerProbe.h"
#include "explorer/ExplorerProfile.h"
#include "explorer/PictureRequest.h"
#include "form/FormFields.h"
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
    [[nodiscard]] const ExplorerPicture* picture() const { return m_picture.get(); }
    [[nodiscard]] const ExplorerData* data() const { return m_data.get(); }
    // Numbered as the whole grid, in a region too.
    [[nodiscard]] std::optional<GridPoint> pin() const { return m_pin; }
    // The regions shown, each within the one before; the last is on screen.
    [[nodiscard]] const std::vector<GridRegion>& regions() const { return m_regions; }
    // The profile's line, in the whole grid's coordinates, and its plot.
    [[nodiscard]] const std::optional<ProfileLine>& profileLine() const { return m_profileLine; }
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
    [[nodiscard]] int picturesShown() const { return m_picturesShown; }
    // Nothing asked for that has not been shown.
    [[nodiscard]] bool idle() const;
    // The time a picture drawn while dragging may take, drawing and
    // rendering; a grid that costs more is drawn from fewer points then.
    void setDragFrameBudget(double milliseconds) { m_dragSampling.setFrameBudget(milliseconds); }

    // The frame bar, shown while the data have frames.
    [[nodiscard]] ExplorerFrameBar& frameBar() { return *m_frameBar; }
    [[nodiscard]] bool playing() const { return m_playing; }
    // The frames of the picture on screen; none for data without frames.
    [[nodiscard]] const std::optional<ExplorerFramesShown>& frames() const { return m_frames; }
    // What is being played, while the data have frames.
    [[nodiscard]] std::optional<ExplorerPlayback> playback() const;
    // Shows frame k of the source selected (kept within its frames).
    void showFrame(std::uint64_t k);
    void play();
    void pause();
    // Asks where and how, then writes the frames as a video or an animated GIF.
    void saveAnimation();
    // The map's colour, the colour map and the coloured wireframe.
    [[nodiscard]] const ColourChoice& colourChoice() const { return m_colour; }
    void setColourChoice(const ColourChoice& choice);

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
    // Reads the main window's fields and draws them.
    void refresh();
    // A change in the main window not yet read is read now.
    void takeFieldChanges();
    // Draws the Explorer's own view.
    void redraw(int coarseness);
    void requestRender();
    void submit(ExplorerJob job);
    void receive(const ExplorerResult& result);
    void turn(QPoint offset);
    void scaleHeights(int notches);
    // The figures' zoom changed: the exact picture follows when the mouse rests.
    void zoomMoved();
    void dragRegion(PlotPoint from, PlotPoint to);
    void chooseMapRegion(PlotPoint from, PlotPoint to);
    void showRegion();
    void dragLine(PlotPoint from, PlotPoint to);
    void chooseLine(PlotPoint from, PlotPoint to);
    // The profile of the line for the data and picture shown, or none.
    void showProfile();
    void showPin();
    void showContextMenu(QPoint globalPosition);
    void endDrag();
    // Shows a value of the view in its field, through the field's rule;
    // true when the text changed.
    bool showInField(TextField field, double value);
    void probe(ExplorerFigure figure, PlotPoint at);
    void pinAt(ExplorerFigure figure, PlotPoint at);
    [[nodiscard]] std::optional<GridPoint> pointAt(ExplorerFigure figure, PlotPoint at) const;
    void showMarks();
    void showStatus(const std::string& message);
    // Why the axes count grid points, as the status line's message.
    void showAxisProblem(const std::string& problem);
    // Hands the picture on screen, lists and marks, to a file command.
    void exportPicture(const std::function<void(const render::Drawing&, StatusReporter&)>& use);
    void saveImage();
    void copyImage();
    // The frame bar and playback.
    void takeFrames(const ExplorerResult& result);
    void askFrame(std::uint64_t k, bool playing, int coarseness);
    void stepFrame(std::int64_t delta);
    void playNext();
    void chooseSource(int index);
    void setOneScale(bool oneScale);
    void setRate(int framesPerSecond);
    void showProgress(const std::string& line);

    FormAdapter& m_form;
    std::function<FileChooser&()> m_chooser;
    ExplorerCanvas* m_canvas = nullptr;
    ElidedLabel* m_status = nullptr;
    ElidedLabel* m_pinPanel = nullptr;
    ExplorerProfileView* m_profileView = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_settleTimer = nullptr;
    QTimer* m_zoomTimer = nullptr;
    std::unique_ptr<ExplorerWorker> m_worker;
    std::uint64_t m_requested = 0; // the number of the last request
    std::uint64_t m_shown = 0; // the number of the picture on screen
    std::shared_ptr<const ExplorerData> m_data;
    std::shared_ptr<const ExplorerPicture> m_picture;
    std::string m_message; // the line shown when the probe says nothing
    std::string m_axisProblem; // of the fields the picture shown was drawn with
    bool m_refused = false; // the last request was refused; the old picture stays
    int m_picturesShown = 0;
    DragSampling m_dragSampling;
    bool m_dragging = false;
    bool m_placed = false;
    // The view drawn: read from the fields as they change, moved by the mouse.
    ProjectionOptions m_view;
    ViewAngles m_dragStart;
    std::optional<TextField> m_showing; // the field being written from the view
    std::optional<GridPoint> m_pin;
    std::optional<ProfileLine> m_profileLine;
    // Regions shown, for the data of generation m_generation.
    std::vector<GridRegion> m_regions;
    std::uint64_t m_generation = 0;
    // Frames: the bar, those of the newest picture, the frame asked for.
    ExplorerFrameBar* m_frameBar = nullptr;
    ExplorerColourMenu* m_colourMenu = nullptr;
    ColourChoice m_colour;
    QTimer* m_playTimer = nullptr;
    std::optional<ExplorerFramesShown> m_frames;
    std::optional<FrameAsk> m_frameAsk;
    bool m_playing = false;
    bool m_progressShown = false; // the status says how a pass over the frames goes
    PlaybackSampling m_playSampling;
};

} // namespace kvx::ui
