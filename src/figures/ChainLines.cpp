// A display list's lines joined into as few polylines as possible.
#include "figures/ChainLines.h"

#include <bit>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace kvx {
namespace {

// Pieces of one colour and coordinate system, told apart by pointer, so equal systems stored twice
// form two groups.
struct Group {
    Rgb colour;
    const UserCoordinates* coordinates;
    std::vector<std::span<const DisplayPoint>> pieces;
};

// Points join only where both coordinates match bit for bit.
std::uint64_t keyOf(DisplayPoint p)
{
    // + 0.0f makes −0 and +0 one point.
    return (std::uint64_t{std::bit_cast<std::uint32_t>(p.x + 0.0f)} << 32)
        | std::bit_cast<std::uint32_t>(p.y + 0.0f);
}

// Joins the pieces of one group: each chain starts at the first piece not
// yet used and grows at both ends while some unused piece meets it.
class Chainer {
public:
    // Each piece enters both of its ends: 2k for its first point, 2k + 1 for its last; halving
    // gives the piece, parity the end.
    explicit Chainer(const std::vector<std::span<const DisplayPoint>>& pieces)
        : m_pieces(pieces)
        , m_used(pieces.size(), false)
    {
        m_ends.reserve(2 * pieces.size());
        for (std::uint32_t k = 0; k < pieces.size(); ++k) {
            m_ends.emplace(keyOf(pieces[k].front()), 2 * k);
            m_ends.emplace(keyOf(pieces[k].back()), 2 * k + 1);
        }
    }

    // Each unused piece seeds a chain grown forward from its last point and, separately, backward
    // from its first: pieces A = p→q, B = q→r and C = s→p give forward p q r, backward p s,
    // reversed s p, and the chain s p q r.
    void chainAll(const Group& group, std::vector<DisplayChain>& out)
    {
        for (std::size_t k = 0; k < m_pieces.size(); ++k) {
            if (m_used[k]) {
                continue;
            }
            m_used[k] = true;
            std::vector<DisplayPoint> forward(m_pieces[k].begin(), m_pieces[k].end());
            grow(forward);
            std::vector<DisplayPoint> backward{forward.front()};
            grow(backward);
            std::vector<DisplayPoint> points(backward.rbegin(), backward.rend());
            points.insert(points.end(), forward.begin() + 1, forward.end());
            out.push_back({group.colour, group.coordinates, std::move(points)});
        }
    }

private:
    // Appends unused pieces that meet the chain's last point, turned as needed.
    void grow(std::vector<DisplayPoint>& chain)
    {
        for (;;) {
            const auto [first, last] = m_ends.equal_range(keyOf(chain.back()));
            auto found = first;
            // Which of several unused pieces meeting at one point is taken follows the multimap's
            // iteration order.
            while (found != last && m_used[found->second / 2]) {
                ++found;
            }
            if (found == last) {
                return;
            }
            const std::uint32_t piece = found->second / 2;
            m_used[piece] = true;
            const std::span<const DisplayPoint> points = m_pieces[piece];
            // A piece whose start lies here is appended from its second point; one whose end lies
            // here is appended reversed, from its second-to-last point.
            if (found->second % 2 == 0) {
                chain.insert(chain.end(), points.begin() + 1, points.end());
            } else {
                chain.insert(chain.end(), points.rbegin() + 1, points.rend());
            }
        }
    }

    const std::vector<std::span<const DisplayPoint>>& m_pieces;
    std::vector<bool> m_used;
    std::unordered_multimap<std::uint64_t, std::uint32_t> m_ends; // point → 2 × piece + (0 start, 1 end)
};

} // namespace

std::vector<DisplayChain> chainLines(const DisplayList& list)
{
    std::vector<Group> groups;
    list.forEachPolyline([&](const DisplayPolyline& polyline) {
        Group* group = nullptr;
        // Chains follow the order in which groups first appear; the group is looked up afresh for
        // each polyline, as emplace_back may move the groups.
        for (Group& g : groups) {
            if (g.colour == polyline.colour && g.coordinates == polyline.coordinates) {
                group = &g;
                break;
            }
        }
        if (group == nullptr) {
            group = &groups.emplace_back(Group{polyline.colour, polyline.coordinates, {}});
        }
        group->pieces.push_back(polyline.points);
    });
    std::vector<DisplayChain> chains;
    for (const Group& group : groups) {
        Chainer(group.pieces).chainAll(group, chains);
    }
    return chains;
}

} // namespace kvx
