#include "surface/LayerSampler.h"

#include "formula/Program.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace {

// The points of one axis in the order of its cells, and each cell's two of them. A cell meets its
// predecessor with its low coordinate along y and with its high one along z (from the top down).
TLatticeAxis LatticeAxis(TAxis cells, bool meetsPredecessorWithHigh)
{
    TLatticeAxis axis { std::move(cells), {}, {}, {} };
    const std::vector<double>& first = meetsPredecessorWithHigh ? axis.Cells.High : axis.Cells.Low;
    const std::vector<double>& second = meetsPredecessorWithHigh ? axis.Cells.Low : axis.Cells.High;
    std::vector<std::int32_t>& firstIndex = meetsPredecessorWithHigh ? axis.HighIndex : axis.LowIndex;
    std::vector<std::int32_t>& secondIndex = meetsPredecessorWithHigh ? axis.LowIndex : axis.HighIndex;
    const std::vector<char>& shares = axis.Cells.SharesFaceWithPrevious;
    std::vector<double>& points = axis.Points;
    const std::size_t size = first.size();
    points.reserve(size + 1);
    firstIndex.resize(size);
    secondIndex.resize(size);
    for (std::size_t n = 0; n < size; ++n) {
        if (n == 0 || !shares[n])
            points.push_back(first[n]);
        firstIndex[n] = static_cast<std::int32_t>(points.size() - 1);
        points.push_back(second[n]);
        secondIndex[n] = static_cast<std::int32_t>(points.size() - 1);
    }
    return axis;
}

// How many points of a row go between two looks at the stop flag.
constexpr std::int32_t StopCheckInterval = 4096;

// The fewest layers sampled whole after a layer whose bounds cost more than they spared.
constexpr std::int32_t UnboundedLayers = 8;

using Clock = std::chrono::steady_clock;

} // namespace

TLayerLattice::TLayerLattice(
    double originY, std::int32_t sizeY, double stepY, double originZ, std::int32_t sizeZ, double stepZ)
    : Y(LatticeAxis(MakeAxis(originY, sizeY, stepY), false)), Z(LatticeAxis(MakeHeightAxis(originZ, sizeZ, stepZ), true))
{
}

std::uint64_t TLayerLattice::LeastBytes(std::int32_t sizeY, std::int32_t sizeZ)
{
    // Per cell index: its two coordinates and flag, a point and two indices; then two planes.
    constexpr unsigned perIndex = 2 * sizeof(double) + 1 + sizeof(double) + 2 * sizeof(std::int32_t);
    const unsigned __int128 planeSize = static_cast<unsigned __int128>(sizeY + 1ull) * (sizeZ + 1ull);
    const unsigned __int128 bytes
        = (static_cast<unsigned __int128>(sizeY) + sizeZ) * perIndex + 2 * planeSize * sizeof(double);
    return bytes > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                             : static_cast<std::uint64_t>(bytes);
}

TLayerFaces LayerFaces(double originX, std::int32_t i, double stepX)
{
    TLayerFaces faces { CornerCoordinate(originX, i, stepX, 0.0), CornerCoordinate(originX, i, stepX, 1.0), false };
    if (i > 0)
        faces.SharesFaceWithPrevious = SameBits(CornerCoordinate(originX, i - 1, stepX, 1.0), faces.Low);
    return faces;
}

TLayerSampler::TLayerSampler(const TLayerLattice& lattice, TProgramState& state, double isoValue)
    : lattice_(lattice), state_(state), isoValue_(isoValue), ySpans_(TileSpans(lattice.Y)), zSpans_(TileSpans(lattice.Z))
{
    yTiles_ = static_cast<std::int32_t>(ySpans_.size());
    zTiles_ = static_cast<std::int32_t>(zSpans_.size());
    const std::size_t flags = lattice.Y.Points.size() * static_cast<std::size_t>(zTiles_);
    for (TPlane* plane : { &low_, &high_ }) {
        plane->values.resize(lattice.PlaneSize());
        plane->done.assign(flags, 0);
    }
    open_.assign(static_cast<std::size_t>(yTiles_) * static_cast<std::size_t>(zTiles_), 1);
    needed_.assign(flags, 0);
    state_.Tabulate(1, lattice.Y.Points);
    state_.Tabulate(2, lattice.Z.Points);
}

std::vector<TLayerSampler::TTileSpan> TLayerSampler::TileSpans(const TLatticeAxis& axis)
{
    // The points are listed in the order of the cells, so a run of cells has a run of points.
    const auto cells = static_cast<std::int32_t>(axis.LowIndex.size());
    std::vector<TTileSpan> spans;
    for (std::int32_t c0 = 0; c0 < cells; c0 += TileCells) {
        const std::int32_t c1 = std::min(cells, c0 + TileCells) - 1;
        TTileSpan span { std::min(axis.LowIndex[c0], axis.HighIndex[c0]), std::max(axis.LowIndex[c1], axis.HighIndex[c1]),
            0, 0 };
        const auto first = axis.Points.begin() + span.first, end = axis.Points.begin() + span.last + 1;
        span.least = *std::min_element(first, end);
        span.greatest = *std::max_element(first, end);
        spans.push_back(span);
    }
    return spans;
}

bool TLayerSampler::Sample(double originX, std::int32_t i, double stepX, const std::atomic<bool>& stop)
{
    const TLayerFaces faces = LayerFaces(originX, i, stepX);
    // Going up, the upper face of layer i - 1 may be this layer's lower one; going down, the lower
    // face of layer i + 1 may be this layer's upper one.
    const bool fromBelow = sampled_ >= 0 && sampled_ == i - 1 && faces.SharesFaceWithPrevious;
    const bool fromAbove
        = sampled_ >= 0 && sampled_ == i + 1 && LayerFaces(originX, i + 1, stepX).SharesFaceWithPrevious;
    sampled_ = -1;
    takenOver_ = fromBelow ? TTakenOver::LowFromBelow : fromAbove ? TTakenOver::HighFromAbove : TTakenOver::None;
    if (fromBelow || fromAbove)
        std::swap(low_, high_);
    // A face not taken over holds nothing of this layer.
    if (!fromBelow)
        std::fill(low_.done.begin(), low_.done.end(), 0);
    if (!fromAbove)
        std::fill(high_.done.begin(), high_.done.end(), 0);
    const double x[2] = { faces.Low, faces.High };
    state_.Tabulate(0, x);
    const Clock::time_point start = Clock::now();
    const bool bounded = Classify(faces.Low, faces.High);
    const Clock::time_point classified = Clock::now();
    evaluated_ = 0;
    if (!SamplePlane(0, low_, stop) || !SamplePlane(1, high_, stop))
        return false;
    sampled_ = i;
    // The bounds pay when they cost less than the corners they spared would have, those of the
    // faces not taken over that were left unevaluated at this layer's time per corner, and the scan
    // of the closed tiles' cells, about as much again. Otherwise
    // the next layers are sampled whole, and bounded again after them: after more of them the more
    // the bounds cost against a whole layer's corners, and twice as many after every layer in a
    // row where they did not pay, so that they never cost more than a small part of the sampling.
    if (bounded && evaluated_ > 0) {
        const std::size_t faces = static_cast<std::size_t>(!fromBelow) + static_cast<std::size_t>(!fromAbove);
        const auto whole = static_cast<double>(faces * lattice_.PlaneSize());
        const auto evaluated = static_cast<double>(evaluated_);
        const double perCorner = std::chrono::duration<double>(Clock::now() - classified).count() / evaluated;
        const double boundSeconds = std::chrono::duration<double>(classified - start).count();
        if (boundSeconds > 2 * std::max(0.0, whole - evaluated) * perCorner) {
            const double againstWhole = whole > 0 ? boundSeconds / (whole * perCorner) : 0.0;
            const double layers = std::max<double>(UnboundedLayers, 16 * againstWhole) * static_cast<double>(1u << unpaidLayers_);
            unboundedLayers_ = static_cast<std::int32_t>(std::min(layers, 1e6));
            unpaidLayers_ = std::min(unpaidLayers_ + 1, 10);
        } else {
            unpaidLayers_ = 0;
        }
    }
    return true;
}

bool TLayerSampler::Classify(double xLow, double xHigh)
{
    std::fill(open_.begin(), open_.end(), 1);
    const bool bounded = unboundedLayers_ == 0 && yTiles_ > 0 && zTiles_ > 0;
    if (unboundedLayers_ > 0) {
        --unboundedLayers_;
    } else if (bounded) {
        const double x[2] = { std::min(xLow, xHigh), std::max(xLow, xHigh) };
        ClassifyTiles(x, 0, yTiles_, 0, zTiles_);
    }
    // The parts of the planes that the open tiles need.
    std::fill(needed_.begin(), needed_.end(), 0);
    const auto zTiles = static_cast<std::size_t>(zTiles_);
    for (std::int32_t jt = 0; jt < yTiles_; ++jt)
        for (std::int32_t kt = 0; kt < zTiles_; ++kt)
            if (Open(jt, kt))
                for (std::int32_t y = ySpans_[jt].first; y <= ySpans_[jt].last; ++y)
                    needed_[static_cast<std::size_t>(y) * zTiles + static_cast<std::size_t>(kt)] = 1;
    return bounded;
}

void TLayerSampler::ClassifyTiles(
    const double (&x)[2], std::int32_t jt0, std::int32_t jt1, std::int32_t kt0, std::int32_t kt1)
{
    if (jt0 >= jt1 || kt0 >= kt1)
        return;
    TInterval b[3] = { { x[0], x[1], false }, { ySpans_[jt0].least, ySpans_[jt0].greatest, false },
        { zSpans_[kt0].least, zSpans_[kt0].greatest, false } };
    for (std::int32_t jt = jt0; jt < jt1; ++jt) {
        b[1].Lo = std::min<long double>(b[1].Lo, ySpans_[jt].least);
        b[1].Hi = std::max<long double>(b[1].Hi, ySpans_[jt].greatest);
    }
    for (std::int32_t kt = kt0; kt < kt1; ++kt) {
        b[2].Lo = std::min<long double>(b[2].Lo, zSpans_[kt].least);
        b[2].Hi = std::max<long double>(b[2].Hi, zSpans_[kt].greatest);
    }
    const TInterval bound = state_.Bound(b);
    // Every corner's value v lies in the bound. The extraction takes a corner as below the surface
    // when !(v >= isoValue), rounded to double, which a NaN is too; rounding keeps the order.
    const bool above = !bound.NaN && bound.Lo >= isoValue_;
    const bool below = static_cast<double>(bound.Hi) < isoValue_;
    if (above || below) {
        for (std::int32_t jt = jt0; jt < jt1; ++jt)
            std::fill_n(open_.begin() + jt * zTiles_ + kt0, kt1 - kt0, 0);
        return;
    }
    if (jt1 - jt0 == 1 && kt1 - kt0 == 1)
        return;
    const std::int32_t jm = jt1 - jt0 > 1 ? (jt0 + jt1) / 2 : jt1, km = kt1 - kt0 > 1 ? (kt0 + kt1) / 2 : kt1;
    ClassifyTiles(x, jt0, jm, kt0, km);
    ClassifyTiles(x, jt0, jm, km, kt1);
    ClassifyTiles(x, jm, jt1, kt0, km);
    ClassifyTiles(x, jm, jt1, km, kt1);
}

bool TLayerSampler::SamplePlane(std::int32_t face, TPlane& plane, const std::atomic<bool>& stop)
{
    const auto yPoints = static_cast<std::int32_t>(lattice_.Y.Points.size());
    const auto zPoints = static_cast<std::size_t>(lattice_.Z.Points.size());
    const auto zTiles = static_cast<std::size_t>(zTiles_);
    for (std::int32_t y = 0; y < yPoints; ++y) {
        const std::size_t flags = static_cast<std::size_t>(y) * zTiles;
        double* const row = plane.values.data() + static_cast<std::size_t>(y) * zPoints;
        // Runs of tile columns needed and not yet done, each evaluated in one go, a stretch of at
        // most StopCheckInterval points at a time.
        for (std::size_t kt = 0; kt < zTiles;) {
            if (!needed_[flags + kt] || plane.done[flags + kt]) {
                ++kt;
                continue;
            }
            std::size_t end = kt;
            while (end < zTiles && needed_[flags + end] && !plane.done[flags + end])
                plane.done[flags + end++] = 1;
            const std::int32_t last = zSpans_[end - 1].last + 1;
            for (std::int32_t z = zSpans_[kt].first; z < last; z += StopCheckInterval) {
                const std::int32_t stretchEnd = last - z > StopCheckInterval ? z + StopCheckInterval : last;
                state_.EvaluateRow(face, y, z, stretchEnd, row + z);
                evaluated_ += static_cast<std::size_t>(stretchEnd - z);
                if (stop.load(std::memory_order_relaxed))
                    return false;
            }
            kt = end;
        }
    }
    return true;
}
