/*
 * Finds the cheapest exact covering of marked grid cells by a memoised search along the row-major
 * frontier. Solve turns the shapes into 64-bit masks and the cells into a bitmap, then Best
 * recurses from the first open cell, using Lay to try each shape there and Advance to reach the
 * next open cell. A second walk over the remembered values recovers the pieces. Every state is a
 * position plus a mask whose bit 0 is that position, so the two must always move together.
 */
#include "layout/ExactCover.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tessarium {

namespace {

// Stands for "cannot be completed". Callers test for it before adding a cost, so real totals must
// stay below it.
constexpr long long kNoCovering = std::numeric_limits<long long>::max() / 4;

}  // namespace

CoverShape RectangleShape(int across, int down, long long cost) {
    CoverShape shape;
    for (int dy = 0; dy < down; ++dy)
        for (int dx = 0; dx < across; ++dx) shape.cells.emplace_back(dx, dy);
    shape.cost = cost;
    return shape;
}

ExactCover::ExactCover(size_t stateLimit) : limit_(std::max<size_t>(stateLimit, 16)) {}

// Bit i of the result is cell pos + i. Position 70 joins bits 6 to 63 of word 1 with bits 0 to 5
// of word 2. Bit 0 is handled apart because shifting a 64-bit value by 64 is undefined.
uint64_t ExactCover::Outside(int pos) const {
    const size_t word = static_cast<size_t>(pos) >> 6;
    const int bit = pos & 63;
    if (bit == 0) return outside_[word];
    return (outside_[word] >> bit) | (outside_[word + 1] << (64 - bit));
}

// With mask 1011 (binary) and no outside cells, pos moves on by 2 and the mask becomes 10. The
// jump of 64 may carry pos past count_, which Best takes as finished.
void ExactCover::Advance(int& pos, uint64_t& mask) const {
    while (pos < count_) {
        const uint64_t blocked = mask | Outside(pos);
        if (blocked == ~uint64_t{0}) {
            // Every cell of the window is covered or not to be covered; no piece reaches beyond it.
            pos += 64;
            mask = 0;
            continue;
        }
        const int skip = std::countr_zero(~blocked);
        pos += skip;
        if (skip > 0) mask >>= skip;
        return;
    }
}

// Linear probing that ends at the state itself or at the first slot with an older stamp, which
// counts as empty. The index masking needs a power-of-two capacity.
ExactCover::Slot* ExactCover::Find(int pos, uint64_t mask, bool& found) {
    const size_t capacity = slots_.size();
    uint64_t h = (mask * 0x9E3779B97F4A7C15ULL) ^ (static_cast<uint64_t>(static_cast<uint32_t>(pos)) * 0xC2B2AE3D27D4EB4FULL);
    h ^= h >> 29;
    size_t index = static_cast<size_t>(h) & (capacity - 1);
    for (;;) {
        Slot& slot = slots_[index];
        if (slot.stamp != stamp_) {
            found = false;
            return &slot;
        }
        if (slot.pos == pos && slot.mask == mask) {
            found = true;
            return &slot;
        }
        index = (index + 1) & (capacity - 1);
    }
}

bool ExactCover::Lay(const Prepared& shape, int pos, uint64_t mask, int& next, uint64_t& nextMask) const {
    const int x = pos % width_, y = pos / width_;
    // The mask knows no row ends: on width 10, a piece two across at column 9 would wrap onto the
    // next row without this test.
    if (x + shape.minDx < 0 || x + shape.maxDx >= width_ || y + shape.maxDy >= height_) return false;
    if ((shape.mask & (mask | Outside(pos))) != 0) return false;
    next = pos;
    nextMask = mask | shape.mask;
    Advance(next, nextMask);
    return true;
}

// The value covers only the cells from pos onwards, not what was paid to get there, so different
// beginnings share one entry.
long long ExactCover::Best(int pos, uint64_t mask) {
    if (pos >= count_) return 0;
    bool found = false;
    Slot* slot = Find(pos, mask, found);
    if (found) return slot->value;
    if (aborted_) return kNoCovering;
    if (used_ >= limit_) {
        aborted_ = true;
        return kNoCovering;
    }

    long long best = kNoCovering;
    for (const Prepared& shape : shapes_) {
        int next;
        uint64_t nextMask;
        if (!Lay(shape, pos, mask, next, nextMask)) continue;
        const long long rest = Best(next, nextMask);
        if (rest >= kNoCovering) continue;
        best = std::min(best, rest + shape.cost);
    }
    if (allowUncovered_) {
        int next = pos;
        uint64_t nextMask = mask | 1;
        Advance(next, nextMask);
        const long long rest = Best(next, nextMask);
        if (rest < kNoCovering) best = std::min(best, rest + penalty_);
    }
    // A search cut short may have missed cheaper options, so its result is not remembered.
    if (aborted_) return kNoCovering;
    // The children may have filled the slot found above; look again before storing.
    slot = Find(pos, mask, found);
    slot->stamp = stamp_;
    slot->pos = pos;
    slot->mask = mask;
    slot->value = best;
    ++used_;
    return best;
}

bool ExactCover::Solve(int width, int height, const std::vector<uint8_t>& cells, const std::vector<CoverShape>& shapes,
                       bool allowUncovered, long long uncoveredPenalty, std::vector<CoverPiece>& pieces,
                       long long& total, int& uncovered) {
    pieces.clear();
    total = 0;
    uncovered = 0;
    used_ = 0;
    aborted_ = false;
    if (width <= 0 || height <= 0) return true;
    width_ = width;
    height_ = height;
    count_ = width * height;
    allowUncovered_ = allowUncovered;
    penalty_ = uncoveredPenalty;

    shapes_.clear();
    for (const CoverShape& shape : shapes) {
        Prepared prepared{0, 0, 0, 0, shape.cost};
        bool usable = !shape.cells.empty();
        for (auto [dx, dy] : shape.cells) {
            const int offset = dy * width + dx;
            // On width 20 a cell three rows down has offset 60 and fits the mask; four rows down
            // gives 80 and does not.
            if (offset < 0 || offset >= 64 || dy < 0 || (dy == 0 && dx < 0)) usable = false;
            if (!usable) break;
            prepared.mask |= uint64_t{1} << offset;
            prepared.minDx = std::min(prepared.minDx, dx);
            prepared.maxDx = std::max(prepared.maxDx, dx);
            prepared.maxDy = std::max(prepared.maxDy, dy);
        }
        // A shape the frontier cannot hold on this width: the caller turns the region or uses its heuristic.
        if (!usable) return false;
        shapes_.push_back(prepared);
    }

    // The padding bits make cells past the end count as blocked and let Outside read one word
    // further.
    outside_.assign(static_cast<size_t>(count_) / 64 + 3, ~uint64_t{0});
    for (int i = 0; i < count_; ++i)
        if (cells[static_cast<size_t>(i)]) outside_[static_cast<size_t>(i) >> 6] &= ~(uint64_t{1} << (i & 63));

    // Allocated once and kept for later calls; a limit of 1000 gives 2048 slots.
    if (slots_.empty()) slots_.resize(std::bit_ceil(limit_ * 2));
    // A new stamp empties the whole table without touching it. Stamp 0 is reserved for slots never
    // written.
    if (++stamp_ == 0) {
        // The stamps went round: forget every slot for real once.
        for (Slot& slot : slots_) slot.stamp = 0;
        stamp_ = 1;
    }

    int pos = 0;
    uint64_t mask = 0;
    Advance(pos, mask);
    total = Best(pos, mask);
    if (aborted_ || total >= kNoCovering) return false;

    // Follow the remembered values: at every state take the first option whose cost plus the best of its
    // rest gives the state's best.
    while (pos < count_) {
        const long long value = Best(pos, mask);
        bool taken = false;
        for (size_t s = 0; s < shapes_.size() && !taken; ++s) {
            const Prepared& shape = shapes_[s];
            int next;
            uint64_t nextMask;
            if (!Lay(shape, pos, mask, next, nextMask)) continue;
            const long long rest = Best(next, nextMask);
            // Costs are integers, so the equality is exact; among equal options the lowest shape
            // index wins.
            if (rest >= kNoCovering || rest + shape.cost != value) continue;
            pieces.push_back({pos % width_, pos / width_, static_cast<int>(s)});
            pos = next;
            mask = nextMask;
            taken = true;
        }
        if (!taken) {
            // Only the uncovered option is left.
            ++uncovered;
            mask |= 1;
            Advance(pos, mask);
        }
    }
    return true;
}

}  // namespace tessarium
