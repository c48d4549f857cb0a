// An array of an HDF5 or NumPy file opened for loading.
#include "data/ArraySource.h"

#include "data/Hdf5Source.h"
#include "data/NpySource.h"

namespace kvx {
namespace {

class Hdf5ArraySource : public ArraySource {
public:
    explicit Hdf5ArraySource(std::unique_ptr<Hdf5Array> array)
        : m_array(std::move(array))
    {
    }
    [[nodiscard]] const ArrayInfo& info() const override { return m_array->info(); }
    [[nodiscard]] bool readPlane(
        const ArrayPlane& plane, const PlaneRowSink& sink, std::string& message) override
    {
        return m_array->readPlane(plane, sink, message);
    }

private:
    std::unique_ptr<Hdf5Array> m_array;
};

} // namespace

ArrayOpening openArraySource(const InputText& input, DataKind kind)
{
    ArrayOpening opening;
    if (kind == DataKind::NumPy) {
        opening.name = input.path;
        if (!input.dataset.empty()) {
            opening.message
                = input.path + " is a NumPy file of one array; it has no dataset " + input.dataset;
            return opening;
        }
        opening.source = NpyArray::open(input.path, input.path, opening.message);
        return opening;
    }
    std::unique_ptr<Hdf5Array> array
        = Hdf5Array::open(input.path, input.dataset, input.path, opening.message);
    if (array == nullptr) {
        opening.name = input.path;
        return opening;
    }
    opening.name = input.path + ":" + array->name();
    opening.source = std::make_unique<Hdf5ArraySource>(std::move(array));
    return opening;
}

ArrayListing listArrays(const std::string& path, DataKind kind)
{
    ArrayListing listing;
    if (kind == DataKind::NumPy) {
        const std::unique_ptr<NpyArray> array = NpyArray::open(path, path, listing.message);
        if (array != nullptr) {
            listing.candidates.push_back({{}, array->info()});
            listing.ok = true;
        }
        return listing;
    }
    Hdf5Listing found = listHdf5Candidates(path, path);
    listing.ok = found.ok;
    listing.message = std::move(found.message);
    for (Hdf5Candidate& candidate : found.candidates) {
        listing.candidates.push_back({std::move(candidate.name), std::move(candidate.info)});
    }
    return listing;
}

} // namespace kvx
