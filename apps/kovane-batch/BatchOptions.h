// The batch tool's command line.
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerRegion.h"
#include "text/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx::batch {

struct BatchOptions {
    bool drawOnly = false;
    bool help = false;
    std::vector<std::string> images;
    int imageScale = 1; // PNG images are this many times the window's size
    std::vector<std::pair<std::string, std::string>> settings; // control name, text
    std::string parameterFile;
    // Frames: a range of the array axis or file series ("A:B[:S]", "all"),
    // or a number of phases over one period; never both.
    std::optional<std::string> frames;
    std::optional<int> phases;
    bool ownFrameScale = false; // each frame normalized on its own maximum
    // The Explorer's picture of every frame as a video or animated GIF.
    std::optional<std::string> animation;
    int animationWidth = 1280;
    int animationHeight = 640;
    int framesPerSecond = 12;
    // A profile along the line X0,Y0 to X1,Y1 (in the axes' units) written
    // as CSV; with frames a pattern naming each frame's file.
    std::optional<std::array<double, 4>> profile;
    std::optional<std::string> profileCsv;
    // A point (in the axes' units) whose value in every frame is written as
    // CSV, one line a frame.
    std::optional<std::array<double, 2>> trace;
    std::optional<std::string> traceCsv;
    // The Explorer's picture of the run, or of each frame by a pattern, at
    // the animation's size; its colour is the animation's too.
    std::optional<std::string> explorerImage;
    ColourChoice colour;
    // The region of the grid the Explorer's pictures show, in sampled points
    // as the probe numbers them; none: all of it.
    std::optional<GridRegion> region;
    // The cells in the proportions of Scale X and Y, or square.
    bool equalAspect = true;
    // The structure outlined on the Explorer's picture, and the levels of
    // its outline (none: every boundary between its values).
    std::optional<std::string> structure;
    std::vector<double> structureLevels;
    // A split run: this task's block of the frames ("K/N" or "slurm"), the
    // series' scale from files instead of a pass (one of all frames, or the
    // parts of a split scan), or only that pass, its scale written to a file.
    std::optional<std::string> shard;
    std::vector<std::string> scaleFiles;
    std::optional<std::string> scanScale;
    // --join: the segments of a split animation, joined in this order.
    std::optional<std::string> joinTarget;
    std::vector<std::string> joinParts;
    [[nodiscard]] bool hasFrames() const { return frames.has_value() || phases.has_value(); }
    friend bool operator==(const BatchOptions&, const BatchOptions&) = default;
};

// The options, or a usage error in one line.
[[nodiscard]] Result<BatchOptions> parseBatchOptions(const std::vector<std::string>& arguments);

// The usage text, ending with every name --set takes and its caption.
[[nodiscard]] std::string batchUsage();

// What a usage error prints: the message in one line, then where the help is.
[[nodiscard]] std::string usageErrorText(std::string_view message);

} // namespace kvx::batch
