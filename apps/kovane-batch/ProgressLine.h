// The progress of a run over frames on a terminal: one line on standard
// error, rewritten in place, "frame 7 of 200  24.3 frames/s  0:08 left", and
// cleared when the run ends or prints a line of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kvx::batch {

// The line for `done` of `count` frames after `seconds` spent on them:
// the rate and the time left, once a frame is done.
[[nodiscard]] std::string frameProgressText(std::uint64_t done, std::uint64_t count, double seconds);

class ProgressLine {
public:
    // Shown only when standard error is a terminal.
    ProgressLine();
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The pass that finds the series' scale: "scale: frame 40 of 200".
    void scale(std::uint64_t done, std::uint64_t count);
    // A run over the frames begins: the rate counts from now.
    void startFrames() { m_start = std::chrono::steady_clock::now(); }
    // Frames done of the run.
    void frames(std::uint64_t done, std::uint64_t count);
    // Removes the line, before other output or at the end.
    void clear();

private:
    void show(const std::string& text, bool last);

    bool m_shown = false;
    bool m_onScreen = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};

} // namespace kvx::batch
