// One dataset of an HDF5 file as the grid source sees it.
#include "data/Hdf5Dataset.h"

#include "data/ArrayPlane.h"
#include "data/Hdf5Handle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace kvx {
namespace {

// The largest size in bytes a dataset may have: offsets into it must not wrap.
constexpr std::uint64_t kMaxDatasetBytes = INT64_MAX;

// No integer or floating-point type has more bytes.
constexpr std::size_t kMaxNumberBytes = 16;

// Member names that mark a compound of two floats as complex, in either order in the file; the
// first of each pair is always recorded as the real member.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kComplexMembers{
    {{"r", "i"}, {"re", "im"}, {"real", "imag"}}};

// Appends the bit count to the stem, as "float" and 4 bytes give "float32".
std::string bitsName(std::string_view stem, std::size_t bytes)
{
    return std::string(stem) + std::to_string(bytes * 8);
}

// The library hands back its own copy of the name, which must be freed with H5free_memory; a null
// name gives an empty string.
std::string memberName(hid_t type, unsigned index)
{
    char* name = H5Tget_member_name(type, index);
    std::string text = name != nullptr ? name : "";
    H5free_memory(name);
    return text;
}

// Zero when the member's type cannot be had; the handle releases the member type on return.
std::size_t memberBytes(hid_t type, unsigned index)
{
    const Hdf5Handle member(H5Tget_member_type(type, index));
    return member.valid() ? H5Tget_size(member.get()) : 0;
}

// Whether a number type's bits lie inside its bytes. The library trusts
// them, and converting from a damaged type would run past its buffers.
bool soundNumber(hid_t type)
{
    // Size, precision and bit offset must agree: a 4-byte type of precision 32 at offset 0 passes,
    // while precision 24 at offset 16 needs 40 bits and fails. A negative offset is the library's
    // failure value.
    const std::size_t bytes = H5Tget_size(type);
    const std::size_t precision = H5Tget_precision(type);
    const int offset = H5Tget_offset(type);
    if (bytes == 0 || bytes > kMaxNumberBytes || precision == 0 || offset < 0
        || precision + static_cast<std::size_t>(offset) > 8 * bytes) {
        return false;
    }
    // Integers need nothing more than their bits lying inside their bytes.
    if (H5Tget_class(type) != H5T_FLOAT) {
        return true;
    }
    // Each field's start and width must fit inside the precision; a failing H5Tget_fields also
    // makes the type unsound.
    std::size_t sign = 0;
    std::size_t exponentAt = 0;
    std::size_t exponentBits = 0;
    std::size_t mantissaAt = 0;
    std::size_t mantissaBits = 0;
    return H5Tget_fields(type, &sign, &exponentAt, &exponentBits, &mantissaAt, &mantissaBits) >= 0
        && sign < precision && exponentBits > 0 && mantissaBits > 0 && exponentAt + exponentBits <= precision
        && mantissaAt + mantissaBits <= precision;
}

// Both members of a complex compound are sound numbers inside its bytes.
bool soundComplex(hid_t type)
{
    const std::size_t bytes = H5Tget_size(type);
    // Two parts of at most 16 bytes each; anything larger cannot be a complex number.
    if (bytes > 2 * kMaxNumberBytes) {
        return false;
    }
    // Both members must be sound numbers that end inside the compound, so that converting to two
    // doubles reads only its own bytes.
    for (unsigned index = 0; index < 2; ++index) {
        const Hdf5Handle member(H5Tget_member_type(type, index));
        if (!member.valid() || !soundNumber(member.get())
            || H5Tget_member_offset(type, index) + H5Tget_size(member.get()) > bytes) {
            return false;
        }
    }
    return true;
}

void describeCompound(hid_t type, Hdf5DatasetFacts& facts)
{
    // H5Tget_nmembers is negative on failure, and the count > 0 test then keeps the loop from
    // running.
    const int count = H5Tget_nmembers(type);
    std::vector<std::string> names;
    for (unsigned index = 0; count > 0 && index < static_cast<unsigned>(count); ++index) {
        names.push_back(memberName(type, index));
    }
    // Only when there are exactly two names does the match below index names[0] and names[1],
    // guarded by the short-circuit on twoFloats.
    const bool twoFloats = count == 2 && H5Tget_member_class(type, 0) == H5T_FLOAT
        && H5Tget_member_class(type, 1) == H5T_FLOAT;
    for (const auto& [re, im] : kComplexMembers) {
        if (twoFloats && ((names[0] == re && names[1] == im) || (names[0] == im && names[1] == re))) {
            // A compound that is named like a complex number but has unsound members is still
            // described, but marked Damaged so that it will be refused.
            facts.values = soundComplex(type) ? Hdf5Values::Complex : Hdf5Values::Damaged;
            // The larger part gives the size: two 8-byte members give 8 bytes and "complex128".
            facts.bytes = std::max(memberBytes(type, 0), memberBytes(type, 1));
            facts.typeName = bitsName("complex", 2 * facts.bytes);
            facts.realMember = re;
            facts.imaginaryMember = im;
            return;
        }
    }
    // Any other compound keeps values Other and is described by its field names, as "records of
    // fields (x, y, z)", for a message saying it holds no numbers.
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    facts.typeName = "records of fields (" + list + ")";
}

// Words for the type classes that hold no numbers, used in messages of the form "... holds
// strings, not numbers".
std::string otherKind(H5T_class_t typeClass)
{
    switch (typeClass) {
    case H5T_STRING:
        return "strings";
    case H5T_BITFIELD:
        return "bit fields";
    case H5T_OPAQUE:
        return "opaque bytes";
    case H5T_REFERENCE:
        return "references";
    case H5T_ENUM:
        return "named values (an enumeration)";
    case H5T_VLEN:
        return "sequences of varying length";
    case H5T_ARRAY:
        return "small arrays";
    case H5T_TIME:
        return "times";
    default:
        return "values of an unknown type";
    }
}

// values stays Other unless one of the branches below sets it.
void describeType(hid_t type, Hdf5DatasetFacts& facts)
{
    const H5T_class_t typeClass = H5Tget_class(type);
    facts.bytes = H5Tget_size(type);
    const bool number = typeClass == H5T_INTEGER || typeClass == H5T_FLOAT;
    // An oversized number keeps values Other, so it is refused as not numbers and not as damaged.
    if (number && facts.bytes > kMaxNumberBytes) {
        // No number needs more; converting such a type, mostly a damaged
        // one, could run past the library's buffers.
        facts.typeName = "values of " + std::to_string(facts.bytes) + " bytes each";
    } else if (number && !soundNumber(type)) {
        // typeName is left empty here, because the refusal of damaged data carries its own
        // message.
        facts.values = Hdf5Values::Damaged;
    } else if (typeClass == H5T_INTEGER) {
        facts.values = Hdf5Values::Integer;
        facts.typeName = bitsName(H5Tget_sign(type) == H5T_SGN_NONE ? "uint" : "int", facts.bytes);
    } else if (typeClass == H5T_FLOAT) {
        facts.values = Hdf5Values::Floating;
        facts.typeName = bitsName("float", facts.bytes);
    } else if (typeClass == H5T_COMPOUND) {
        describeCompound(type, facts);
    } else {
        facts.typeName = otherKind(typeClass);
    }
}

} // namespace

// A null handler turns off the library's automatic printing of its error stack.
void silenceHdf5Errors()
{
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

std::string hdf5ErrorReason()
{
    std::string reason;
    // Walking upward starts at entry 0, the innermost, so only that description is kept.
    const auto innermost = [](unsigned n, const H5E_error2_t* error, void* data) -> herr_t {
        if (n == 0 && error->desc != nullptr) {
            *static_cast<std::string*>(data) = error->desc;
        }
        return 0;
    };
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, innermost, &reason);
    // Clearing the stack keeps these errors from being taken as the reason for a later failure.
    H5Eclear2(H5E_DEFAULT);
    // Line breaks become spaces so that the reason fits inside a one-line message.
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return reason.empty() ? "the HDF5 library gives no reason" : reason;
}

tl::unexpected<std::string> hdf5Failure()
{
    return failure(hdf5ErrorReason());
}

Result<Hdf5DatasetFacts> describeHdf5Dataset(hid_t dataset, std::string path)
{
    const Hdf5Handle space(H5Dget_space(dataset));
    const Hdf5Handle type(H5Dget_type(dataset));
    // A rank of -1 stands for both a dataspace that could not be had and a failed rank query.
    const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : -1;
    if (!type.valid() || rank < 0) {
        return hdf5Failure();
    }
    // A scalar dataset has rank 0, so dims and the recorded shape are empty.
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    if (H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) < 0) {
        return hdf5Failure();
    }
    Hdf5DatasetFacts facts;
    facts.path = std::move(path);
    facts.shape.assign(dims.begin(), dims.end());
    describeType(type.get(), facts);
    return facts;
}

bool holdsHdf5Numbers(const Hdf5DatasetFacts& facts)
{
    // Only Integer, Floating and Complex values count as numbers.
    return facts.values != Hdf5Values::Other && facts.values != Hdf5Values::Damaged;
}

std::optional<std::vector<hsize_t>> hdf5ChunkShape(hid_t dataset)
{
    const Hdf5Handle creation(H5Dget_create_plist(dataset));
    // A dataset that is not chunked, or whose creation properties cannot be read, gets the empty
    // vector, which callers take as values lying in one piece.
    if (!creation.valid() || H5Pget_layout(creation.get()) != H5D_CHUNKED) {
        return std::vector<hsize_t>();
    }
    const Hdf5Handle space(H5Dget_space(dataset));
    const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : -1;
    std::vector<hsize_t> chunk(static_cast<std::size_t>(std::max(rank, 0)));
    std::vector<hsize_t> maxDims(chunk.size());
    // H5Pget_chunk returns the chunk's rank, and it must equal the dataset's rank.
    if (rank < 0 || H5Pget_chunk(creation.get(), rank, chunk.data()) != rank
        || H5Sget_simple_extent_dims(space.get(), nullptr, maxDims.data()) < 0) {
        return std::nullopt;
    }
    for (std::size_t axis = 0; axis < chunk.size(); ++axis) {
        // A zero extent, or one beyond a fixed maximum, fails: with a maximum of 100 a chunk of
        // 128 is refused, while an unlimited axis accepts it.
        if (chunk[axis] == 0 || (maxDims[axis] != H5S_UNLIMITED && chunk[axis] > maxDims[axis])) {
            return std::nullopt;
        }
    }
    return chunk;
}

Result<void> hdf5ShapeFits(hid_t dataset, std::uint64_t fileBytes)
{
    const Hdf5Handle space(H5Dget_space(dataset));
    const Hdf5Handle type(H5Dget_type(dataset));
    const Hdf5Handle creation(H5Dget_create_plist(dataset));
    const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : -1;
    std::vector<hsize_t> dims(static_cast<std::size_t>(std::max(rank, 0)));
    if (!type.valid() || !creation.valid() || rank < 0
        || H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) < 0) {
        return hdf5Failure();
    }
    const std::uint64_t valueBytes = H5Tget_size(type.get());
    const std::vector<std::uint64_t> shape(dims.begin(), dims.end());
    const std::string values = shapeText(shape) + " values of " + std::to_string(valueBytes) + " bytes";
    // An axis of length zero makes the dataset empty; its byte count is then 0, and the division
    // check is skipped so that it never divides by a zero length.
    const bool empty = std::find(shape.begin(), shape.end(), 0) != shape.end();
    std::uint64_t bytes = empty ? 0 : valueBytes;
    for (const std::uint64_t length : shape) {
        // bytes > max / length is the same as bytes * length > max, with no wrap: 8-byte values of
        // shape 2^31 by 2^31 reach 2^34 and then fail, because 2^34 > 2^63 / 2^31.
        if (!empty && bytes > kMaxDatasetBytes / length) {
            return failure("its shape is too large (" + values + ")");
        }
        bytes *= length;
    }
    const H5D_layout_t layout = H5Pget_layout(creation.get());
    // Only contiguous and compact layouts are checked against the file and the stored bytes; every
    // other layout passes once its total size fits.
    if (layout != H5D_CONTIGUOUS && layout != H5D_COMPACT) {
        return {};
    }
    // Values never written (offset undefined) read as the fill value.
    const haddr_t offset = layout == H5D_CONTIGUOUS ? H5Dget_offset(dataset) : 0;
    if (offset == HADDR_UNDEF) {
        return {};
    }
    // The offset is compared first so that fileBytes - offset cannot wrap: a 1000-byte file with
    // data at 800 leaves 200 bytes, too few for 400.
    if (layout == H5D_CONTIGUOUS && (offset > fileBytes || fileBytes - offset < bytes)) {
        return failure("its shape is too large (" + values + ", but the file has " + std::to_string(fileBytes)
            + " bytes)");
    }
    // For a compact dataset, whose values sit inside its object header, this is the only check
    // against the bytes it holds.
    const std::uint64_t stored = H5Dget_storage_size(dataset);
    if (stored < bytes) {
        return failure(
            "its shape is too large (" + values + ", but " + std::to_string(stored) + " bytes are stored)");
    }
    return {};
}

std::optional<std::string> missingHdf5Filter(hid_t dataset)
{
    const Hdf5Handle creation(H5Dget_create_plist(dataset));
    const int count = creation.valid() ? H5Pget_nfilters(creation.get()) : 0;
    // A negative count from the library, like a creation list that cannot be had, leaves the loop
    // unrun, so nothing counts as missing.
    for (unsigned index = 0; count > 0 && index < static_cast<unsigned>(count); ++index) {
        unsigned flags = 0;
        std::size_t values = 0;
        // Zero-filled, so that name[0] is still '\0' when the library writes no name.
        std::array<char, 80> name{};
        unsigned config = 0;
        const H5Z_filter_t filter = H5Pget_filter2(
            creation.get(), index, &flags, &values, nullptr, name.size(), name.data(), &config);
        // Optional filters are skipped, and only filters the data cannot be read without count; an
        // H5Zfilter_avail result of zero or less counts as unavailable.
        if (filter >= 0 && (flags & H5Z_FLAG_OPTIONAL) == 0 && H5Zfilter_avail(filter) <= 0) {
            return "filter " + std::to_string(filter)
                + (name[0] != '\0' ? " (" + std::string(name.data()) + ")" : "");
        }
    }
    return std::nullopt;
}

} // namespace kvx
