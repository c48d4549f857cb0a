// A run over frames as the one-frame run of each frame.
#include "frames/FrameRequest.h"

namespace kvx {

GridRequest frameGridRequest(const GridRequest& oneFrame, const Frame& frame)
{
    GridRequest request = oneFrame;
    request.source = frameSource(oneFrame.source, frame);
    return request;
}

std::string frameNumberSuffix(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Shorter numbers are padded with zeros to four digits; longer ones are kept whole: 5 gives
    // "-0005" and 12345 gives "-12345".
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), '0');
    }
    return "-" + digits;
}

OverviewRequest frameOverviewRequest(const OverviewRequest& oneFrame, const Frame& frame)
{
    OverviewRequest request = oneFrame;
    request.data = frameGridRequest(oneFrame.data, frame);
    request.inputText = frame.inputText;
    // Files are named with the frame's number along its axis or series, not its position in the
    // run.
    request.outputStem = oneFrame.outputStem + frameNumberSuffix(frame.number);
    return request;
}

} // namespace kvx
