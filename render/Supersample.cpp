#include "render/Supersample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The light of each sRGB byte.
const std::array<float, 256>& Light()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t;
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// The byte whose light is nearest: found in the table, so that a block of one colour gives it back.
std::uint8_t ToByte(float light)
{
    const std::array<float, 256>& t = Light();
    const auto above = std::lower_bound(t.begin(), t.end(), light);
    if (above == t.begin())
        return 0;
    if (above == t.end())
        return 255;
    const auto below = above - 1;
    return static_cast<std::uint8_t>((light - *below <= *above - light ? below : above) - t.begin());
}

} // namespace

TRowReducer::TRowReducer(int width, int factor, std::function<void(const std::uint8_t* rgba)> row)
    : width_(width), factor_(factor), row_(std::move(row))
{
    if (factor_ > 1) {
        sums_.assign(std::size_t(width_) * 4, 0.0f);
        out_.resize(std::size_t(width_) * 4);
    }
}

void TRowReducer::AddRow(const std::uint8_t* rgba)
{
    if (factor_ == 1) {
        row_(rgba);
        return;
    }
    const std::array<float, 256>& light = Light();
    for (int x = 0; x < width_ * factor_; ++x) {
        float* sum = &sums_[std::size_t(x / factor_) * 4];
        const std::uint8_t* p = rgba + std::size_t(x) * 4;
        for (int c = 0; c < 3; ++c)
            sum[c] += light[p[c]];
        sum[3] += p[3]; // coverage, not light: a plain mean
    }
    if (++rows_ < factor_)
        return;
    const float block = static_cast<float>(factor_ * factor_);
    for (std::size_t i = 0; i < sums_.size(); ++i)
        out_[i] = i % 4 == 3 ? static_cast<std::uint8_t>(std::lround(sums_[i] / block)) : ToByte(sums_[i] / block);
    row_(out_.data());
    std::fill(sums_.begin(), sums_.end(), 0.0f);
    rows_ = 0;
}

std::vector<std::uint8_t> ReducePicture(const std::vector<std::uint8_t>& rgba, int width, int height, int factor)
{
    if (factor == 1)
        return rgba;
    std::vector<std::uint8_t> reduced;
    reduced.reserve(std::size_t(width) * height * 4);
    TRowReducer reducer(width, factor,
        [&](const std::uint8_t* row) { reduced.insert(reduced.end(), row, row + std::size_t(width) * 4); });
    const std::size_t stride = std::size_t(width) * factor * 4;
    for (std::size_t y = 0; y < std::size_t(height) * factor; ++y)
        reducer.AddRow(rgba.data() + y * stride);
    return reduced;
}
