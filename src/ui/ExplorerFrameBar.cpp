// The Explorer's frame bar.
#include "ui/ExplorerFrameBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace kvx::ui {
namespace {

// Makes one of the bar's tool buttons, parented to `parent`, with an icon from the parent's style
// and a tool tip. `parent` must not be null, because its style supplies the icon.
QToolButton* button(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    // The parent owns the button through Qt's parent–child tree, so nothing deletes it here.
    auto* made = new QToolButton(parent);
    made->setObjectName(name);
    made->setIcon(parent->style()->standardIcon(icon));
    made->setToolTip(tip);
    made->setAutoRaise(true);
    // The keys belong to the window: Space plays, the arrows step.
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

} // namespace

// Builds the controls in the order they sit in the row, then connects each one to the signal the
// window listens to. Until the first showFrames the source box and the source label are both
// empty.
ExplorerFrameBar::ExplorerFrameBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("explorerFrames");
    m_source = new QComboBox(this);
    m_source->setObjectName("frameSource");
    m_source->setFocusPolicy(Qt::NoFocus);
    m_source->setToolTip("What the frames run over");
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_onlySource = new QLabel(this);
    m_onlySource->setObjectName("frameSourceName");
    m_previous = button(this, "framePrevious", QStyle::SP_MediaSeekBackward, "Previous frame (Left)");
    m_play = button(this, "framePlay", QStyle::SP_MediaPlay, "Play (Space)");
    m_next = button(this, "frameNext", QStyle::SP_MediaSeekForward, "Next frame (Right)");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("frameSlider");
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setToolTip("Frame (Home: the first, End: the last)");
    m_label = new QLabel(this);
    m_label->setObjectName("frameLabel");
    // The width of a long sample label, so the row does not reflow as the frame number and name
    // change length.
    m_label->setMinimumWidth(fontMetrics().horizontalAdvance("Frame 0000   ez-000000.00.h5"));
    m_rate = new QSpinBox(this);
    m_rate->setObjectName("frameRate");
    // The rate is kept between 1 and 60, so rateChanged never reports zero or a negative rate.
    m_rate->setRange(1, 60);
    m_rate->setValue(PlaybackSampling::kDefaultRate);
    m_rate->setSuffix(" fps");
    m_rate->setToolTip("Frames per second while playing");
    // This is the one control that takes keys, and only when clicked, so the arrows can change the
    // rate; a click on the figures gives the keys back to the window.
    m_rate->setFocusPolicy(Qt::ClickFocus);
    m_oneScale = new QCheckBox("One scale for all frames", this);
    m_oneScale->setObjectName("oneScale");
    // One scale for all frames is on from the start.
    m_oneScale->setChecked(true);
    m_oneScale->setFocusPolicy(Qt::NoFocus);
    m_oneScale->setToolTip("Normalization and dB use the largest value of all frames; off: each frame's own");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(m_source);
    layout->addWidget(m_onlySource);
    layout->addWidget(m_previous);
    layout->addWidget(m_play);
    layout->addWidget(m_next);
    // Only the slider stretches, so it takes all the width the other controls leave.
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_label);
    layout->addWidget(m_rate);
    layout->addWidget(m_oneScale);

    // activated is emitted only when the user picks an entry, so the setCurrentIndex calls in
    // showFrames never reach sourceChosen.
    connect(m_source, &QComboBox::activated, this, &ExplorerFrameBar::sourceChosen);
    // The step buttons send only -1 or +1; the window turns them into steps of the session.
    connect(m_previous, &QToolButton::clicked, this, [this] { emit stepped(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(m_play, &QToolButton::clicked, this, &ExplorerFrameBar::playClicked);
    // valueChanged also fires on setValue and setRange, so showFrames blocks the slider; only the
    // user's moves reach frameChosen.
    connect(m_slider, &QSlider::valueChanged, this,
        [this](int value) { emit frameChosen(static_cast<std::uint64_t>(value)); });
    connect(m_rate, &QSpinBox::valueChanged, this, &ExplorerFrameBar::rateChanged);
    connect(m_oneScale, &QCheckBox::toggled, this, &ExplorerFrameBar::oneScaleChanged);
}

// Refills the source box only when the list of sources differs from the one kept. On every call it
// sets the selection, the slider's range and position, and which controls are enabled, all with
// the slider's and box's signals blocked.
void ExplorerFrameBar::showFrames(
    const std::vector<ExplorerFrameSource>& sources, std::size_t selected, std::uint64_t frame)
{
    // Comparing with the kept list avoids clearing and refilling the box, and so resetting it, on
    // each call that brings the same sources.
    if (sources != m_sources) {
        m_sources = sources;
        // No signal leaves the box while it is cleared and filled again.
        const QSignalBlocker blocker(m_source);
        m_source->clear();
        for (const ExplorerFrameSource& source : sources) {
            m_source->addItem(QString::fromStdString(source.name));
        }
        // A choice only where there is one.
        m_source->setVisible(sources.size() > 1);
        // The label stands in for the box when there is exactly one source; with none, both are
        // hidden.
        m_onlySource->setVisible(sources.size() == 1);
        m_onlySource->setText(sources.size() == 1 ? m_source->itemText(0) : QString());
    }
    // With no sources the slider and buttons keep whatever state they had.
    if (sources.empty()) {
        return;
    }
    const QSignalBlocker blocker(m_slider);
    const QSignalBlocker sourceBlocker(m_source);
    m_source->setCurrentIndex(static_cast<int>(selected));
    // The selected index is held to the last source. For example, selected 5 with 3 sources reads
    // sources[2].
    const std::uint64_t count = sources[std::min(selected, sources.size() - 1)].count;
    // The slider runs from 0 to count - 1, with the count held to INT_MAX first. For example,
    // count 100 gives 0 to 99, and count 1 gives 0 to 0.
    m_slider->setRange(0, static_cast<int>(std::min<std::uint64_t>(count, INT_MAX) - 1));
    // Page Up and Page Down move a tenth of the range and at least one frame. For example, a
    // maximum of 99 gives a page of 9, and a maximum of 5 gives 1.
    m_slider->setPageStep(std::max(1, m_slider->maximum() / 10));
    // A frame beyond INT_MAX is held there before the cast to int; the slider then clamps the
    // value into its range.
    m_slider->setValue(static_cast<int>(std::min<std::uint64_t>(frame, INT_MAX)));
    // A still picture has nothing to play.
    for (QWidget* control : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_play),
             static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_rate)}) {
        // The step and play buttons, the slider and the rate all work only where there are at
        // least two frames.
        control->setEnabled(count > 1);
    }
}

// An empty label clears the text; otherwise the number comes first, then the label.
void ExplorerFrameBar::showLabel(const FrameInfo& info)
{
    // A still picture has no label.
    m_label->setText(info.label.empty()
            ? QString()
            : QString("Frame %1   %2").arg(QString::number(info.number), QString::fromStdString(info.label)));
}

void ExplorerFrameBar::showPlaying(bool playing)
{
    // The icon and the tool tip show what a click or Space does next: pause while playing, play
    // otherwise.
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(playing ? "Pause (Space)" : "Play (Space)");
}

int ExplorerFrameBar::rate() const
{
    return m_rate->value();
}

bool ExplorerFrameBar::oneScale() const
{
    return m_oneScale->isChecked();
}

// The slider's minimum is 0, so the cast never meets a negative value.
std::uint64_t ExplorerFrameBar::frame() const
{
    return static_cast<std::uint64_t>(m_slider->value());
}

QString ExplorerFrameBar::label() const
{
    return m_label->text();
}

} // namespace kvx::ui
