// The open plot data file of a run: a buffered atomic file.
#pragma once

#include "export/AtomicFile.h"

#include <cstddef>
#include <string>

namespace kvx {

class PlotDataWriter {
public:
    // Bytes are gathered and written in blocks of about this size.
    static constexpr std::size_t kBufferSize = 1 << 16;
    // More than the longest segment record (two point lines of two numbers of
    // at most 24 characters each, padding and line ends), so the buffer
    // reserved at open never grows.
    static constexpr std::size_t kRecordRoom = 256;

    AtomicFile file;
    std::string buffer; // pending bytes, flushed when it passes kBufferSize
};

} // namespace kvx
