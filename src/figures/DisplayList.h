// What a figure surface holds since it was last cleared: its lines in user
// coordinates with their colours, joined into polylines as they arrive, so
// that the figure can be drawn again at any size or written as vectors.
#pragma once

#include "grid/LargeArrays.h"
#include "model/FigureSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kvx {

struct DisplayPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const DisplayPoint&, const DisplayPoint&) = default;
};

// Consecutive connected lines of one colour in one coordinate system.
struct DisplayPolyline {
    Rgb colour;
    const UserCoordinates* coordinates = nullptr;
    std::span<const DisplayPoint> points; // two or more
};

class DisplayList {
public:
    // Above this many bytes a list is dropped: the surface still shows its
    // figure, but it can no longer be drawn again.
    static constexpr std::size_t kDefaultByteLimit = std::size_t{160} << 20;

    explicit DisplayList(UserCoordinates coordinates, std::size_t byteLimit = kDefaultByteLimit);

    // Lines added later are in these coordinates; earlier ones keep theirs.
    void scale(const UserCoordinates& coordinates);
    void clear();
    void addLine(float xa, float ya, float xb, float yb, Rgb colour);
    // Adds the polylines of `other` after these: each in the coordinates
    // it was drawn in (scaled to them where they differ), its lines taken
    // by addLine in turn. A figure drawn in parts into lists of their own,
    // none scaled, becomes the list of the whole figure drawn here.
    void append(const DisplayList& other);

    [[nodiscard]] const UserCoordinates& coordinates() const { return m_coordinates.back(); }
    // The lines were too many to keep; nothing is kept until the next clear.
    [[nodiscard]] bool dropped() const { return m_dropped; }
    [[nodiscard]] std::size_t lineCount() const { return m_lineCount; }
    [[nodiscard]] std::size_t polylineCount() const { return m_starts.size(); }
    // What the points and polylines take, roughly.
    [[nodiscard]] std::size_t bytes() const
    {
        return m_blocks.size() * kBlockPoints * sizeof(DisplayPoint)
            + m_starts.capacity() * sizeof(std::uint32_t);
    }

    // Every polyline in the order its first line was drawn.
    template <typename Visit> void forEachPolyline(Visit&& visit) const
    {
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            const Run& run = m_runs[r];
            const std::size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].firstPolyline : m_starts.size();
            for (std::size_t k = run.firstPolyline; k < end; ++k) {
                visit(DisplayPolyline{run.colour, &m_coordinates[run.coordinates], polyline(k)});
            }
        }
    }

private:
    // Points live in blocks of fixed size that never move, so the list grows
    // without copying; a polyline never spans two blocks. A point's index
    // is its block times the block size plus its place in the block.
    static constexpr std::uint32_t kBlockShift = 16;
    static constexpr std::uint32_t kBlockPoints = 1U << kBlockShift;
    // Blocks are cut from slabs: the first slab holds one block, so that a
    // small figure stays small, every later one this many, enough for
    // large pages. First touching fresh memory in small pages costs a fault
    // each, and a large figure's millions of points touch thousands.
    static constexpr std::size_t kSlabBlocks = 8;

    struct SlabRelease {
        std::size_t bytes = 0;
        void operator()(DisplayPoint* at) const noexcept { freeArray(at, bytes); }
    };
    using Slab = std::unique_ptr<DisplayPoint[], SlabRelease>;

    // Polylines from firstPolyline on, up to the next run, share these.
    struct Run {
        std::uint32_t firstPolyline;
        Rgb colour;
        std::uint32_t coordinates;
    };

    [[nodiscard]] std::span<const DisplayPoint> polyline(std::size_t k) const;
    void startPolyline(DisplayPoint from, DisplayPoint to, Rgb colour);
    void appendPolyline(Rgb colour, std::span<const DisplayPoint> points);
    void addBlock();

    std::vector<UserCoordinates> m_coordinates; // the last is the current one
    std::vector<Slab> m_slabs;
    std::size_t m_spareBlocks = 0; // blocks of the last slab not yet in use
    std::vector<DisplayPoint*> m_blocks; // unset until written
    std::vector<std::uint32_t> m_blockFill; // points used in each block
    // Each polyline's first point; large lists reach megabytes.
    std::vector<std::uint32_t, ArrayAllocator<std::uint32_t>> m_starts;
    std::vector<Run> m_runs;
    DisplayPoint* m_last = nullptr; // the open polyline's last point
    Rgb m_openColour;
    std::size_t m_byteLimit;
    std::size_t m_lineCount = 0;
    bool m_dropped = false;
};

} // namespace kvx
