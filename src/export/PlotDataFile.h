// The plot data file: a head of three lines, then segment records of two
// point lines and an empty line, CR LF, Shift-JIS; written to a temporary
// file beside the target and renamed over it only when complete.
#pragma once

#include "model/SegmentSink.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kvx {

// An output file written in full. Its failure names the file and the
// reason: "Cannot write <path>: <reason>".
struct WrittenFile {
    // A note that the file was written but some legend characters have no
    // Shift-JIS form and were written as '?'; empty otherwise.
    std::string warning;
};

class PlotDataWriter;

// "xmin=<low>,xmax=<high>,ymin=<low>,ymax=<high>".
[[nodiscard]] std::string plotDataHeaderLine(std::string_view extentLowText, std::string_view extentHighText);

// One point line without its line end: the number texts of p and q, q
// starting at the next print zone (columns 1, 15, 29, …) after p's text.
void appendPointLine(std::string& out, double p, double q);

// Room a point line needs at the place writePointLine writes it: the line
// itself and the scratch its fixed-width copies use behind it.
inline constexpr std::size_t kPointLineRoom = 96;

// Writes the point line at `at` and returns its end.
char* writePointLine(char* at, double p, double q);

class PlotDataFile;

struct OpenedPlotDataFile {
    std::unique_ptr<PlotDataFile> file;
    std::string warning; // as WrittenFile's, for the legend lines of its head
};

// An open plot data file: its head written, then one record for every
// segment it is handed. close() renames it over its path; destroying it
// unclosed drops it and leaves the old file of that name as it was.
class PlotDataFile final : public SegmentSink {
public:
    // Creates the temporary file for `path` and writes the head: the header
    // line and the two legend lines (each on one line, in Shift-JIS). On
    // failure nothing is left open or created.
    [[nodiscard]] static Result<OpenedPlotDataFile> open(const std::string& path, std::string_view headerLine,
        std::string_view secondLine, std::string_view thirdLine);

    ~PlotDataFile() override;
    PlotDataFile(const PlotDataFile&) = delete;
    PlotDataFile& operator=(const PlotDataFile&) = delete;

    // Appends one segment record; a write error is kept and reported by close.
    void segment(double p1, double q1, double p2, double q2) override;
    // Lines after the head: three per record.
    [[nodiscard]] std::int64_t lineCount() const { return m_lineCount; }
    [[nodiscard]] const std::string& path() const { return m_path; }
    // Finishes the file and renames it over its path. On failure the old
    // file stays, the temporary one is removed, and the failure says why.
    [[nodiscard]] Result<void> close();
    // close() in two steps, so that the file replaces the old one only
    // once the files that belong with it are complete too: finish() makes
    // the temporary file complete, replace() renames it over the path.
    [[nodiscard]] Result<void> finish();
    [[nodiscard]] Result<void> replace();

private:
    PlotDataFile(std::string path, std::unique_ptr<PlotDataWriter> writer);

    std::string m_path;
    std::unique_ptr<PlotDataWriter> m_writer;
    std::int64_t m_lineCount = 0;
};

} // namespace kvx
