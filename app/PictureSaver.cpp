/*
 * Judges whether a picture can be made, then draws it and writes it to a file. PictureFormatOf and
 * RefusePicture are checks for the caller to run first; Save repeats neither. Save draws the scene
 * tile by tile on its own context, and the finished rows pass through a TRowReducer to a row
 * function that feeds either the PNG encoder or an RGB image. The file is touched only once the
 * drawing has ended, so a throw from `report` leaves it unwritten.
 */
#include "app/PictureSaver.h"

#include "render/PngWriter.h"
#include "render/Supersample.h"
#include "runtime/Errors.h"
#include "runtime/Memory.h"

#include <QIODevice>
#include <QImage>
#include <QImageWriter>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>

namespace {

// libjpeg's largest side.
constexpr int JpegLargestSide = 65500;
// Pictures of flat colours and thin lines: at Qt's default of 75 the lines blur.
constexpr int JpegQuality = 90;

const char* const NoContext = "No se pudo crear el contexto OpenGL de la imagen";

std::string SizeText(int width, int height) { return std::to_string(width) + " × " + std::to_string(height); }

// Rounds up: 1048577 bytes count as 2 MB. The refusal rounds the free memory down, so its message
// cannot show a need that seems to fit.
std::uint64_t Megabytes(std::uint64_t bytes) { return (bytes + (1u << 20) - 1) >> 20; }

// Ignores the case of `text` only, so `end` must be given in lower case. The cast is needed
// because std::tolower is undefined for negative char values.
bool EndsWith(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A write-only device over a stream: Qt's image writers write a file that TOutputFile holds.
class TStreamDevice : public QIODevice {
public:
    // Keeps only a reference, so the stream must outlive the device.
    explicit TStreamDevice(std::ostream& stream) : stream_(stream) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        stream_.write(data, static_cast<std::streamsize>(size));
        // A failed stream is passed on as -1, QIODevice's sign of an error.
        return stream_ ? size : -1;
    }

private:
    std::ostream& stream_;
};

// The memory an encoder holds besides the drawing: the compressed PNG at its largest, or the JPEG's
// RGB copy of the picture.
std::uint64_t EncoderBytes(int width, int height, TPictureFormat format)
{
    // Widened before multiplying: 50000 × 50000 is 2.5 thousand million, past the range of int.
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (format == TPictureFormat::Jpeg)
        return pixels * 3;
    // A PNG row is one filter byte and three bytes per pixel, so 100 × 10 pixels are 3010 bytes
    // before compression; compressBound gives the most zlib may make of them.
    return compressBound(static_cast<uLong>((std::uint64_t(width) * 3 + 1) * height));
}

// How the largest tile of the driver's framebuffers may be: none of its sides beyond the viewport,
// the texture the colour goes in, or the renderbuffer the depth goes in. The context is current.
TTileLimits DriverLimits(TTileLimits limits)
{
    // A limit that the driver does not report stays 0 and is skipped below. The others can only
    // lower Side: 4096 with a largest texture of 2048 becomes 2048.
    GLint viewport[2] = { 0, 0 }, texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    for (const GLint side : { viewport[0], viewport[1], texture, renderbuffer })
        if (side > 0)
            limits.Side = std::min(limits.Side, static_cast<int>(side));
    return limits;
}

} // namespace

std::optional<TPictureFormat> PictureFormatOf(const std::string& path)
{
    if (EndsWith(path, ".png"))
        return TPictureFormat::Png;
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
        return TPictureFormat::Jpeg;
    return std::nullopt;
}

std::string NoPictureFormatMessage(const std::string& path)
{
    return "«" + path + "» no acaba en .png, .jpg ni .jpeg; los formatos de imagen que se guardan son PNG (.png) y "
        "JPEG (.jpg, .jpeg)";
}

std::optional<TPictureRefusal> RefusePicture(int width, int height, TPictureFormat format)
{
    const std::string picture = "La imagen de " + SizeText(width, height) + " píxeles";
    // The checks on the sides come first, so the tile plan and the byte counts below see only
    // positive sizes.
    if (width < 1 || height < 1)
        return TPictureRefusal { "sin píxeles", picture + " no tiene ningún píxel" };
    if (format == TPictureFormat::Jpeg && std::max(width, height) > JpegLargestSide)
        return TPictureRefusal { "demasiado grande para JPEG",
            picture + " no cabe en un JPEG, que admite como mucho " + std::to_string(JpegLargestSide)
                + " píxeles por lado; en PNG sí" };
    const TTilePlan plan(width, height, PictureTileLimits);
    const std::uint64_t needed = plan.FramebufferBytes() + plan.BufferBytes() + EncoderBytes(width, height, format);
    const std::uint64_t available = AvailableMemory();
    if (needed > available)
        return TPictureRefusal { "no cabe en la memoria",
            picture + " necesita " + std::to_string(Megabytes(needed)) + " MB de memoria y ahora solo hay "
                + std::to_string(available >> 20) + " MB libres" };
    return std::nullopt;
}

TPictureSaver::TPictureSaver() : surface_(std::make_unique<QOffscreenSurface>())
{
    // The same format as the context in Save, since a context can be made current only on a
    // compatible surface.
    surface_->setFormat(QSurfaceFormat::defaultFormat());
    surface_->create();
}

// Defined here because the header only declares QOffscreenSurface, and unique_ptr needs the whole
// type to delete it.
TPictureSaver::~TPictureSaver() = default;

void TPictureSaver::Save(TOutputFile& file, TPictureFormat format, const TSceneProjection& projection,
    const TSceneFrame& frame, const TSceneMesh& mesh, TSceneColour colour,
    const std::function<void(double fraction)>& report, const TTileLimits& limits, int antialias) const
{
    const int width = projection.Width, height = projection.Height;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create() || !context.makeCurrent(surface_.get()))
        throw Exception(NoContext);
    TSceneProjection drawn = projection;
    // Only the drawing grows: 800 × 600 with `antialias` 3 is drawn at 2400 × 1800, while the
    // encoders below still take rows 800 pixels wide.
    drawn.Width *= antialias;
    drawn.Height *= antialias;
    const TTilePlan plan(drawn.Width, drawn.Height, DriverLimits(limits));

    // The encoder takes the rows as the tiles come.
    std::optional<TPngRowEncoder> png;
    QImage rgb;
    std::function<void(const std::uint8_t*)> row;
    if (format == TPictureFormat::Png) {
        png.emplace(width, height);
        row = [&](const std::uint8_t* rgba) { png->AddRow(rgba); };
    } else {
        rgb = QImage(width, height, QImage::Format_RGB888);
        if (rgb.isNull())
            throw EOutOfMemory();
        // `y` lives in the lambda and counts its calls, so rows must come from the top down, each
        // once. The alpha byte is dropped. scanLine finds each row because QImage pads rows to
        // four bytes: 5 pixels take 15 bytes but the next row starts at 16.
        row = [&, y = 0](const std::uint8_t* rgba) mutable {
            std::uint8_t* out = rgb.scanLine(y++);
            for (int x = 0; x < width; ++x)
                std::memcpy(out + 3 * x, rgba + 4 * x, 3);
        };
    }
    {
        // Depth and stencil together, as the panel's own framebuffer has them.
        QOpenGLFramebufferObject target(plan.TileWidth(), plan.TileHeight(), QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!target.isValid() || !target.bind())
            throw Exception(NoContext);
        TRowReducer reducer(width, antialias, row);
        DrawPictureRows(drawn, frame, mesh, colour, plan, [&](const std::uint8_t* rgba) { reducer.AddRow(rgba); },
            report);
        target.release();
    }
    // Comes after the block above has closed, because the framebuffer must be freed while its
    // context is current.
    context.doneCurrent();

    if (png) {
        WritePngBytes(file, png->Finish());
        return;
    }
    TStreamDevice device(file.Stream());
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(JpegQuality);
    // A failure raises before Commit, so a half-written JPEG is never committed.
    if (!writer.write(rgb))
        throw Exception("No se pudo escribir la imagen JPEG: " + writer.errorString().toStdString());
    file.Commit();
}
