#include "surface/CornerCoordinates.h"

namespace {

template <typename Coordinate>
TAxis Tabulate(std::int32_t size, Coordinate coordinate)
{
    TAxis axis;
    axis.Low.resize(size);
    axis.High.resize(size);
    axis.SharesFaceWithPrevious.resize(size);
    for (std::int32_t n = 0; n < size; ++n) {
        axis.Low[n] = coordinate(n, 0.0);
        axis.High[n] = coordinate(n, 1.0);
    }
    return axis;
}

} // namespace

TAxis MakeAxis(double origin, std::int32_t size, double step)
{
    TAxis axis = Tabulate(size, [&](std::int32_t n, double offset) { return CornerCoordinate(origin, n, step, offset); });
    for (std::int32_t n = 1; n < size; ++n)
        axis.SharesFaceWithPrevious[n] = SameBits(axis.High[n - 1], axis.Low[n]);
    return axis;
}

TAxis MakeHeightAxis(double origin, std::int32_t size, double step)
{
    TAxis axis = Tabulate(size, [&](std::int32_t n, double offset) { return CornerHeight(origin, n, step, offset); });
    for (std::int32_t n = 1; n < size; ++n)
        axis.SharesFaceWithPrevious[n] = SameBits(axis.Low[n - 1], axis.High[n]);
    return axis;
}
