// Fuzzes the parameter file reader: what it accepts must survive a Save and
// Open round trip with every text kept, and Open must put it into the window.
#include "FuzzSupport.h"
#include "commands/FormCommands.h"
#include "commands/ParameterFile.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"

#include <string>

namespace {

using kvx::fuzz::require;

// A file chooser that answers every request with the one path it was given, so Open reads the
// memory file without showing a dialog.
class FixedChooser : public kvx::FileChooser {
public:
    explicit FixedChooser(std::string path)
        : m_path(std::move(path))
    {
    }
    std::optional<std::string> chooseFile(const kvx::FileDialogRequest&) override { return m_path; }

private:
    std::string m_path;
};

// Compares seven members of two parameter sets: the four file names and sub name, HiddenLine and
// the two legends; other members are not compared.
bool sameTexts(const kvx::ParameterSet& a, const kvx::ParameterSet& b)
{
    return a.InputFileName == b.InputFileName && a.OutputFileName == b.OutputFileName
        && a.ParameterFileName == b.ParameterFileName && a.SubName == b.SubName
        && a.HiddenLine == b.HiddenLine && a.LegendY == b.LegendY && a.LegendX == b.LegendX;
}

// Writes the set, reads the bytes back and writes them again: the reread set must keep the same
// texts, and the second write must match the first byte for byte.
void checkRoundTrip(const kvx::ParameterSet& values)
{
    const std::string written = kvx::parameterFileBytes(values).bytes;
    const kvx::Result<kvx::ParameterSet> reread = kvx::readParameterFile(written, "saved.kvx");
    // Prints the reader's refusal before the abort below, so a failing input shows why it did not
    // reopen.
    if (!reread) {
        std::fprintf(stderr, "%s\n", reread.error().c_str());
    }
    require(reread.has_value(), "a saved file opens again");
    require(sameTexts(values, *reread), "Save and Open keep every text");
    // Numbers keep 15 digits: after one round trip the file is stable.
    require(kvx::parameterFileBytes(*reread).bytes == written, "a second round trip changes nothing");
}

void checkOpen(std::string_view bytes, const kvx::ParameterSet& values)
{
    // One memory file serves every run; each call replaces its bytes before Open reads them.
    static const kvx::fuzz::MemoryFile file;
    file.write(bytes);
    kvx::SilentStatus status;
    kvx::FormModel form(status);
    kvx::startUp(form);
    FixedChooser chooser(file.path());
    const kvx::FileCommandOutcome opened = kvx::OpenParameterFile(form, chooser);
    // Open gets the original input bytes, not the rewritten ones, so it must accept exactly what
    // readParameterFile accepted.
    require(opened.status == kvx::FileCommandStatus::Done, "Open takes what the reader accepts");
    require(sameTexts(form.parameters(), values), "Open puts every text into the parameter set");
    require(form.text(kvx::TextField::InputFileName) == values.InputFileName
            && form.text(kvx::TextField::LegendX) == values.LegendX,
        "Open puts the texts into their fields");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = kvx::fuzz::bytesOf(data, size);
    // Only an input the reader accepts goes on to the round trip and Open; a refusal must carry a
    // message.
    const kvx::Result<kvx::ParameterSet> reading = kvx::readParameterFile(bytes, "fuzz.kvx");
    require(reading || !reading.error().empty(), "a refusal says why");
    if (!reading) {
        return 0;
    }
    checkRoundTrip(*reading);
    checkOpen(bytes, *reading);
    return 0;
}
