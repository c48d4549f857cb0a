// Frames: one run over many planes of the same kind, each loaded exactly as
// a one-frame run of its own input text would load it. The frames run
// along an axis of an HDF5 or NumPy array that the slice fixes by index
// ("run.h5:ez[:,:,5]"), or over a series of files a name with * or ?
// matches ("out/ez-*.h5:ez[:,:,5]"). A derived field's frames are those of
// its inputs taken together, frame k of each ("out/{ex,ey}-*.h5:f").
#pragma once

#include "data/ArrayPlane.h"
#include "data/FrameRange.h"
#include "data/LoadFieldData.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

struct Frame {
    std::string inputText; // the Input File Name that loads this frame alone
    std::uint64_t number = 0; // index along the array axis, or position in the series from 0
    std::string label; // "ez[:,:,7]", or the series file's name
};

enum class FrameSource { ArrayAxis, FileSeries };

class FrameSeries {
public:
    [[nodiscard]] FrameSource source() const { return m_source; }
    // Frames picked by the range.
    [[nodiscard]] std::uint64_t size() const { return m_range.count; }
    [[nodiscard]] Frame frame(std::uint64_t k) const;
    [[nodiscard]] const FrameRange& range() const { return m_range; }
    // Frames the axis or the series holds in all.
    [[nodiscard]] std::uint64_t length() const { return m_length; }
    // The array axis the frames run along; 0 for a file series.
    [[nodiscard]] std::size_t axis() const { return m_axis; }

private:
    friend Result<FrameSeries> arrayFrames(const std::string&, std::string_view, std::optional<std::size_t>);
    friend Result<FrameSeries> fileSeriesFrames(const std::string&, std::string_view);
    friend Result<void> checkSeriesSizes(const FrameSeries&);
    friend Result<FrameSeries> inputFrames(const std::string&, std::string_view);

    // The frames of a derived input from those of each of its inputs, which
    // must give as many.
    using PartFrames = std::function<Result<FrameSeries>(const std::string&)>;
    [[nodiscard]] static Result<FrameSeries> combined(
        const std::string& inputText, const PartFrames& partFrames);
    [[nodiscard]] Result<Frame> combinedFrame(std::uint64_t k) const;

    FrameSource m_source = FrameSource::ArrayAxis;
    FrameRange m_range;
    std::uint64_t m_length = 0;
    std::size_t m_axis = 0;
    std::string m_before; // array axis: the input text before the slice
    std::string m_labelName; // array axis: how a label names the array
    SliceSpec m_slice; // array axis: the slice, the frame's index to be set
    std::vector<std::string> m_files; // file series: every file matched, in order
    std::string m_after; // file series: the dataset and slice after the file name
    std::vector<FrameSeries> m_parts; // a derived input: the frames of each input, those subtracted last
    std::size_t m_components = 0; // a derived input: the parts before those subtracted
};

// The frames along `axis` of the array the input text names, by default the
// last axis its slice fixes by index; `rangeText` picks them. Fails when the
// input is not an HDF5 or NumPy array with such an axis, or the range lies
// beyond it. The first frame keeps the input text as typed.
[[nodiscard]] Result<FrameSeries> arrayFrames(
    const std::string& inputText, std::string_view rangeText, std::optional<std::size_t> axis = std::nullopt);

// Whether the input text names a series: its file name holds * or ? and it
// names no existing file.
[[nodiscard]] bool namesFileSeries(const std::string& inputText);

// The files the series' name matches in its folder, in natural order, each
// with the same dataset and slice; `rangeText` picks among them by position.
// Fails when nothing matches.
[[nodiscard]] Result<FrameSeries> fileSeriesFrames(const std::string& inputText, std::string_view rangeText);

// A file series if the input text names one, else the array axis.
[[nodiscard]] Result<FrameSeries> inputFrames(const std::string& inputText, std::string_view rangeText);

// What a one-frame load reads for frame `frame`: the same, from its input text.
[[nodiscard]] FieldSource frameSource(const FieldSource& oneFrame, const Frame& frame);

// Reads the header of every HDF5 and NumPy file of a series' picked frames and
// refuses, by name, the first whose plane differs in size from the first
// frame's, or that is not of the first frame's kind (an array or a text data
// file). Text data files give Data X × Data Y by the form, and their load
// refuses one too short.
[[nodiscard]] Result<void> checkSeriesSizes(const FrameSeries& series);

} // namespace kvx
