// The Explorer's profile: a small plot under the figures of the values
// along the line drawn on the map, and its Save Profile… command.
#pragma once

#include "explorer/ExplorerProfile.h"
#include "explorer/PointTrace.h"

#include <QWidget>

#include <optional>

namespace kvx {
class FileChooser;
class StatusReporter;
} // namespace kvx

namespace kvx::ui {

class ExplorerProfileView : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerProfileView(QWidget* parent = nullptr);

    // Shows the plot of `profile`; none hides it.
    void setProfile(std::optional<LineProfile> profile);
    // Shows the plot of a point's trace over the frames instead.
    void setTrace(const PointTrace& trace);
    // The plot shown, and the trace it is of, if it is one.
    [[nodiscard]] const std::optional<LineProfile>& profile() const { return m_profile; }
    [[nodiscard]] const std::optional<PointTrace>& trace() const { return m_trace; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<LineProfile> m_profile;
    std::optional<PointTrace> m_trace;
};

// The file dialog's entries: the CSV table first, then every image type.
[[nodiscard]] std::string profileFileFilter();

// Asks for a file and writes the profile in it: a CSV table of distance,
// x, y and value, or the plot at `size` as an image (by the name's
// extension, else the entry chosen); the status line names the file or
// says why it could not be written.
// A trace's table is "frame,label,value".
void saveProfile(const LineProfile& profile, const PointTrace* trace, QSize size, FileChooser& chooser,
    StatusReporter& status);

} // namespace kvx::ui
