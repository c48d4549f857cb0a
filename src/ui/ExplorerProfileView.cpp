// The Explorer's profile.
#include "ui/ExplorerProfileView.h"

#include "commands/FileChooser.h"
#include "model/StatusReporter.h"
#include "render/FigureImageFile.h"
#include "render/ProfilePlot.h"
#include "ui/FigureImageCommands.h"

#include <QPainter>

#include <algorithm>
#include <cctype>
#include <vector>

namespace kvx::ui {
namespace {

// Small beside the figures, tall enough for ticks on both axes.
constexpr int kHeight = 150;
// The image scale the file chooser is given for a plot.
constexpr int kDefaultScale = 2;

// Matches a ".csv" ending of the path in any case; for example, "a.Csv" matches. A path shorter
// than four characters never matches.
bool endsWithCsv(const std::string& path)
{
    if (path.size() < 4) {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    // Each char is passed as unsigned char, since std::tolower on a negative char is undefined.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".csv";
}

} // namespace

// paintEvent covers every pixel, with the plot or a white fill, so the widget is marked opaque. It
// starts hidden until it has something to show.
ExplorerProfileView::ExplorerProfileView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("explorerProfile");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(kHeight);
    hide();
}

// Drops any trace first, so trace() is empty while a line's profile is shown; no profile hides the
// widget.
void ExplorerProfileView::setProfile(std::optional<LineProfile> profile)
{
    m_trace.reset();
    m_profile = std::move(profile);
    setVisible(m_profile.has_value());
    update();
}

// Keeps the trace so it can be saved or copied as a trace, plots it through tracePlot, and always
// shows the widget.
void ExplorerProfileView::setTrace(const PointTrace& trace)
{
    m_trace = trace;
    m_profile = tracePlot(trace);
    show();
    update();
}

// 640 wide by default; the height stays fixed at kHeight.
QSize ExplorerProfileView::sizeHint() const
{
    return {640, kHeight};
}

void ExplorerProfileView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_profile) {
        render::paintProfilePlot(painter, size(), *m_profile);
    } else {
        painter.fillRect(rect(), Qt::white);
    }
}

// The CSV table comes first, as entry 1, so the image types start at entry 2.
std::string profileFileFilter()
{
    return "CSV table (*.csv)|*.csv|" + imageFileFilter();
}

// Asks for a path, then writes either a CSV table (a trace's or a profile's) or the plot as an
// image. Each outcome, success or failure, goes to `status`; a cancelled dialog says nothing.
void saveProfile(const LineProfile& profile, const PointTrace* trace, QSize size, FileChooser& chooser,
    StatusReporter& status)
{
    FileDialogRequest request{profileFileFilter(), 1, "Save Profile", trace != nullptr ? "trace" : "profile"};
    const std::optional<ImageFileChoice> choice = chooser.chooseImageFile(request, kDefaultScale);
    if (!choice) {
        return;
    }
    const std::vector<render::ImageType>& types = render::imageTypes();
    // The name's extension says the format; without one, the entry chosen.
    const bool csv = endsWithCsv(choice->path)
        || (!render::imageFormatOf(choice->path) && render::checkImageType(choice->path)
            && choice->filterIndex <= 1);
    if (csv) {
        const Result<void> saved = trace != nullptr ? saveTraceCsv(*trace, choice->path)
                                                    : saveProfileCsv(profile.samples, choice->path);
        const std::string what = trace != nullptr ? "the trace's" : "the profile's";
        status.showStatus(saved ? "Saved " + what + " values in " + choice->path : saved.error());
        return;
    }
    // An unknown extension fails, with ".csv" added to the types the message lists.
    if (const Result<void> known = render::checkImageType(choice->path); !known) {
        status.showStatus(known.error() + ", .csv");
        return;
    }
    // The filter index is turned into an index into the image types. Entry 2, the first image
    // entry, gives 1 after clamping, so type 0; entry 1 also clamps to type 0; an entry past the
    // end gives the last type.
    const auto entry = static_cast<std::size_t>(
        std::clamp(choice->filterIndex - 1, 1, static_cast<int>(types.size())) - 1);
    // An image extension in the name wins over the entry chosen.
    const render::ImageFormat format = render::imageFormatOf(choice->path).value_or(types[entry].format);
    // The chosen scale is held between the renderer's smallest and largest image scale.
    const int scale = std::clamp(choice->scale, render::kMinImageScale, render::kMaxImageScale);
    const Result<void> saved
        = render::saveDrawing(render::ProfileDrawing(profile, size), {choice->path, format, scale});
    status.showStatus(saved ? std::string(trace != nullptr ? "Saved the trace's" : "Saved the profile's")
                + " plot in " + choice->path
                            : saved.error());
}

} // namespace kvx::ui
