#include "render/Offscreen.h"

#include "runtime/Errors.h"

#include <GL/osmesa.h>

#include <cstring>

TOffscreenContext::TOffscreenContext(int width, int height)
    : width_(width), height_(height), context_(nullptr), buffer_(static_cast<std::size_t>(width) * height * 4)
{
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context == nullptr)
        throw Exception("OSMesaCreateContextExt failed");
    if (!OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        OSMesaDestroyContext(context);
        throw Exception("OSMesaMakeCurrent failed");
    }
    context_ = context;
}

TOffscreenContext::~TOffscreenContext()
{
    OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

TRgb TOffscreenContext::Pixel(int x, int y) const
{
    glFinish();
    const std::uint8_t* p = buffer_.data() + 4 * (static_cast<std::size_t>(height_ - 1 - y) * width_ + x);
    return { p[0], p[1], p[2] };
}

std::vector<std::uint8_t> TOffscreenContext::Rgba() const
{
    glFinish();
    std::vector<std::uint8_t> rows(buffer_.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(rows.data() + y * stride, buffer_.data() + (height_ - 1 - y) * stride, stride);
    return rows;
}
