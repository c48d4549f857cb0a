// The plot data file: a head of three lines, then segment records of two
// point lines and an empty line, CR LF, Shift-JIS; written to a temporary
// file beside the target and renamed over it only when complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kvx {

struct OverviewRun;

// Outcome of creating or finishing an output file.
struct [[nodiscard]] WriteOutcome {
    bool ok = true;
    std::string message; // names the file and the reason when !ok
    // A note that the file was written but some legend characters have no
    // Shift-JIS form and were written as '?'; empty otherwise.
    std::string warning;
};

// The open file of a run; the run's operations below drive it.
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

// Creates the temporary file for run.PlotDataPath, writes run.HeaderLine and
// the two further head lines, sets run.SegmentCount to 0 and
// run.WritesPlotData to true. On failure nothing is left open or created.
WriteOutcome OpenPlotDataFile(OverviewRun& run, std::string_view secondLine, std::string_view thirdLine);

// Appends one segment record and adds 3 to run.SegmentCount. Only while
// run.WritesPlotData is true; a write error is kept and reported by Close.
void WriteSegmentRecord(OverviewRun& run, double p1, double q1, double p2, double q2);

// Finishes the file and renames it over run.PlotDataPath, clearing
// run.WritesPlotData. On failure the old file stays, the temporary one is
// removed, and the outcome says why.
WriteOutcome ClosePlotDataFile(OverviewRun& run);

// Drops an open file without touching the target (a run that failed).
void AbandonPlotDataFile(OverviewRun& run);

} // namespace kvx
