// The open plot data file of a run: a buffered atomic file.
#pragma once

#include "export/AtomicFile.h"

#include <string>

namespace kvx {

class PlotDataWriter {
public:
    // Bytes are gathered and written in blocks of about this size.
    static constexpr std::size_t kBufferSize = 1 << 16;

    AtomicFile file;
    std::string buffer; // pending bytes, flushed when it passes kBufferSize
};

} // namespace kvx
