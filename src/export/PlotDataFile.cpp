// The plot data file: head lines and segment records, buffered into an atomic file.
#include "export/PlotDataFile.h"

#include "export/PlotDataWriter.h"
#include "figures/OverviewRun.h"
#include "text/NumberText.h"
#include "text/ShiftJis.h"

#include <cassert>
#include <cstddef>
#include <utility>

namespace kvx {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kZoneWidth = 14;

// Number text of a plot data line: the sign's slot, the digits, one blank.
void appendPlotNumber(std::string& out, double value)
{
    if (!(value < 0.0)) {
        out += ' '; // negative zero too: its digits are "0"
    }
    appendNumberText(out, value); // writes the minus sign itself
    out += ' ';
}

// A legend on one line: a line break inside it would shift every record by
// one line, so it is written as a blank.
std::string oneLine(std::string_view legend)
{
    std::string line(legend);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

// The note for legends with characters Shift-JIS lacks, or empty.
std::string unfitWarning(const std::string& path, const std::string& second, const std::string& third)
{
    // Encoding both legends as one text names each character once, in order.
    const ShiftJisEncoding both = encodeShiftJis(second + third);
    if (both.unfitCount == 0) {
        return {};
    }
    std::string warning = path + ": legend characters without a Shift-JIS form were written as ?";
    if (!both.unfitCharacters.empty()) {
        warning += ": " + both.unfitCharacters;
    }
    return warning;
}

void flushIfFull(PlotDataWriter& writer)
{
    if (writer.buffer.size() >= PlotDataWriter::kBufferSize) {
        writer.file.write(writer.buffer);
        writer.buffer.clear(); // keeps its capacity: no allocation per record
    }
}

} // namespace

std::string plotDataHeaderLine(std::string_view extentLowText, std::string_view extentHighText)
{
    std::string line;
    line.reserve(20 + 2 * (extentLowText.size() + extentHighText.size()));
    line += "xmin=";
    line += extentLowText;
    line += ",xmax=";
    line += extentHighText;
    line += ",ymin=";
    line += extentLowText;
    line += ",ymax=";
    line += extentHighText;
    return line;
}

void appendPointLine(std::string& out, double p, double q)
{
    const std::size_t start = out.size();
    appendPlotNumber(out, p);
    // q starts at the first zone start (columns 1, 15, 29, …) behind p's text.
    const std::size_t used = out.size() - start;
    out.append((used + kZoneWidth - 1) / kZoneWidth * kZoneWidth - used, ' ');
    appendPlotNumber(out, q);
}

WriteOutcome OpenPlotDataFile(OverviewRun& run, std::string_view secondLine, std::string_view thirdLine)
{
    assert(!run.WritesPlotData && "a plot data file is already open");
    run.WritesPlotData = false;
    run.PlotData.reset();

    auto writer = std::make_unique<PlotDataWriter>();
    if (!writer->file.open(run.PlotDataPath)) {
        return {false, writer->file.error(), {}};
    }
    const std::string second = oneLine(secondLine);
    const std::string third = oneLine(thirdLine);

    // Room for a whole block plus the record that passes its end.
    writer->buffer.reserve(PlotDataWriter::kBufferSize + PlotDataWriter::kRecordRoom);
    std::string& buffer = writer->buffer;
    buffer += run.HeaderLine;
    buffer += kLineEnd;
    buffer += encodeShiftJis(second).bytes;
    buffer += kLineEnd;
    buffer += encodeShiftJis(third).bytes;
    buffer += kLineEnd;
    flushIfFull(*writer);

    run.PlotData = std::move(writer);
    run.SegmentCount = 0;
    run.WritesPlotData = true;
    return {true, {}, unfitWarning(run.PlotDataPath, second, third)};
}

void WriteSegmentRecord(OverviewRun& run, double p1, double q1, double p2, double q2)
{
    assert(run.WritesPlotData && run.PlotData && "no plot data file is open");
    if (!run.PlotData) {
        return;
    }
    PlotDataWriter& writer = *run.PlotData;
    std::string& buffer = writer.buffer;
    appendPointLine(buffer, p1, q1);
    buffer += kLineEnd;
    appendPointLine(buffer, p2, q2);
    buffer += kLineEnd;
    buffer += kLineEnd;
    run.SegmentCount += 3;
    flushIfFull(writer);
}

WriteOutcome ClosePlotDataFile(OverviewRun& run)
{
    run.WritesPlotData = false;
    std::unique_ptr<PlotDataWriter> writer = std::move(run.PlotData);
    if (!writer) {
        return {false, "Cannot write " + run.PlotDataPath + ": the file is not open", {}};
    }
    writer->file.write(writer->buffer);
    writer->buffer.clear();
    if (!writer->file.commit()) {
        return {false, writer->file.error(), {}};
    }
    return {};
}

void AbandonPlotDataFile(OverviewRun& run)
{
    run.WritesPlotData = false;
    if (run.PlotData) {
        run.PlotData->file.abandon();
        run.PlotData.reset();
    }
}

} // namespace kvx
