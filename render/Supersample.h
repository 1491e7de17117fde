// Smooth pictures: a picture drawn `factor` times as wide and as high is reduced to its size, each
// pixel the mean of its factor × factor block taken in linear light (the sRGB bytes turned to light,
// averaged, and turned back), so an edge half covered shows the half-bright shade the eye expects.
// At factor 1 every row passes through untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TRowReducer {
public:
    // `width` is the reduced picture's; `row` takes its rows from the top, 4 bytes (RGBA) a pixel.
    TRowReducer(int width, int factor, std::function<void(const std::uint8_t* rgba)> row);

    // The next row of the large picture, from the top: width × factor pixels, RGBA.
    void AddRow(const std::uint8_t* rgba);

private:
    int width_, factor_, rows_ = 0;
    std::function<void(const std::uint8_t*)> row_;
    std::vector<float> sums_;        // the light of the block row being gathered, 4 a pixel
    std::vector<std::uint8_t> out_; // the reduced row
};

// The whole picture at once: `rgba` is (width × factor) × (height × factor) pixels from the top.
std::vector<std::uint8_t> ReducePicture(const std::vector<std::uint8_t>& rgba, int width, int height, int factor);
