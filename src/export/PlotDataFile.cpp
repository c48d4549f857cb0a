// The plot data file: head lines and segment records.
#include "export/PlotDataFile.h"

#include "export/PlotDataWriter.h"
#include "text/NumberText.h"
#include "text/ShiftJis.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace kvx {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kZoneWidth = 14;

// Number text of a plot data line: the sign's slot, the digits, one blank.
char* writePlotNumber(char* at, double value)
{
    *at = ' '; // kept for a number that is not negative, negative zero too
    at = writeNumberText(at + (value < 0.0 ? 0 : 1), value); // writes the minus sign itself
    *at = ' ';
    return at + 1;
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

char* writePointLine(char* at, double p, double q)
{
    char* const start = at;
    at = writePlotNumber(at, p);
    // q starts at the first zone start (columns 1, 15, 29, …) behind p's text.
    const auto used = static_cast<std::size_t>(at - start);
    std::memset(at, ' ', kZoneWidth);
    at += (used + kZoneWidth - 1) / kZoneWidth * kZoneWidth - used;
    return writePlotNumber(at, q);
}

void appendPointLine(std::string& out, double p, double q)
{
    std::array<char, kPointLineRoom> line;
    out.append(line.data(), writePointLine(line.data(), p, q));
}

Result<OpenedPlotDataFile> PlotDataFile::open(const std::string& path, std::string_view headerLine,
    std::string_view secondLine, std::string_view thirdLine)
{
    auto writer = std::make_unique<PlotDataWriter>();
    if (!writer->open(path)) {
        return failure(writer->error());
    }
    const std::string second = oneLine(secondLine);
    const std::string third = oneLine(thirdLine);
    std::string head(headerLine);
    head += kLineEnd;
    head += encodeShiftJis(second).bytes;
    head += kLineEnd;
    head += encodeShiftJis(third).bytes;
    head += kLineEnd;
    writer->writeBytes(head);
    return OpenedPlotDataFile{std::unique_ptr<PlotDataFile>(new PlotDataFile(path, std::move(writer))),
        unfitWarning(path, second, third)};
}

PlotDataFile::PlotDataFile(std::string path, std::unique_ptr<PlotDataWriter> writer)
    : m_path(std::move(path))
    , m_writer(std::move(writer))
{
}

PlotDataFile::~PlotDataFile() = default;

void PlotDataFile::segment(double p1, double q1, double p2, double q2)
{
    m_writer->writeRecord(p1, q1, p2, q2);
    m_lineCount += 3;
}

Result<void> PlotDataFile::close()
{
    Result<void> finished = finish();
    return finished ? replace() : finished;
}

Result<void> PlotDataFile::finish()
{
    if (!m_writer->finish()) {
        return failure(m_writer->error());
    }
    return {};
}

Result<void> PlotDataFile::replace()
{
    if (!m_writer->replace()) {
        return failure(m_writer->error());
    }
    return {};
}

} // namespace kvx
