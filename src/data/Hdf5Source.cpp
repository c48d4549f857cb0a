// HDF5 files as a source of grids.
#include "data/Hdf5Source.h"

#include "data/Hdf5Dataset.h"
#include "data/Hdf5Handle.h"
#include "data/Hdf5Lock.h"
#include "data/Hdf5Scales.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>

namespace kvx {
namespace {

// Rows are read a block at a time: a quarter of the plane's size, within
// these bounds, so that there are few calls into the library and the
// buffers stay small beside the grid the rows go into.
constexpr std::uint64_t kMinBlockBytes = std::uint64_t{256} << 10;
// The largest block budget; rowsPerRead clamps a quarter of the plane's size in doubles between
// this and kMinBlockBytes.
constexpr std::uint64_t kBlockBytes = std::uint64_t{4} << 20;
// A longer row could not be held in memory; only a damaged file claims one.
constexpr std::uint64_t kMaxRowValues = std::uint64_t{1} << 30;
// Messages name at most this many candidates.
constexpr std::size_t kNamesShown = 10;

// Tried in this order, so that a dataset claimed by an earlier pair of suffixes cannot pair again:
// "ez.re" with "ez.im" gives the candidate "ez".
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPairSuffixes{
    {{".r", ".i"}, {".re", ".im"}, {"_re", "_im"}, {"_real", "_imag"}}};

// "/fields/ez/" names what "fields/ez" does.
std::string withoutOuterSlashes(const std::string& selector)
{
    // The length find_last_not_of + 1 - first keeps everything between the outer slashes; a
    // selector that is empty or all slashes gives an empty name, which chooseSource takes as no
    // name at all.
    const std::size_t first = selector.find_first_not_of('/');
    return first == std::string::npos ? std::string()
                                      : selector.substr(first, selector.find_last_not_of('/') + 1 - first);
}

bool isCandidate(const Hdf5DatasetFacts& facts)
{
    // A candidate holds numbers along two or more axes.
    return holdsHdf5Numbers(facts) && facts.shape.size() >= 2;
}

// Every dataset under the root, through hard links only: the
// library visits each object once, so a link back up cannot loop.
struct Survey {
    std::vector<Hdf5DatasetFacts> datasets;
    std::string failure; // why an object could not be looked at
};

// Soft and external links are skipped, so they are neither followed nor listed; a dataset behind
// one can still be loaded by naming it, through otherObject.
herr_t surveyLink(hid_t root, const char* name, const H5L_info_t* link, void* data)
{
    if (link->type != H5L_TYPE_HARD) {
        return 0;
    }
    try {
        Survey& survey = *static_cast<Survey*>(data);
        const Hdf5Handle object(H5Oopen(root, name, H5P_DEFAULT));
        if (!object.valid()) {
            // Returning -1 ends the visit, and H5Lvisit then fails; surveyFile prefers this
            // recorded reason to whatever is left on the error stack.
            survey.failure = hdf5ErrorReason();
            return -1;
        }
        // Returning 0 goes on with the visit.
        if (H5Iget_type(object.get()) != H5I_DATASET) {
            return 0; // groups, and types stored by name
        }
        // The name the visit gives is the path from the root, which becomes the facts' path.
        Result<Hdf5DatasetFacts> facts = describeHdf5Dataset(object.get(), name);
        if (!facts) {
            survey.failure = std::move(facts.error());
            return -1;
        }
        survey.datasets.push_back(std::move(*facts));
        return 0;
    } catch (...) {
        return -1; // nothing may unwind through the library
    }
}

// A candidate and where its values are.
struct Source {
    // For a single dataset imaginaryDataset is empty, and the member names stay empty unless the
    // values are a complex compound.
    Hdf5Candidate candidate;
    std::string dataset; // the dataset, or the real one of a pair
    std::string imaginaryDataset; // of a pair
    std::string realMember; // of a complex compound
    std::string imaginaryMember;
};

// The name is passed separately from facts.path, so that a dataset reached through another path
// keeps the name it was asked for; only a compound counts as complex here.
Source singleSource(const Hdf5DatasetFacts& facts, const std::string& name)
{
    return {{name, {facts.shape, facts.values == Hdf5Values::Complex, facts.typeName}}, facts.path, {},
        facts.realMember, facts.imaginaryMember};
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Pairs of real and imaginary datasets, the first suffix that fits winning;
// a stem that already names something makes no pair.
void addPairs(
    const std::vector<Hdf5DatasetFacts>& datasets, std::vector<Source>& sources, std::set<std::string>& used)
{
    std::map<std::string, const Hdf5DatasetFacts*> byPath;
    for (const Hdf5DatasetFacts& facts : datasets) {
        byPath.emplace(facts.path, &facts);
    }
    // Only floating datasets not yet used can be part of a pair, so integers never form one.
    const auto pairable = [&](const std::string& path) -> const Hdf5DatasetFacts* {
        const auto found = byPath.find(path);
        return found != byPath.end() && found->second->values == Hdf5Values::Floating && !used.contains(path)
            ? found->second
            : nullptr;
    };
    for (const auto& [realSuffix, imaginarySuffix] : kPairSuffixes) {
        for (const Hdf5DatasetFacts& real : datasets) {
            if (!endsWith(real.path, realSuffix) || pairable(real.path) == nullptr || real.shape.size() < 2) {
                continue;
            }
            // The stem is the real dataset's path without its suffix.
            const std::string stem = real.path.substr(0, real.path.size() - realSuffix.size());
            const Hdf5DatasetFacts* imaginary = pairable(stem + std::string(imaginarySuffix));
            // A path of ".re" or "group/.re" leaves the stem "" or "group/", which names no
            // dataset; neither an existing dataset nor an earlier pair called by the stem may be
            // shadowed.
            if (stem.empty() || stem.back() == '/' || imaginary == nullptr || imaginary->shape != real.shape
                || byPath.contains(stem) || used.contains(stem)) {
                continue;
            }
            // Two float32 parts give "complex64"; float32 with float64 gives "complex128".
            const std::size_t bytes = std::max(real.bytes, imaginary->bytes);
            sources.push_back({{stem, {real.shape, true, "complex" + std::to_string(2 * 8 * bytes)}},
                real.path, imaginary->path, {}, {}});
            // Both parts and the stem are marked, so that neither part is also listed alone and no
            // later suffix builds the same stem again.
            used.insert({real.path, imaginary->path, stem});
        }
    }
}

std::vector<Source> sourcesOf(const std::vector<Hdf5DatasetFacts>& datasets)
{
    std::vector<Source> sources;
    std::set<std::string> used;
    // Pairs come first, so that their parts are then left out as single candidates.
    addPairs(datasets, sources, used);
    for (const Hdf5DatasetFacts& facts : datasets) {
        if (isCandidate(facts) && !used.contains(facts.path)) {
            sources.push_back(singleSource(facts, facts.path));
        }
    }
    // Sorting by name makes messages, and the suggested or default choice, follow name order.
    std::sort(sources.begin(), sources.end(),
        [](const Source& a, const Source& b) { return a.candidate.name < b.candidate.name; });
    return sources;
}

std::string namesText(const std::vector<Source>& sources)
{
    std::string text;
    // With 13 candidates, the first 10 are listed, followed by " and 3 more".
    for (std::size_t k = 0; k < sources.size() && k < kNamesShown; ++k) {
        text += (k == 0 ? "" : ", ") + sources[k].candidate.name;
    }
    if (sources.size() > kNamesShown) {
        text += " and " + std::to_string(sources.size() - kNamesShown) + " more";
    }
    return text;
}

// With use and ignore-when-disabled both true, the library takes locks where it can and goes on
// where the file system has them disabled; older libraries have no such setting, and nothing is
// changed.
bool allowUnlockedFileSystems([[maybe_unused]] hid_t access)
{
#if H5_VERSION_GE(1, 10, 7)
    // Network file systems often refuse locks; reading needs none.
    return H5Pset_file_locking(access, true, true) >= 0;
#else
    return true;
#endif
}

// Why the library would not open a file; a file cut short, as by a copy
// that stopped, is the usual case and said plainly.
std::string openFailure(const std::string& reason)
{
    unsigned long long has = 0;
    unsigned long long base = 0;
    unsigned long long should = 0;
    // Used only when all three numbers are found: eof 1000, base 0 and stored 4096 give "it has
    // 1000 of its 4096 bytes".
    if (std::sscanf(reason.c_str(), "truncated file: eof = %llu, sblock->base_addr = %llu, stored_eof = %llu",
            &has, &base, &should)
        == 3) {
        return "the file is cut short: it has " + std::to_string(has + base) + " of its "
            + std::to_string(should) + " bytes";
    }
    return "not a readable HDF5 file (" + reason + ")";
}

// The file read only, and its size in bytes.
Result<Hdf5Handle> openFile(const std::string& path, const std::string& displayName, std::uint64_t& bytes)
{
    struct stat status { };
    // The plain open and stat give errno, so that a missing or unreadable file gets the system's
    // own reason before the library is tried.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr || ::stat(path.c_str(), &status) != 0) {
        std::string message = "Cannot open data file " + displayName + ": " + std::strerror(errno);
        if (probe != nullptr) {
            std::fclose(probe);
        }
        return failure(std::move(message));
    }
    std::fclose(probe);
    // Directories and other files that are not regular are refused here, before the library sees
    // them.
    if (!S_ISREG(status.st_mode)) {
        return failure("Cannot open data file " + displayName + ": it is not a regular file");
    }
    // The size is recorded before the library opens the file; hdf5ShapeFits compares contiguous
    // data against it.
    bytes = static_cast<std::uint64_t>(status.st_size);
    const Hdf5Handle access(H5Pcreate(H5P_FILE_ACCESS));
    Hdf5Handle file;
    // If the access list cannot be made or set, the file stays invalid, and the reason comes from
    // the error stack.
    if (access.valid() && allowUnlockedFileSystems(access.get())) {
        file = Hdf5Handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, access.get()));
    }
    if (!file.valid()) {
        return failure("Cannot read " + displayName + ": " + openFailure(hdf5ErrorReason()));
    }
    return file;
}

Result<Survey> surveyFile(hid_t file, const std::string& displayName)
{
    Survey survey;
    if (H5Lvisit(file, H5_INDEX_NAME, H5_ITER_INC, surveyLink, &survey) < 0) {
        // The callback's reason says which object failed, so it takes the place of the stack's.
        const std::string reason = survey.failure.empty() ? hdf5ErrorReason() : survey.failure;
        return failure("Cannot read " + displayName + ": its list of datasets is damaged (" + reason + ")");
    }
    return survey;
}

std::string noneMessage(const std::string& displayName)
{
    return displayName + " holds no dataset of numbers with two or more axes";
}

// Why the dataset `selector` names cannot be loaded, or nothing when it can.
std::optional<std::string> refusal(const Hdf5DatasetFacts& facts, const std::string& selected)
{
    // Damaged data is tested first, because holdsHdf5Numbers would also refuse it but with a
    // vaguer message.
    const std::size_t rank = facts.shape.size();
    if (facts.values == Hdf5Values::Damaged) {
        return "Cannot read " + selected
            + ": the data is damaged (its type of numbers does not fit in its bytes)";
    }
    if (!holdsHdf5Numbers(facts)) {
        return selected + " holds " + facts.typeName + ", not numbers";
    }
    if (rank == 0) {
        return selected + " holds a single value; a grid needs two axes";
    }
    if (rank == 1) {
        return selected + " has 1 axis (" + shapeText(facts.shape) + "); a grid needs two";
    }
    return std::nullopt;
}

// The object `name` leads to, when it is not a candidate: a dataset of a
// pair or behind a soft link, or something to explain.
Result<Source> otherObject(
    hid_t file, const std::string& name, const std::string& displayName, const std::vector<Source>& sources)
{
    // Messages name the file and the object as "file:name".
    const std::string selected = displayName + ":" + name;
    const Hdf5Handle object(H5Oopen(file, name.c_str(), H5P_DEFAULT));
    // An object that cannot be opened gets H5I_BADID and ends in the "has no dataset" message.
    const H5I_type_t kind = object.valid() ? H5Iget_type(object.get()) : H5I_BADID;
    if (kind == H5I_DATASET) {
        const Result<Hdf5DatasetFacts> facts = describeHdf5Dataset(object.get(), name);
        if (!facts) {
            return failure("Cannot read " + selected + ": " + facts.error());
        }
        if (std::optional<std::string> refused = refusal(*facts, selected)) {
            return failure(std::move(*refused));
        }
        // Reached for a part of a pair, or a dataset reached through a link the survey did not
        // follow, once refusal finds no reason to turn it down.
        return singleSource(*facts, name);
    }
    if (kind == H5I_GROUP) {
        // Since the sources are sorted, the suggestion is the first candidate by name inside the
        // group.
        const auto inside = std::find_if(sources.begin(), sources.end(),
            [&](const Source& source) { return source.candidate.name.starts_with(name + "/"); });
        return failure(inside == sources.end()
                ? selected + " is a group, and holds no dataset of numbers with two or more axes"
                : selected + " is a group; name a dataset in it, as " + displayName + ":"
                    + inside->candidate.name);
    }
    return failure(displayName + " has no dataset " + name + "; it holds "
        + (sources.empty() ? "no dataset of numbers with two or more axes" : namesText(sources)));
}

Result<Source> chooseSource(hid_t file, const std::string& selector, const std::string& displayName,
    const std::vector<Source>& sources)
{
    const std::string name = withoutOuterSlashes(selector);
    if (name.empty()) {
        // With no name given, a file with exactly one candidate needs no choosing.
        if (sources.size() == 1) {
            return sources.front();
        }
        return failure(sources.empty() ? noneMessage(displayName)
                                       : displayName + " holds several datasets (" + namesText(sources)
                    + "); name one, as " + displayName + ":" + sources.front().candidate.name);
    }
    // Candidate names are matched exactly, so that a pair's stem is found here.
    const auto found = std::find_if(
        sources.begin(), sources.end(), [&](const Source& source) { return source.candidate.name == name; });
    if (found != sources.end()) {
        return *found;
    }
    return otherObject(file, name, displayName, sources);
}

bool selectRows(hid_t space, const ArrayPlane& plane, std::uint64_t first, std::uint64_t rows)
{
    // The other axes stay fixed at the plane's index with a count of 1, so that the selection is
    // rows by countJ values; the plane must already fit the shape.
    std::vector<hsize_t> start(plane.index.begin(), plane.index.end());
    std::vector<hsize_t> count(start.size(), 1);
    start[plane.axisI] = plane.startI + first;
    count[plane.axisI] = rows;
    start[plane.axisJ] = plane.startJ;
    count[plane.axisJ] = plane.countJ;
    return H5Sselect_hyperslab(space, H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr) >= 0;
}

// Rows [first, first + rows) of the plane into `into`, converted by the
// library to `memoryType`.
Result<void> readBlock(hid_t dataset, hid_t memoryType, const ArrayPlane& plane, std::uint64_t first,
    std::uint64_t rows, void* into)
{
    const Hdf5Handle fileSpace(H5Dget_space(dataset));
    // Because fits requires axisI < axisJ, j varies fastest in file order, and row r of the block
    // fills values [r * countJ, (r + 1) * countJ) of this flat space.
    const hsize_t values = rows * plane.countJ;
    const Hdf5Handle memorySpace(H5Screate_simple(1, &values, nullptr));
    if (!fileSpace.valid() || !memorySpace.valid() || !selectRows(fileSpace.get(), plane, first, rows)
        || H5Dread(dataset, memoryType, memorySpace.get(), fileSpace.get(), H5P_DEFAULT, into) < 0) {
        return hdf5Failure();
    }
    return {};
}

// Rows to read at a time into buffers of `bytesPerValue` for each value;
// whole chunks along i when chunked, so that each is read and unpacked once.
std::uint64_t rowsPerRead(
    const ArrayPlane& plane, std::uint64_t bytesPerValue, const std::vector<hsize_t>& chunk)
{
    // The budget is reckoned in doubles: with countJ 1000 a row takes 8000 bytes, and 500 rows
    // give a quarter of 1000000 bytes, inside the clamp, so 125 rows at 8 bytes per value.
    const std::uint64_t rowBytes = plane.countJ * sizeof(double);
    const std::uint64_t quarter
        = plane.countI >= 4 * kBlockBytes / rowBytes ? kBlockBytes : plane.countI * rowBytes / 4;
    const std::uint64_t budget = std::clamp(quarter, kMinBlockBytes, kBlockBytes);
    std::uint64_t rows = std::max<std::uint64_t>(1, budget / (plane.countJ * bytesPerValue));
    if (!chunk.empty()) {
        const std::uint64_t chunkRows = std::max<std::uint64_t>(1, chunk[plane.axisI]);
        // Rounded down to whole chunks, but never below one chunk: 125 rows with chunks of 64 give
        // 64.
        rows = std::max(chunkRows, rows / chunkRows * chunkRows);
    }
    // Callers give countJ > 0, which readPlane ensures before any block is sized.
    return std::min(rows, plane.countI);
}

bool fits(const ArrayPlane& plane, const std::vector<std::uint64_t>& shape)
{
    // Each count is compared with the shape minus the start, so that start + count cannot wrap;
    // axisI < axisJ is needed for the row layout that readBlock produces.
    if (plane.index.size() != shape.size() || plane.axisI >= plane.axisJ || plane.axisJ >= shape.size()
        || plane.startI > shape[plane.axisI] || plane.countI > shape[plane.axisI] - plane.startI
        || plane.startJ > shape[plane.axisJ] || plane.countJ > shape[plane.axisJ] - plane.startJ) {
        return false;
    }
    for (std::size_t axis = 0; axis < shape.size(); ++axis) {
        // Every fixed axis's index must lie inside its length.
        if (axis != plane.axisI && axis != plane.axisJ && plane.index[axis] >= shape[axis]) {
            return false;
        }
    }
    return true;
}

} // namespace

struct Hdf5Array::Handles {
    // Members are destroyed in reverse order, so the file closes after its datasets and types.
    Hdf5Handle file;
    Hdf5Handle real; // the dataset, or the real one of a pair
    Hdf5Handle imaginary; // of a pair
    Hdf5Handle complexType; // of a complex compound, in memory
    std::uint64_t fileBytes = 0;
    // Taken from the real dataset alone; for a pair it also sizes the reads of the imaginary
    // dataset.
    std::vector<hsize_t> chunk; // of the real dataset; empty when not chunked

    Result<void> openDatasets(const Source& source);
};

Result<void> Hdf5Array::Handles::openDatasets(const Source& source)
{
    real = Hdf5Handle(H5Dopen2(file.get(), source.dataset.c_str(), H5P_DEFAULT));
    if (!real.valid()) {
        return hdf5Failure();
    }
    if (!source.imaginaryDataset.empty()) {
        imaginary = Hdf5Handle(H5Dopen2(file.get(), source.imaginaryDataset.c_str(), H5P_DEFAULT));
        if (!imaginary.valid()) {
            return hdf5Failure();
        }
    }
    if (!source.realMember.empty()) {
        // Two doubles, named as in the file so that the library matches them.
        complexType = Hdf5Handle(H5Tcreate(H5T_COMPOUND, 2 * sizeof(double)));
        // Real at offset 0 and imaginary at sizeof(double) is the even-and-odd layout that
        // readRows parts.
        if (!complexType.valid()
            || H5Tinsert(complexType.get(), source.realMember.c_str(), 0, H5T_NATIVE_DOUBLE) < 0
            || H5Tinsert(complexType.get(), source.imaginaryMember.c_str(), sizeof(double), H5T_NATIVE_DOUBLE)
                < 0) {
            return hdf5Failure();
        }
    }
    // The imaginary handle is invalid except for a pair, and is then skipped; the chunk, filter
    // and size checks run in that order for each dataset.
    for (const Hdf5Handle* dataset : {&real, &imaginary}) {
        if (!dataset->valid()) {
            continue;
        }
        const std::optional<std::vector<hsize_t>> chunkExtent = hdf5ChunkShape(dataset->get());
        if (!chunkExtent) {
            return failure("the data is damaged (its chunks do not fit the dataset)");
        }
        if (const std::optional<std::string> filter = missingHdf5Filter(dataset->get())) {
            return failure("its data is packed with " + *filter + ", which this program cannot unpack");
        }
        if (Result<void> fitting = hdf5ShapeFits(dataset->get(), fileBytes); !fitting) {
            return fitting;
        }
        if (dataset == &real) {
            chunk = *chunkExtent;
        }
    }
    return {};
}

Result<std::vector<Hdf5Candidate>> listHdf5Candidates(const std::string& path, const std::string& displayName)
{
    // The lock is declared first so that it is released last, after the file handle closes.
    const Hdf5Lock lock;
    silenceHdf5Errors();
    std::uint64_t fileBytes = 0;
    const Result<Hdf5Handle> file = openFile(path, displayName, fileBytes);
    if (!file) {
        return failure(file.error());
    }
    Result<Survey> survey = surveyFile(file->get(), displayName);
    if (!survey) {
        return failure(std::move(survey.error()));
    }
    std::vector<Hdf5Candidate> candidates;
    // The candidates come in name order, each with its shape, whether it is complex, and its type
    // name.
    for (Source& source : sourcesOf(survey->datasets)) {
        candidates.push_back(std::move(source.candidate));
    }
    return candidates;
}

Hdf5Array::Hdf5Array(
    std::unique_ptr<Handles> handles, ArrayInfo info, std::string name, std::string displayName)
    : m_handles(std::move(handles))
    , m_info(std::move(info))
    , m_name(std::move(name))
    , m_displayName(std::move(displayName))
{
}

Hdf5Array::~Hdf5Array()
{
    // Handles are released while the library's lock is held.
    const Hdf5Lock lock;
    m_handles.reset();
}

Result<std::unique_ptr<Hdf5Array>> Hdf5Array::open(
    const std::string& path, const std::string& selector, const std::string& displayName)
{
    // Declared before the handles, so that on every failure they are released under the lock.
    const Hdf5Lock lock;
    silenceHdf5Errors();
    auto handles = std::make_unique<Handles>();
    Result<Hdf5Handle> opened = openFile(path, displayName, handles->fileBytes);
    if (!opened) {
        return failure(std::move(opened.error()));
    }
    handles->file = std::move(*opened);
    const hid_t file = handles->file.get();
    Result<Survey> survey = surveyFile(file, displayName);
    if (!survey) {
        return failure(std::move(survey.error()));
    }
    Result<Source> source = chooseSource(file, selector, displayName, sourcesOf(survey->datasets));
    if (!source) {
        return failure(std::move(source.error()));
    }
    const std::string selected = displayName + ":" + source->candidate.name;
    if (const Result<void> datasets = handles->openDatasets(*source); !datasets) {
        return failure("Cannot read " + selected + ": " + datasets.error());
    }
    // The constructor is private to the class, so make_unique cannot reach it.
    return std::unique_ptr<Hdf5Array>(
        new Hdf5Array(std::move(handles), source->candidate.info, source->candidate.name, displayName));
}

PlaneScales Hdf5Array::planeScales(const ArrayPlane& plane) const
{
    const Hdf5Lock lock;
    silenceHdf5Errors();
    // For a pair, the scales of the real dataset are the ones read.
    return readPlaneScales(m_handles->real.get(), plane);
}

std::string Hdf5Array::readFailure(const std::string& reason) const
{
    return "Cannot read " + m_displayName + ":" + m_name + ": " + reason;
}

Result<void> Hdf5Array::readRows(const ArrayPlane& plane, std::uint64_t first, std::uint64_t rows,
    std::vector<double>& real, std::vector<double>& imaginary)
{
    // The buffers are sized by readPlane: real holds a block's values, and imaginary holds twice
    // that for a compound, the same count for a pair, or none.
    const Handles& handles = *m_handles;
    if (handles.complexType.valid()) {
        // Both parts arrive side by side and are then parted.
        Result<void> read
            = readBlock(handles.real.get(), handles.complexType.get(), plane, first, rows, imaginary.data());
        if (!read) {
            return read;
        }
        const std::size_t values = static_cast<std::size_t>(rows * plane.countJ);
        // Parting in place is possible because each write at k falls at or behind the reads at 2k
        // and 2k + 1 still to come.
        for (std::size_t k = 0; k < values; ++k) {
            real[k] = imaginary[2 * k];
            imaginary[k] = imaginary[2 * k + 1];
        }
        return {};
    }
    Result<void> read = readBlock(handles.real.get(), H5T_NATIVE_DOUBLE, plane, first, rows, real.data());
    // Real values, or a failed read, need nothing more.
    if (!read || !handles.imaginary.valid()) {
        return read;
    }
    return readBlock(handles.imaginary.get(), H5T_NATIVE_DOUBLE, plane, first, rows, imaginary.data());
}

Result<void> Hdf5Array::readPlane(const ArrayPlane& plane, const PlaneRowSink& sink)
{
    const Hdf5Lock lock;
    silenceHdf5Errors();
    // The plane is checked against the shape before anything is read, so that the hyperslabs stay
    // inside the dataset.
    if (!fits(plane, m_info.shape)) {
        return failure(
            readFailure("the plane asked for does not fit its shape (" + shapeText(m_info.shape) + ")"));
    }
    // An empty plane succeeds without calling the sink.
    if (plane.countI == 0 || plane.countJ == 0) {
        return {};
    }
    // The limit also keeps row sizes such as countJ * 8 well clear of wrapping.
    if (plane.countJ > kMaxRowValues) {
        return failure(
            readFailure("its rows of " + std::to_string(plane.countJ) + " values are too long to read"));
    }
    const bool compound = m_handles->complexType.valid();
    // A compound arrives as pairs of doubles and is parted into a third buffer.
    const std::uint64_t bytesPerValue = sizeof(double) * (compound ? 3 : m_info.complex ? 2 : 1);
    const std::uint64_t rows = rowsPerRead(plane, bytesPerValue, m_handles->chunk);
    const auto blockValues = static_cast<std::size_t>(rows * plane.countJ);
    std::vector<double> real(blockValues);
    std::vector<double> imaginary(compound ? 2 * blockValues : m_info.complex ? blockValues : 0);
    const auto rowLength = static_cast<std::size_t>(plane.countJ);
    // A crop that starts inside a chunk reads up to the chunk's end first, so
    // that the blocks after it hold whole chunks.
    const std::vector<hsize_t>& chunk = m_handles->chunk;
    const std::uint64_t chunkRows = chunk.empty() ? 1 : std::max<std::uint64_t>(1, chunk[plane.axisI]);
    // How far into its chunk the crop begins along i.
    const std::uint64_t into = chunk.empty() ? 0 : plane.startI % chunkRows;
    std::uint64_t count = 0;
    for (std::uint64_t first = 0; first < plane.countI; first += count) {
        // With 64-row chunks, startI 100 and rows 64, into is 36, and the first block reads 28
        // rows, so that the next block starts at row 128 on a chunk boundary.
        count = std::min(first == 0 && rows > into ? rows - into : rows, plane.countI - first);
        if (const Result<void> read = readRows(plane, first, count, real, imaginary); !read) {
            return failure(readFailure("the data is damaged (" + read.error() + ")"));
        }
        for (std::size_t row = 0; row < count; ++row) {
            const std::span<const double> rowReal(real.data() + row * rowLength, rowLength);
            const std::span<const double> rowImaginary = m_info.complex
                ? std::span<const double>(imaginary.data() + row * rowLength, rowLength)
                : std::span<const double>();
            // The sink gets the row's index within the plane, and an empty span for imaginary when
            // the values are real.
            sink(first + row, rowReal, rowImaginary);
        }
    }
    return {};
}

} // namespace kvx
