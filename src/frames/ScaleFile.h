// A series' scale kept in a small JSON file: found once by one pass over
// the frames, then taken by every task of a split run, so that all of them
// normalize, take decibels and frame their pictures as one whole run would.
#pragma once

#include "frames/FramePlan.h"
#include "grid/SeriesScale.h"
#include "text/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

// What a scale was found for: the data and every setting the sampled
// values depend on. Two runs with equal identities read the same values.
struct ScaleIdentity {
    std::string input; // the Input File Name as typed
    // The first and the last frame as captions name them, and how many.
    std::string firstFrame;
    std::string lastFrame;
    std::uint64_t frameCount = 0;
    std::string quantity; // "Amplitude", ...
    double dataX = 0.0;
    double dataY = 0.0;
    double stepX = 0.0;
    double stepY = 0.0;
    // The input file's size in bytes, when the input is one file.
    std::optional<std::uint64_t> dataBytes;
    bool operator==(const ScaleIdentity&) const = default;
};

[[nodiscard]] ScaleIdentity scaleIdentity(const FramePlan& plan);

struct ScaleRecord {
    ScaleIdentity identity;
    FrameBlock scanned; // all frames, or one task's part of a split scan
    SeriesScan scan;
    std::string peakLabel; // the frame of the largest value, as its caption names it
};

// The file's text: a JSON object, numbers written to round-trip exactly.
[[nodiscard]] std::string scaleFileText(const ScaleRecord& record);
// The record of a file's text; `path` names the file in messages.
[[nodiscard]] Result<ScaleRecord> scaleRecordOf(const std::string& text, const std::string& path);

// Writes the file whole or not at all (an old file of its name stays).
[[nodiscard]] Result<void> saveScaleFile(const ScaleRecord& record, const std::string& path);
[[nodiscard]] Result<ScaleRecord> loadScaleFile(const std::string& path);

// The scale of a scan split among tasks: the parts' records, each checked
// against the run, must cover every frame once; `paths` name them in
// messages. One record of every frame is returned as it is.
[[nodiscard]] Result<ScaleRecord> combinedScale(
    const std::vector<ScaleRecord>& parts, const std::vector<std::string>& paths);

// Refuses a scale made for `made` for a run of `run`, naming the first
// setting that differs.
[[nodiscard]] Result<void> checkScaleIdentity(
    const ScaleIdentity& made, const ScaleIdentity& run, const std::string& path);

} // namespace kvx
