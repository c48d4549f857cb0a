// Fuzzes the scale file reader: any text gives a record or a one-line,
// short message, and a record read is written back to the same record.
#include "FuzzSupport.h"
#include "frames/ScaleFile.h"

#include <cstdint>
#include <string>

using kvx::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(kvx::fuzz::bytesOf(data, size));
    const kvx::Result<kvx::ScaleRecord> record = kvx::scaleRecordOf(text, "scale.json");
    if (!record) {
        require(!record.error().empty(), "a refused file says why");
        require(record.error().find('\n') == std::string::npos, "the message is one line");
        require(record.error().size() < 1000, "the message echoes no more than a prefix");
        return 0;
    }
    const std::string written = kvx::scaleFileText(*record);
    const kvx::Result<kvx::ScaleRecord> again = kvx::scaleRecordOf(written, "scale.json");
    require(again.has_value(), "a record written reads back");
    require(again->identity == record->identity, "its identity reads back");
    require(again->scanned == record->scanned, "its frames read back");
    require(again->peakLabel == record->peakLabel, "its peak's label reads back");
    require(kvx::scaleFileText(*again) == written, "it writes the same text again");
    return 0;
}
