// The Explorer's frame bar, under the figures: the source of frames where
// the input offers more than one, a slider over the frames with the label
// of the frame on screen, step and play buttons, the rate and the choice of
// one scale for all frames. It holds no frame of its own: it shows what the
// window says and tells what the user does.
#pragma once

#include "explorer/ExplorerFrames.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace kvx::ui {

class ExplorerFrameBar : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerFrameBar(QWidget* parent = nullptr);

    // The sources offered, `selected` among them, and the frame asked for.
    void showFrames(
        const std::vector<ExplorerFrameSource>& sources, std::size_t selected, std::uint64_t frame);
    // The frame on screen: "Frame 7   ez[:,:,7]".
    void showLabel(const FrameInfo& info);
    void showPlaying(bool playing);

    [[nodiscard]] int rate() const;
    [[nodiscard]] bool oneScale() const;
    [[nodiscard]] std::uint64_t frame() const;
    [[nodiscard]] QString label() const;

signals:
    void sourceChosen(int index);
    void frameChosen(std::uint64_t frame); // the slider moved by the user
    void stepped(int delta); // a step button
    void playClicked();
    void rateChanged(int framesPerSecond);
    void oneScaleChanged(bool oneScale);

private:
    QComboBox* m_source = nullptr; // where there is a choice
    QLabel* m_onlySource = nullptr; // where there is none
    QToolButton* m_previous = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_next = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QSpinBox* m_rate = nullptr;
    QCheckBox* m_oneScale = nullptr;
    std::vector<ExplorerFrameSource> m_sources;
};

} // namespace kvx::ui
