// An array of an HDF5 or NumPy file opened for loading.
#include "data/ArraySource.h"

#include "data/Hdf5Source.h"
#include "data/NpySource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvx {
namespace {

// Opens the array an input text names, in a NumPy or HDF5 file, behind the ArraySource interface,
// and uses it to resolve the input's slice into a named plane or to list a file's loadable arrays.
// A NumPy array goes into OpenedArray as it is, while an HDF5 array is wrapped in Hdf5ArraySource,
// which forwards info, readPlane and planeScales to it. arrayPlaneOf runs split, kind check, open,
// parse and resolve in that order and stops at the first failure, passing its message on.
class Hdf5ArraySource : public ArraySource {
public:
    explicit Hdf5ArraySource(std::unique_ptr<Hdf5Array> array)
        : m_array(std::move(array))
    {
    }
    [[nodiscard]] const ArrayInfo& info() const override { return m_array->info(); }
    [[nodiscard]] Result<void> readPlane(const ArrayPlane& plane, const PlaneRowSink& sink) override
    {
        return m_array->readPlane(plane, sink);
    }
    [[nodiscard]] PlaneScales planeScales(const ArrayPlane& plane) const override
    {
        return m_array->planeScales(plane);
    }

private:
    std::unique_ptr<Hdf5Array> m_array;
};

} // namespace

Result<OpenedArray> openArraySource(const InputText& input, DataKind kind)
{
    if (kind == DataKind::NumPy) {
        // A NumPy file holds one array, so a dataset named after its path is refused rather than
        // ignored.
        if (!input.dataset.empty()) {
            return failure(input.path + " is a NumPy file of one array; it has no dataset " + input.dataset);
        }
        Result<std::unique_ptr<NpyArray>> array = NpyArray::open(input.path, input.path);
        if (!array) {
            return failure(std::move(array.error()));
        }
        return OpenedArray{std::move(*array), input.path};
    }
    Result<std::unique_ptr<Hdf5Array>> array = Hdf5Array::open(input.path, input.dataset, input.path);
    if (!array) {
        return failure(std::move(array.error()));
    }
    // HDF5 names carry the dataset after a colon, as "run.h5:ez"; a NumPy name is its path alone.
    std::string name = input.path + ":" + (*array)->name();
    return OpenedArray{std::make_unique<Hdf5ArraySource>(std::move(*array)), std::move(name)};
}

Result<std::optional<NamedPlane>> arrayPlaneOf(const std::string& inputText)
{
    const InputText input = splitInputText(inputText);
    const DataKind kind = dataKindOf(input.path);
    if (kind == DataKind::Text) {
        // A file that cannot be opened reads as no HDF5 or NumPy file: the
        // system's reason says more than that.
        std::FILE* file = std::fopen(input.path.c_str(), "rb");
        // fopen only proves the file can be opened; it is closed at once, and a text file yields
        // no plane because Data X and Data Y give its grid.
        if (file == nullptr) {
            return failure("Cannot open data file " + input.path + ": " + std::strerror(errno));
        }
        std::fclose(file);
        return std::optional<NamedPlane>();
    }
    Result<OpenedArray> opened = openArraySource(input, kind);
    if (!opened) {
        return failure(std::move(opened.error()));
    }
    std::optional<SliceSpec> slice;
    if (!input.slice.empty()) {
        Result<SliceSpec> parsed = parseSlice(input.slice);
        if (!parsed) {
            // The parse failure is prefixed with the array's name and the slice as typed, so the
            // message shows which text was refused.
            return failure(opened->name + input.slice + ": " + parsed.error());
        }
        slice = std::move(*parsed);
    }
    Result<ArrayPlane> plane = resolvePlane(slice, opened->source->info().shape, opened->name, input.slice);
    if (!plane) {
        return failure(std::move(plane.error()));
    }
    // The opened array is used here only for its header shape and is released on return; the
    // plane's name keeps the slice exactly as typed.
    return std::optional<NamedPlane>(NamedPlane{opened->name + input.slice, std::move(*plane)});
}

Result<std::vector<ArrayCandidate>> listArrays(const std::string& path, DataKind kind)
{
    std::vector<ArrayCandidate> candidates;
    // Any kind other than NumPy is listed as HDF5, each dataset found becoming one candidate under
    // its own name.
    if (kind == DataKind::NumPy) {
        const Result<std::unique_ptr<NpyArray>> array = NpyArray::open(path, path);
        if (!array) {
            return failure(array.error());
        }
        candidates.push_back({{}, (*array)->info()});
        return candidates;
    }
    Result<std::vector<Hdf5Candidate>> found = listHdf5Candidates(path, path);
    if (!found) {
        return failure(std::move(found.error()));
    }
    for (Hdf5Candidate& candidate : *found) {
        candidates.push_back({std::move(candidate.name), std::move(candidate.info)});
    }
    return candidates;
}

} // namespace kvx
