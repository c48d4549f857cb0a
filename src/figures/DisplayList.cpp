// What a figure surface holds since it was last cleared.
#include "figures/DisplayList.h"

#include <algorithm>

namespace kvx {

DisplayList::DisplayList(UserCoordinates coordinates, std::size_t byteLimit)
    : m_coordinates{coordinates}
    , m_byteLimit(byteLimit)
{
}

void DisplayList::scale(const UserCoordinates& coordinates)
{
    if (coordinates == this->coordinates()) {
        return;
    }
    m_last = nullptr;
    if (!m_runs.empty() && m_runs.back().coordinates + 1 == m_coordinates.size()) {
        m_coordinates.push_back(coordinates);
    } else {
        // Nothing is drawn in the current system yet: replace it.
        m_coordinates.back() = coordinates;
    }
}

void DisplayList::clear()
{
    m_coordinates.erase(m_coordinates.begin(), m_coordinates.end() - 1);
    m_blocks.clear();
    m_slabs.clear();
    m_spareBlocks = 0;
    m_blockFill.clear();
    m_starts = {};
    m_runs.clear();
    m_last = nullptr;
    m_lineCount = 0;
    m_dropped = false;
}

std::span<const DisplayPoint> DisplayList::polyline(std::size_t k) const
{
    const std::uint32_t start = m_starts[k];
    const std::uint32_t block = start >> kBlockShift;
    const std::uint32_t first = start & (kBlockPoints - 1);
    std::uint32_t end = m_blockFill[block];
    if (k + 1 < m_starts.size() && (m_starts[k + 1] >> kBlockShift) == block) {
        end = m_starts[k + 1] & (kBlockPoints - 1);
    }
    return {m_blocks[block] + first, end - first};
}

void DisplayList::addBlock()
{
    if (m_spareBlocks == 0) {
        const std::size_t blocks = m_slabs.empty() ? 1 : kSlabBlocks;
        const std::size_t bytes = blocks * kBlockPoints * sizeof(DisplayPoint);
        m_slabs.emplace_back(static_cast<DisplayPoint*>(allocateArray(bytes)), SlabRelease{bytes});
        m_spareBlocks = blocks;
    }
    const std::size_t blocks = m_slabs.back().get_deleter().bytes / (kBlockPoints * sizeof(DisplayPoint));
    m_blocks.push_back(m_slabs.back().get() + (blocks - m_spareBlocks) * kBlockPoints);
    --m_spareBlocks;
    m_blockFill.push_back(0);
}

void DisplayList::startPolyline(DisplayPoint from, DisplayPoint to, Rgb colour)
{
    if (bytes() + kBlockPoints * sizeof(DisplayPoint) > m_byteLimit) {
        clear();
        m_dropped = true;
        return;
    }
    if (m_blocks.empty() || m_blockFill.back() + 2 > kBlockPoints) {
        addBlock();
    }
    const auto current = static_cast<std::uint32_t>(m_coordinates.size() - 1);
    if (m_runs.empty() || !(m_runs.back().colour == colour) || m_runs.back().coordinates != current) {
        m_runs.push_back({static_cast<std::uint32_t>(m_starts.size()), colour, current});
    }
    const auto block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    std::uint32_t& fill = m_blockFill.back();
    m_starts.push_back((block << kBlockShift) | fill);
    DisplayPoint* place = m_blocks.back() + fill;
    place[0] = from;
    place[1] = to;
    fill += 2;
    m_last = place + 1;
    m_openColour = colour;
}

void DisplayList::addLine(float xa, float ya, float xb, float yb, Rgb colour)
{
    if (m_dropped) {
        return;
    }
    ++m_lineCount;
    const DisplayPoint from{xa, ya};
    const DisplayPoint to{xb, yb};
    // Most lines of a figure go on from where the last one ended.
    if (m_last != nullptr && *m_last == from && m_openColour == colour && m_blockFill.back() < kBlockPoints) {
        *++m_last = to;
        ++m_blockFill.back();
        return;
    }
    startPolyline(from, to, colour);
}

void DisplayList::append(const DisplayList& other)
{
    other.forEachPolyline([this](const DisplayPolyline& polyline) {
        if (!(*polyline.coordinates == coordinates())) {
            scale(*polyline.coordinates);
        }
        appendPolyline(polyline.colour, polyline.points);
    });
}

// The first line is taken as addLine takes it. Every later one starts at
// the point before it, which the list has just stored, in the same colour:
// addLine would join it while the block has room, and no point but a
// polyline's first or last can be NaN, which joins nothing. So the points
// are copied a block's room at a time, and addLine starts a polyline in a
// new block where one is full.
void DisplayList::appendPolyline(Rgb colour, std::span<const DisplayPoint> points)
{
    addLine(points[0].x, points[0].y, points[1].x, points[1].y, colour);
    std::size_t next = 2;
    while (next < points.size() && !m_dropped) {
        const std::size_t room = kBlockPoints - m_blockFill.back();
        const std::size_t count = std::min(room, points.size() - next);
        std::copy_n(points.begin() + static_cast<std::ptrdiff_t>(next), count, m_last + 1);
        m_last += count;
        m_blockFill.back() += static_cast<std::uint32_t>(count);
        m_lineCount += count;
        next += count;
        if (next < points.size()) {
            addLine(points[next - 1].x, points[next - 1].y, points[next].x, points[next].y, colour);
            ++next;
        }
    }
}

} // namespace kvx
