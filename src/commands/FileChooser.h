// The file-open dialog as the core's commands see it: a request of filter,
// preselected entry and title, answered by a chosen path or nothing.
#pragma once

#include "data/ArraySource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx {

struct FileDialogRequest {
    // Description and pattern parts, each ended by '|'; patterns of one entry
    // are separated by ';': "File(*.dat)|*.dat|All Files (*.*)|*.*|".
    std::string filter;
    int filterIndex = 1; // the preselected entry, counted from 1
    std::string title;
    std::string fileName; // offered in the name field when not empty
};

// What the save dialog of a figure image answers.
struct ImageFileChoice {
    std::string path;
    int filterIndex = 1; // the entry chosen, counted from 1
    int scale = 2; // how many times the window's size an image of pixels is
};

// What the Save Animation dialog offers first, and what it answers.
struct AnimationRequest {
    FileDialogRequest file; // the formats' filter, the title, a name
    int width = 1280; // pixels of each frame: the window's size
    int height = 640;
    int framesPerSecond = 12;
    std::uint64_t frameCount = 1; // frames of the source, numbered from 0
    std::uint64_t first = 0; // the frames offered: first … last
    std::uint64_t last = 0;
};

struct AnimationChoice {
    std::string path;
    int width = 1280;
    int height = 640;
    int framesPerSecond = 12;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// The arrays a chosen HDF5 or NumPy file offers.
struct ArrayChoiceRequest {
    std::string fileName;
    std::vector<ArrayCandidate> candidates; // at least one
};

struct ArrayChoice {
    std::size_t candidate = 0; // index into the request's candidates
    SliceSpec slice; // one entry per axis; empty for an array of two axes
};

// The slice a chooser offers first: the first two axes kept, index 0 on the others.
[[nodiscard]] SliceSpec firstSlice(const ArrayInfo& info);

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest& request) = 0;
    // A file to save a figure in, with a scale for images of pixels; nothing when
    // the user cancels. Without a dialog of its own: the path chooseFile
    // gives, in the preselected entry, at the default scale.
    virtual std::optional<ImageFileChoice> chooseImageFile(const FileDialogRequest& request, int defaultScale)
    {
        std::optional<std::string> path = chooseFile(request);
        if (!path) {
            return std::nullopt;
        }
        return ImageFileChoice{std::move(*path), request.filterIndex, defaultScale};
    }
    // A file to save an animation in, with its size, rate and frames;
    // nothing when the user cancels. Without a dialog of its own: the path
    // chooseFile gives, with everything else as offered.
    virtual std::optional<AnimationChoice> chooseAnimation(const AnimationRequest& request)
    {
        std::optional<std::string> path = chooseFile(request.file);
        if (!path) {
            return std::nullopt;
        }
        return AnimationChoice{std::move(*path), request.width, request.height, request.framesPerSecond,
            request.first, request.last};
    }
    // Which array of a file to load, and its slice; nothing when the user
    // cancels. Without a dialog of its own: the first, with the first slice.
    virtual std::optional<ArrayChoice> chooseArray(const ArrayChoiceRequest& request)
    {
        const ArrayInfo& first = request.candidates.front().info;
        return ArrayChoice{0, first.shape.size() > 2 ? firstSlice(first) : SliceSpec{}};
    }
};

struct FileFilterEntry {
    std::string description; // "Files (*.ex,*.ey)"
    std::vector<std::string> patterns; // "*.ex", "*.ey"
};

// The entries of a filter text in their order. A description without its
// pattern part, at the end of a text lacking its last '|', is dropped.
[[nodiscard]] std::vector<FileFilterEntry> parseFileFilter(std::string_view filter);

} // namespace kvx
