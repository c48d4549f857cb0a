// The plotter parameter file: the plotting program's 475-line sectioned
// template with the run's seven values, CR LF, Shift-JIS, replaced atomically.
#include "export/PlotterParameterFile.h"

#include "export/AtomicFile.h"
#include "grid/ValueGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {
namespace {

// The file as the plotting program expects it, one template line per file
// line. A line that is exactly a {Name} placeholder takes that run value;
// no other line changes. Only the two Japanese font names leave ASCII.
constexpr std::string_view kTemplate = R"kvx(Quivel parameters file version 5.01

[Remarks]
*** You can put remarks here. ***


[Graphic Colors]

GraphPalette
 $000000 $0000FF $FF0000 $008000 $00FFFF $800080 $800000 $808000 $808080 $B070FF $FFFF00 $00FF00 $008080 $FF00FF $000080 $C0C0C0
PanelColor
 -1
BorderColor
 -1


[Data Sizes]

MaxNData
{SegmentCount}
MaxNFiles
9
NScales
5
NNotes
10
NCaptions
9
NArrows
10


[Data Form]

TitleLineNo
1
XlabelLineNo
2
YlabelLineNo
3
DataHeadLineNo
4
ColumnStrings
      X , Y
      X , Y
      X , Y
      X , Y
      X , Y
      X , Y
      X , Y
      X , Y
      X , Y



[Path and Directories]

DataPath
*XY*

ParamPath
*.QVR

PlotPath
*.GL

DriverPath
*.DLL

LogPath
*.LOG



[Data Files]

NumberOfFiles
1
FileNames
{PlotDataPath}



[Overlay Files]

NumberOfFiles
0
FileNames


[Fonts]

NumberOfFonts
6
FontNames
Times New Roman
Arial
Courier New
Symbol
MS 明朝
MS ゴシック



[Plot Sizes]

PlotForm
2
FormSize
 0 210 0 297
PlotArea
 30 170 20 120
PlotMag
 100 100


[Axis Parameters]

AxisSw
 1 1 0 0 2 2
AxisLabel
{LegendX}
{LegendY}





AxisFunction
 0 0 0 0 0 0
AxisPower
 1 1 1 1 1 1
AxisMin
{AxisMinLine}
AxisMax
{AxisMaxLine}
AxisPosition
 0 0 0 0 0 0
AxisAutoScale
 1 1 1 1 0 0


[Axis Scales]

AxisTick
 10 0 0 0 0 10 0 0 0 0 10 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisSubTick
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisNum
 20 0 0 0 0 20 0 0 0 0 20 0 0 0 0 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisGrid
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisMin
 -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisMax
 3.4E+38 0 0 0 0 3.4E+38 0 0 0 0 3.4E+38 0 0 0 0 3.4E+38 0 0 0 0 0 0 0 0 0 0 0 0 0 0
AxisNumStyle
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0


[Aixs LogScales]

LogTick
 1 1 1 1 1 1
LogNum
 2 2 2 2 2 2
LogGrid
 0 0 0 0 0 0
AxisNumStyle
 0 0 0 0 0 0


[Axis Options]

FrameColor
 1 1 1 1 1 1
FrameWidth
 0 0 0 0 0 0
FrameStyle
 1 1 1 1 1 1
TickColor
 0 0 0 0 0 0
TickWidth
 0 0 0 0 0 0
TickStyle
 1 1 1 1 1 1
TickLength
 2 2 2 2 2 2
TickAngle
 90 -90 -90 90 90 -90
NumColor
 0 0 0 0 0 0
NumFont
 0 0 0 0 0 0
NumDistance
 0 0 0 0 0 0
NumAngle
 -90 90 90 -90 -90 90
NumWidth
 1 1 1 1 1 1
NumHeight
 4 4 4 4 4 4
NumSpace
 0 0 0 0 0 0
LabelColor
 1 1 1 1 1 1
LabelFont
 0 0 0 0 0 0
LabelDistance
 0 0 0 0 0 0
LabelAngle
 -90 90 90 -90 -90 90
LabelWidth
 1 1 1 1 1 1
LabelHeight
 5 5 5 5 5 5
LabelSpace
 0 0 0 0 0 0
LabelPosition
 50 50 50 50 100 100
GridColor
 1 1 1 1 1 1
GridWidth
 0 0 0 0 0 0
GridStyle
 2 2 2 2 2 2
GridPeriod
 1 1 1 1 1 1
GridLength
 100 140 100 140 0 0
GridAngle
 90 -90 -90 90 90 -90


[Data Operators]

DataZero
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
DataPower
 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
DataMag
 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
DataShift
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
DataMin
 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38 -3.39999995E+38
DataMax
 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38
DataSmooth
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
DataAxis
 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
DataClip
 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3


[File Operators]

FileOprator
 0 0 0 0 0 0 0 0 0
FileObject
 0 0 0 0 0 0 0 0 0


[MathFunction Operators]

CalcSwitch
 0 0 0 0 0 0 0 0 0
AutoRange
 1 1 1 1 1 1 1 1 1
ParamRange
 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1
Xfunction
X
X
X
X
X
X
X
X
X

Yfunction
Y
Y
Y
Y
Y
Y
Y
Y
Y



[Math Variables]



[Fitting Parameters]

FitFunctions










InitialParams
0

Range
 -3.39999995E+38 3.39999995E+38 -3.39999995E+38 3.39999995E+38


[Differentiation Parameters]

Orders
 0 0 0 0 0 0 0 0 0


[Integration Parameters]

FileNumber
0
Range
 -3.39999995E+38 3.39999995E+38


[Sort Parameters]

Orders
 0 0 0 0 0 0 0 0 0


[Mark Styles]

MarkColor
 1 2 3 4 5 6 7 8 0
MarkType
 0 0 0 0 0 0 0 0 0
MarkSize
 2 2 2 2 2 2 2 2 2


[Error-bar Styles]

ErrorBarColor
 1 2 3 4 5 6 7 8 0
ErrorBarType
 1 1 1 1 1 1 1 1 1
ErrorBarSize
 1 1 1 1 1 1 1 1 1


[Bar Styles]

BarColor
 1 2 3 4 5 6 7 8 0
BarType
 0 0 0 0 0 0 0 0 0
BarSize
 0 0 0 0 0 0 0 0 0


[Line Styles]

LineColor
 1 2 3 4 5 6 7 8 0
LineWidth
 0 0 0 0 0 0 0 0 0
LineType
 1 2 3 4 5 6 7 1 1
LineSize
 0 1 2 3 10 15 15 0 0
Spline
 0 0 0 0 0 0 0 0 0


[Arrow Styles]

ArrowColor
 1 1 1 1 1 1 1 1 1 1
ArrowType
 0 0 0 0 0 0 0 0 0 0
ArrowSize
 2 2 2 2 2 2 2 2 2 2
ArrowX1
 0 0 0 0 0 0 0 0 0 0
ArrowY1
 90 80 70 60 50 40 30 20 10 0
ArrowX2
 10 10 10 10 10 10 10 10 10 10
ArrowY2
 90 80 70 60 50 40 30 20 10 0
LineType
 1 1 1 1 1 1 1 1 1 1
LineSize
 0 0 0 0 0 0 0 0 0 0


[Note Styles]

NoteColor
 1 1 1 1 1 1 1 1 1 1
NoteBackground
 0 0 0 0 0 0 0 0 0 0
NoteFont
 0 0 0 0 0 0 0 0 0 0
NoteRefPoint
 0 0 0 0 0 0 0 0 0 0
NoteX
 10 10 10 10 10 10 10 10 10 10
NoteY
 90 80 70 60 50 40 30 20 10 0
NoteWidth
 1 1 1 1 1 1 1 1 1 1
NoteHeight
 4 4 4 4 4 4 4 4 4 4
NoteSpace
 0 0 0 0 0 0 0 0 0 0
NoteDirection
 0 0 0 0 0 0 0 0 0 0
NoteStrings












[Caption Styles]

CaptionColor
 0 0 0 0 0 0 0 0 0
CaptionBackground
 0 0 0 0 0 0 0 0 0
CaptionFont
 0 0 0 0 0 0 0 0 0
CaptionRefPoint
 0 0 0 0 0 0 0 0 0
CaptionX
 0 0 0 0 0 0 0 0 0
CaptionY
 150 145 140 135 130 125 120 115 110
CaptionWidth
 1 1 1 1 1 1 1 1 1
CaptionHeight
 4 4 4 4 4 4 4 4 4
CaptionSpace
 0 0 0 0 0 0 0 0 0
CaptionDirection
 0 0 0 0 0 0 0 0 0
CaptionStrings








{CaptionLine}

[End of file])kvx";

// Every template line gets this ending, the last one included, so the written file always ends in
// CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// A run value fills exactly one line: a line break in a path or legend would
// shift every later line, so it is written as a blank.
std::string oneLine(std::string text)
{
    // Each CR or LF becomes one blank rather than being removed, so the text keeps its length:
    // "a\r\nb" becomes "a  b".
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// A count as the plot files write numbers: a blank, the digits, a blank.
std::string countText(std::int64_t count)
{
    // countText(120) gives " 120 "; a negative count keeps its sign, as " -5 ".
    std::string text(1, ' ');
    text.append(std::to_string(count));
    text.push_back(' ');
    return text;
}

// "<scaled> <plain> <scaled> <plain> " and the two fixed axes, so that two
// blanks stand before the fifth value.
std::string axisRangeLine(const std::string& scaled, const std::string& plain, std::string_view fixedAxes)
{
    // With scaled "1E+3", plain "1000" and fixed axes " 0 0" the line is "1E+3 1000 1E+3 1000  0
    // 0": the trailing blank before fixedAxes plus its own leading blank make the two blanks.
    std::string line;
    line.append(scaled).append(" ").append(plain).append(" ");
    line.append(scaled).append(" ").append(plain).append(" ");
    line.append(fixedAxes);
    return line;
}

// The caption keeps the plotting program's own ",ymin" without '='.
std::string captionLine(const PlotterFileValues& values, const ValueGrid& grid)
{
    // The path follows "@1" with no blank between them. Both the x and the y limits take the
    // grid's same low and high extent texts.
    std::string line = "@1";
    line.append(values.plotDataPath);
    line.append(" xmin=").append(grid.ExtentLowText);
    line.append(",xmax=").append(grid.ExtentHighText);
    line.append(",ymin").append(grid.ExtentLowText);
    line.append(",ymax=").append(grid.ExtentHighText);
    return line;
}

// One replacement rule: a template line equal to `line` as a whole is written as `value`. A line
// that only contains the placeholder among other text is left as it is.
struct Placeholder {
    std::string_view line; // the template line, "{Name}"
    std::string value;
};

using Placeholders = std::array<Placeholder, 7>;

// Every value except the count goes through oneLine after it is composed, so a line break inside a
// grid extent text is also flattened. The seven names are distinct and each appears once in
// kTemplate, so each value lands on exactly one line.
Placeholders placeholders(const PlotterFileValues& values, const ValueGrid& grid)
{
    return {{
        {"{SegmentCount}", countText(values.lineCount)},
        {"{PlotDataPath}", oneLine(values.plotDataPath)},
        {"{LegendX}", oneLine(values.legendX)},
        {"{LegendY}", oneLine(values.legendY)},
        {"{AxisMinLine}", oneLine(axisRangeLine(grid.ExtentLowScaledText, grid.ExtentLowText, " 0 0"))},
        {"{AxisMaxLine}", oneLine(axisRangeLine(grid.ExtentHighScaledText, grid.ExtentHighText, " 10 10"))},
        {"{CaptionLine}", oneLine(captionLine(values, grid))},
    }};
}

} // namespace

ShiftJisEncoding plotterParameterBytes(const PlotterFileValues& values, const ValueGrid& grid)
{
    // Builds all seven values once up front, so each template line is only compared against
    // finished strings.
    const Placeholders filled = placeholders(values, grid);
    std::string text;
    // The extra 1024 bytes is room for values longer than their placeholders; it is only a
    // capacity hint, and longer text still grows the string.
    text.reserve(kTemplate.size() + 1024);
    std::size_t start = 0;
    // The `<=` lets the last template line, which has no '\n' after it, be taken: its find returns
    // npos, end becomes the size, and start then moves past the size and stops the loop. A
    // template ending in '\n' would add one empty line.
    while (start <= kTemplate.size()) {
        const std::size_t found = kTemplate.find('\n', start);
        const std::size_t end = found == std::string_view::npos ? kTemplate.size() : found;
        const std::string_view line = kTemplate.substr(start, end - start);
        const auto value = std::find_if(
            filled.begin(), filled.end(), [line](const Placeholder& p) { return p.line == line; });
        // The view into value->value stays valid because `filled` lives until the function
        // returns.
        text.append(value != filled.end() ? std::string_view(value->value) : line);
        text.append(kLineEnd);
        start = end + 1;
    }
    // The whole assembled text is encoded in one call. Its characters come from the template,
    // which is ASCII except for the two font names, and from the run's paths, legends and extent
    // texts.
    return encodeShiftJis(text);
}

Result<PreparedPlotterParameterFile> preparePlotterParameterFile(
    const std::string& path, const PlotterFileValues& values, const ValueGrid& grid)
{
    // Encoding happens before the temporary file is opened, so an open failure still costs the
    // full encoding.
    const ShiftJisEncoding encoded = plotterParameterBytes(values, grid);
    PreparedPlotterParameterFile prepared;
    // An open failure returns the AtomicFile's own error, and no bytes are written.
    if (!prepared.file.open(path)) {
        return failure(prepared.file.error());
    }
    prepared.file.write(encoded.bytes);
    // Success is decided by finish(), not by write(). Only a finished file is handed back for a
    // later replace().
    if (!prepared.file.finish()) {
        return failure(prepared.file.error());
    }
    // The warning is set only once the file is complete, and the '?' characters are already in its
    // bytes. The message carries the path and the characters that had no Shift-JIS form.
    if (encoded.unfitCount != 0) {
        prepared.warning
            = path + ": characters without a Shift-JIS form were written as ?: " + encoded.unfitCharacters;
    }
    return prepared;
}

Result<WrittenFile> WritePlotterParameterFile(
    const std::string& path, const PlotterFileValues& values, const ValueGrid& grid)
{
    // Preparing and replacing back to back gives the one-step write. Callers that must wait for
    // the plot data file call preparePlotterParameterFile themselves and replace later.
    Result<PreparedPlotterParameterFile> prepared = preparePlotterParameterFile(path, values, grid);
    if (!prepared) {
        return failure(std::move(prepared.error()));
    }
    // If the rename fails, the error is returned and the encoding warning is dropped with the
    // prepared file.
    if (!prepared->file.replace()) {
        return failure(prepared->file.error());
    }
    return WrittenFile{std::move(prepared->warning)};
}

} // namespace kvx
