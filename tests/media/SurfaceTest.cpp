/*
 * Exercises Surface and SurfaceAnim against a live GL context. It loads .qvtex containers, packed
 * files and BMP data, then reads textures and the screen back to check sizes, pixels, filters and
 * texture byte counts. Parameterised tables cover round trips, alpha premultiplication, malformed
 * input with its exact log lines, and containers whose first level is smaller or larger than the
 * image it declares. Other tests follow a surface through frame grids, rotated and culled draws, a
 * solid fill, a RenderBatcher, and the loss and rebuild of textures by onUnloadSurfaces and
 * onReloadSurfaces. The readback helpers query whatever texture is bound, so they depend on a Bind
 * first.
 */
#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "tools/common/QVPackWriter.h"
#include "tools/common/QVTexWriter.h"
#include "vantor/core/BaseApp.h"
#include "tests/media/MediaTestSupport.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"

namespace
{

// Gives every pixel channels that change with x and y, so a swapped, shifted or flipped texel
// shows in a byte comparison; (3, 2) gives 100, 120, 170, 175. For x below 8 and y below 5 the
// values fit a byte; beyond that the casts reduce them modulo 256.
uint32_t Distinct(int x, int y)
{
    return Rgba(uint8_t(10 + x * 30), uint8_t(20 + y * 50), uint8_t(200 - x * 10), uint8_t(255 - y * 40));
}

// Same pattern with the low byte forced to 0xFF; the round trips use it for three-channel images.
uint32_t Opaque(int x, int y) { return Distinct(x, y) | 0xFF; }

// Level 0 of the bound texture as stored by GL (rows bottom first).
std::vector<uint8_t> ReadTexture(Surface& s, int channels)
{
    // The bind makes s the texture glGetTexImage reads, and the buffer is sized from the texture
    // rather than the image, so any power-of-two padding is read back too.
    s.Bind();
    std::vector<uint8_t> out(size_t(s.GetTextureWidth()) * s.GetTextureHeight() * channels);
    // Pack alignment 1 makes GL write rows tight, matching the buffer size: a 2-wide RGB texture
    // has 6-byte rows that would otherwise be padded to 8 and overrun out.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::vector<uint8_t> FirstTexel(Surface& s)
{
    // Reads back as RGBA and keeps the first four bytes, the first texel of the bottom stored row.
    const std::vector<uint8_t> texels = ReadTexture(s, 4);
    return std::vector<uint8_t>(texels.begin(), texels.begin() + 4);
}

GLint BoundTexParameter(GLenum name)
{
    GLint value = 0;
    // Reads a parameter of whichever texture is bound to GL_TEXTURE_2D at that moment, so callers
    // bind the surface first or rely on the last call having left it bound.
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The app-wide total that uploads add to; tests compare it with a surface's own count to see both
// rise and fall together.
int32_t AppTextureBytes() { return GetTestApp()->GetTextureBytes(); }

class SurfaceTest : public GLTest
{
protected:
    bool Load(Surface& s, const std::vector<uint8_t>& bytes)
    {
        // Hands over the caller's buffer as it stands, with its size narrowed to int32_t.
        return s.LoadFromMemory(bytes.data(), int32_t(bytes.size()));
    }
};

// One row of the round-trip table: the image's size and channel count, whether the container
// stores a mipmap chain, and the texture size and level count the loaded surface must report.
struct RoundTrip
{
    const char* name;
    int width, height, channels;
    bool mipmaps;
    int texWidth, texHeight, levels;
};

class SurfaceRoundTrip : public SurfaceTest, public ::testing::WithParamInterface<RoundTrip>
{};

TEST_P(SurfaceRoundTrip, ToolWrittenContainerLoadsWithItsSizesFlagsAndPixels)
{
    const RoundTrip& p = GetParam();
    // Four-channel images use Distinct so alpha varies per pixel; three-channel ones use Opaque.
    const RasterImage image = MakeImage(p.width, p.height, p.channels, p.channels == 4 ? Distinct : Opaque);
    Surface s;
    // Nearest clamp leaves alpha as stored, unlike TextureLinearClamp, which premultiplies as the
    // next test shows, so the readback can be compared byte for byte with the image.
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(image, p.mipmaps)));
    EXPECT_EQ(s.GetTextureWidth(), p.texWidth);
    EXPECT_EQ(s.GetTextureHeight(), p.texHeight);
    EXPECT_EQ(s.GetWidth(), p.width);
    EXPECT_EQ(s.GetHeight(), p.height);
    EXPECT_EQ(s.HasAlpha(), p.channels == 4);
    EXPECT_EQ(s.GetMipLevelCount(), p.levels);
    EXPECT_EQ(s.GetBlendMode(), Surface::BlendNormal);

    int32_t bytes = 0;
    // Sums every level at texture size, halving and clamping each side at 1: for TwoLevelChain, 2
    // * 1 * 4 + 1 * 1 * 4 = 12 bytes.
    for (int i = 0; i < p.levels; i++)
        bytes += std::max(1, p.texWidth >> i) * std::max(1, p.texHeight >> i) * p.channels;
    EXPECT_EQ(s.GetTextureBytes(), bytes);
    EXPECT_EQ(AppTextureBytes(), bytes);

    // The image sits in the texture's top-left corner: image row y is texture row texHeight - 1 - y.
    const std::vector<uint8_t> texels = ReadTexture(s, p.channels);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
        {
            // For NonPowerOfTwo, image row 0 of the 3 x 5 image lands in row 7 of the 4 x 8
            // texture; column 3 of each row is padding the loop never checks.
            const uint8_t* t = texels.data() + (size_t(p.texHeight - 1 - y) * p.texWidth + x) * p.channels;
            const uint8_t* e = image.At(x, y);
            ASSERT_EQ(memcmp(t, e, size_t(p.channels)), 0) << x << "," << y;
        }

    // Releasing must also take the texture's bytes back out of the app total.
    s.ReleaseTexture();
    EXPECT_EQ(AppTextureBytes(), 0);
}

// Each test takes its name from the row's name field; NonPowerOfTwo shows a 3 x 5 image rounded up
// to a 4 x 8 texture, and TwoLevelChain keeps both levels of a 2 x 1 chain.
INSTANTIATE_TEST_SUITE_P(Table, SurfaceRoundTrip,
                         ::testing::Values(RoundTrip{"NonSquareRGBA", 4, 2, 4, false, 4, 2, 1},
                                           RoundTrip{"RGB", 8, 4, 3, false, 8, 4, 1},
                                           // 6-byte rows: tight, not padded to 4 bytes
                                           RoundTrip{"RGBNarrowRows", 2, 2, 3, false, 2, 2, 1},
                                           RoundTrip{"NonPowerOfTwo", 3, 5, 4, false, 4, 8, 1},
                                           RoundTrip{"TwoLevelChain", 2, 1, 4, true, 2, 1, 2}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, AlphaContainerInModeOneIsPremultipliedAndBlendedAsSuch)
{
    Surface s;
    s.SetTextureMode(Surface::TextureLinearClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(2, 2, 4, [](int, int) -> uint32_t { return Rgba(200, 100, 50, 128); }))));
    // An alpha image in TextureLinearClamp switches to premultiplied blending, and the colour
    // channels are scaled by alpha: 200, 100, 50 at alpha 128 become 100, 50, 25, each times about
    // 128 / 255.
    EXPECT_EQ(s.GetBlendMode(), Surface::BlendPremultiplied);
    const std::vector<uint8_t> texels = ReadTexture(s, 4);
    EXPECT_EQ(texels[0], 100);
    EXPECT_EQ(texels[1], 50);
    EXPECT_EQ(texels[2], 25);
    EXPECT_EQ(texels[3], 128);
}

// The same pixel premultiplied once, whichever way the bytes came in and however often they were loaded.
TEST_F(SurfaceTest, PremultipliedOnceFromAFileAfterAReloadAndFromTheCallersBytes)
{
    const std::vector<uint8_t> bytes =
        MakeQVTex(MakeImage(2, 2, 4, [](int, int) -> uint32_t { return Rgba(200, 100, 50, 128); }));
    const std::vector<uint8_t> premultiplied = {100, 50, 25, 128};
    std::filesystem::create_directory(m_dir.Path("game"));
    m_dir.Write("game/glass.qvtex", bytes);

    SurfaceAnim s;
    s.SetTextureMode(Surface::TextureLinearClamp);
    ASSERT_TRUE(s.LoadFromFile("game/glass.qvtex"));
    EXPECT_EQ(FirstTexel(s), premultiplied);

    // Lost with the context; the next bind reads the file again.
    GetTestApp()->onUnloadSurfaces();
    ASSERT_FALSE(s.HasTexture());
    // Had the reread file been premultiplied a second time, the first channel would fall from 100
    // to about 50.
    EXPECT_EQ(FirstTexel(s), premultiplied);

    // Bytes handed in by a caller stay as they were.
    const std::vector<uint8_t> callers = bytes;
    // Loading from memory premultiplies a copy: the caller's vector still equals the file bytes
    // afterwards, and the texel again shows a single premultiplication.
    ASSERT_TRUE(Load(s, callers));
    EXPECT_EQ(callers, bytes);
    EXPECT_EQ(FirstTexel(s), premultiplied);
}

// One row of the premultiply table: the pixel format passed to PremultiplyAlpha, the pixel's bytes
// before and the bytes expected after.
struct PremultCase
{
    const char* name;
    int32_t format;
    std::vector<uint8_t> in, out;
};

class SurfacePremultiply : public ::testing::TestWithParam<PremultCase>
{};

TEST_P(SurfacePremultiply, Pixels)
{
    std::vector<uint8_t> pixels = GetParam().in;
    // A 1 x 1 image, so in holds exactly one pixel, changed in place. In the Packed row, the input
    // holds R 15, G 8, B 10, A 8 and the expected output holds R 7, G 4, B 5, A 8. Each colour
    // becomes colour times alpha shifted right by 4, so 15 * 8 >> 4 = 7. Alpha 0 clears the
    // colours and alpha 255 leaves them alone.
    Surface::PremultiplyAlpha(pixels.data(), 1, 1, GetParam().format);
    EXPECT_EQ(pixels, GetParam().out);
}

// 4-4-4-4 pixels are little-endian 16-bit words: byte 0 = B << 4 | A, byte 1 = R << 4 | G.
INSTANTIATE_TEST_SUITE_P(Table, SurfacePremultiply,
                         ::testing::Values(PremultCase{"Half", 5121, {200, 100, 50, 128}, {100, 50, 25, 128}},
                                           PremultCase{"Opaque", 5121, {200, 100, 50, 255}, {200, 100, 50, 255}},
                                           PremultCase{"Clear", 5121, {200, 100, 50, 0}, {0, 0, 0, 0}},
                                           PremultCase{"Packed", 32819, {0xA8, 0xF8}, {0x58, 0x74}}),
                         [](const ::testing::TestParamInfo<PremultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SurfacePremultiplyErrors, NullAndUnknownFormatAreReported)
{
    LogCapture log;
    // Both misuses are reported through the log, and the test goes on; the pixel passed with the
    // unhandled format is not checked afterwards.
    Surface::PremultiplyAlpha(nullptr, 1, 1, 5121);
    EXPECT_TRUE(log.Contains("Can't premult, it's null"));
    uint8_t pixel[4] = {1, 2, 3, 4};
    Surface::PremultiplyAlpha(pixel, 1, 1, 6407);
    EXPECT_TRUE(log.Contains("Don't know how to premultiply this alpha"));
}

TEST_F(SurfaceTest, GeneratedMipMapsFromOneLevelUseMipmapMinification)
{
    Surface s;
    // Mipmap generation is asked for before loading, so the single stored level is turned into a
    // chain at upload; the test expects a level count of 8 and a mipmapping minification filter.
    s.SetGenerateMipMaps(true);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(8, 8, 4, Distinct))));
    EXPECT_EQ(s.GetMipLevelCount(), 8);
    s.Bind();
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    // No texture mode was set on this surface, and wrapping comes out as GL_REPEAT.
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    // A filtering choice keeps the mipmap filter.
    s.SetLinearFiltering(false);
    // Turning linear filtering off swaps the minification filter to its nearest mipmap form rather
    // than dropping mipmapping; the queries read the texture s left bound.
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(SurfaceTest, NearestModeStaysNearestUnlessLinearIsAskedFor)
{
    Surface s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(4, 4, 4, Distinct))));
    s.Bind();
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // Asking for linear filtering overrides the nearest filter the mode chose.
    s.SetLinearFiltering(true);
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// A BMP file: 14-byte file header, 40-byte information header, rows bottom first padded to 4 bytes.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, uint8_t fill = 0x40)
{
    // Bytes per pixel, with a floor of 1 so that depths under 8 bits still give a nonzero row.
    const int32_t bpp = bits / 8 > 0 ? bits / 8 : 1;
    // Rows are rounded up to a multiple of 4: width 2 at 24 bits is 6 bytes, stored as 8; width
    // 100 at 24 bits is 300, already aligned.
    const int32_t row = (width * bpp + 3) & ~3;
    // A negative height marks a top-down bitmap, so its absolute value sizes the pixel area; the
    // whole buffer starts as fill, and the header then overwrites its first 54 bytes.
    std::vector<uint8_t> b(54 + size_t(row) * (height > 0 ? height : -height), fill);
    // Writes v little-endian at byte offset at.
    auto put32 = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // File size, a zero reserved word, and offset 54, where the pixels begin.
    put32(2, int32_t(b.size()));
    put32(6, 0);
    put32(10, 54);
    // Information header: its size 40, then width and signed height.
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // One plane, then the bit depth as a 16-bit little-endian value.
    b[26] = 1;
    b[27] = 0;
    b[28] = uint8_t(bits);
    b[29] = uint8_t(bits >> 8);
    // The remaining information fields, compression among them, are zero.
    for (size_t i = 30; i < 54; i++)
        b[i] = 0;
    return b;
}

TEST_F(SurfaceTest, BmpLoadsPowerOfTwoAndSwapsToRGBA)
{
    Surface s;
    // 256 x 64 is already a power of two on both sides, so nothing is padded: 3 * 256 * 64 = 49152
    // bytes, and 24 bits carry no alpha.
    ASSERT_TRUE(Load(s, MakeBmp(256, 64, 24)));
    EXPECT_EQ(s.GetWidth(), 256);
    EXPECT_EQ(s.GetTextureHeight(), 64);
    EXPECT_FALSE(s.HasAlpha());
    EXPECT_EQ(s.GetTextureBytes(), 3 * 256 * 64);

    std::vector<uint8_t> bmp = MakeBmp(4, 2, 32);
    const uint8_t bgra[4] = {10, 20, 30, 40};
    // The first stored pixel of a 32-bit BMP is blue, green, red, alpha; it reads back in texel 0
    // as red 30, green 20, blue 10, alpha 40, since the BMP and GL both keep rows bottom first.
    memcpy(bmp.data() + 54, bgra, 4);
    Surface t;
    ASSERT_TRUE(Load(t, bmp));
    EXPECT_TRUE(t.HasAlpha());
    const std::vector<uint8_t> texels = ReadTexture(t, 4);
    EXPECT_EQ(texels[0], 30);
    EXPECT_EQ(texels[1], 20);
    EXPECT_EQ(texels[2], 10);
    EXPECT_EQ(texels[3], 40);
}

TEST_F(SurfaceTest, BmpRowsStayPaddedAfterATightContainer)
{
    // The container upload leaves rows tight; a 24-bit BMP of width 2 has 6-byte rows padded to 8.
    Surface tight;
    ASSERT_TRUE(Load(tight, MakeQVTex(MakeImage(2, 2, 3, Opaque))));
    std::vector<uint8_t> bmp = MakeBmp(2, 2, 24, 0);
    const uint8_t bgr[3] = {10, 20, 30};
    memcpy(bmp.data() + 54 + 8, bgr, 3);  // first pixel of the second stored row
    Surface s;
    ASSERT_TRUE(Load(s, bmp));
    const std::vector<uint8_t> texels = ReadTexture(s, 3);
    // In the tight 6-byte readback rows, byte 6 starts the second row; a loader using a 6-byte
    // stride would start that row inside the BMP's padding and read 10, 0, 0 instead of 30, 20,
    // 10.
    EXPECT_EQ(texels[6], 30);
    EXPECT_EQ(texels[7], 20);
    EXPECT_EQ(texels[8], 10);
}

// One malformed input: a builder for its bytes and the log lines loading them must produce, each
// matched as a substring, so a line may be cut short as in BmpTopDown.
struct BadInput
{
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    std::vector<const char*> lines;
};

class SurfaceBadInput : public SurfaceTest, public ::testing::WithParamInterface<BadInput>
{};

TEST_P(SurfaceBadInput, FailsCleanlyWithItsLogLines)
{
    std::vector<uint8_t> bytes = GetParam().make();
    // Capacity is trimmed to the size, so a read past the last byte leaves the allocation.
    bytes.shrink_to_fit();
    LogCapture log;
    SurfaceAnim s;
    // Failure must leave no texture and no counted bytes, either on the surface or app-wide.
    EXPECT_FALSE(s.LoadFromMemory(bytes.data(), int32_t(bytes.size())));
    EXPECT_FALSE(s.HasTexture());
    EXPECT_EQ(s.GetTextureBytes(), 0);
    EXPECT_EQ(AppTextureBytes(), 0);
    for (const char* line : GetParam().lines)
        EXPECT_TRUE(log.Contains(line)) << line;
}

std::vector<uint8_t> ContainerOf(int32_t format, bool alpha, std::vector<uint8_t> data)
{
    // A 4 x 4 texture declaring a 4 x 4 image, with one 4 x 4 level holding data as passed,
    // whatever its length: 64, 8, 4 or 32 bytes in the cases below.
    QVTexLevel level{4, 4, data};
    return BuildQVTexContainer(4, 4, format, 4, 4, alpha, 1, {level});
}

// The JPEG refusal spans two log lines, expected both for a bare JPEG and for one inside a
// container.
const char* const kJpegLine1 = "ERROR: Can't open .jpg files unless QV_JPG_SUPPORT is defined and";
const char* const kJpegLine2 =
    "ERROR: we're compiled with the LibJPeg files included. Check QVSimpleApp for an example of "
    "how to do this.";

INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceBadInput,
    ::testing::Values(
        BadInput{"UnknownMagic",
                 [] { return std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0}; },
                 {"ERROR: Surface: Unknown file type"}},
        BadInput{"OneByte", [] { return std::vector<uint8_t>{'B'}; }, {"ERROR: Surface: Unknown file type"}},
        BadInput{"Jpeg",
                 [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}; },
                 {kJpegLine1, kJpegLine2, "(Failed to load jpg)"}},
        BadInput{"JpegInsideContainer",
                 [] {
                     // A JPEG start marker heads the level data; the expected lines show that
                     // under this format value the level goes to the image-file loader, so the
                     // JPEG refusal is followed by the container's own.
                     std::vector<uint8_t> jpeg(64, 0);
                     jpeg[0] = 0xFF;
                     jpeg[1] = 0xD8;
                     return ContainerOf(20000000, false, jpeg);
                 },
                 {kJpegLine1, kJpegLine2, "(Failed to load image inside of qvtex)"}},
        BadInput{"OtherImageInsideContainer",
                 [] {
                     // A PNG signature in the same place gets only the container's failure line,
                     // with no JPEG message.
                     return ContainerOf(20000000, false, std::vector<uint8_t>{0x89, 'P', 'N', 'G'});
                 },
                 {"(Failed to load image inside of qvtex)"}},
        BadInput{"CompressedFormat",
                 [] { return ContainerOf(35840, true, std::vector<uint8_t>(8, 0)); },
                 {"pixel format 35840 is not supported"}},
        BadInput{"PackedWithoutAlpha",
                 [] { return ContainerOf(32819, false, std::vector<uint8_t>(32, 0)); },
                 {"pixel format 32819 is not supported"}},
        BadInput{"UnknownFormat",
                 [] { return ContainerOf(1234, true, std::vector<uint8_t>(64, 0)); },
                 {"pixel format 1234 is not supported"}},
        BadInput{"TruncatedContainer",
                 [] {
                     // Dropping the last 5 bytes leaves a container that fails its checks, logged
                     // twice: by the container reader and by Surface.
                     std::vector<uint8_t> b = MakeQVTex(MakeImage(4, 4, 4, Distinct));
                     b.resize(b.size() - 5);
                     return b;
                 },
                 {"Texture container rejected", "Surface: damaged texture container"}},
        BadInput{"BmpNotPowerOfTwo",
                 [] { return MakeBmp(100, 64, 24); },
                 {"ERROR: Bitmap dimensions needs to be of a power of 2, use QVPack on it first, this way it can "
                  "still be used as if it was its original size",
                  "ERROR: Or, use SoftSurface which can do this and has a better bmp loader in it."}},
        BadInput{"BmpTopDown", [] { return MakeBmp(4, -4, 24); }, {"ERROR: Bitmap dimensions needs to be"}},
        BadInput{"Bmp8Bit", [] { return MakeBmp(4, 4, 8); }, {"ERROR: Don't handle 8 bit bmps yet"}},
        BadInput{"BmpHeaderCut",
                 [] {
                     // The BMP magic followed by three bytes, far short of the 54 header bytes.
                     return std::vector<uint8_t>{'B', 'M', 0, 0, 0};
                 },
                 {"bitmap header is cut short"}},
        BadInput{"BmpPixelsCut",
                 [] {
                     // Half of a 64 x 64 32-bit file keeps the headers but ends partway through
                     // the pixel rows.
                     std::vector<uint8_t> b = MakeBmp(64, 64, 32);
                     b.resize(b.size() / 2);
                     return b;
                 },
                 {"bitmap pixels run past the end of the file"}}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The four modes the level tests loop over; the two clamp modes are the ones SurfaceFirstLevel
// expects in an atlas page.
const int32_t kEveryTextureMode[] = {Surface::TextureLinearRepeat, Surface::TextureLinearClamp,
                                     Surface::TextureNoOwnTexture, Surface::TextureNearestClamp};

// A 64 x 64 texture declaring a 40 x 40 image whose only level is 1 x 1 (4 data bytes): copying the image's rows
// out of that level would read far past the file.
std::vector<uint8_t> OnePixelLevelUnderAnImage(bool alpha)
{
    std::vector<uint8_t> file = BuildQVTexContainer(64, 64, 5121, 40, 40, alpha, 1, {QVTexLevel{1, 1, {9, 8, 7, 6}}});
    file.shrink_to_fit();  // exact size, so the sanitizer sees any read past the end
    return file;
}

class SurfaceLevelUnderItsImage : public SurfaceTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(SurfaceLevelUnderItsImage, IsRefusedInEveryModeFromMemoryAndThroughTheImageCache)
{
    // The same bytes are loaded from memory and written under game/ for the cache path.
    const std::vector<uint8_t> file = OnePixelLevelUnderAnImage(GetParam());
    std::filesystem::create_directory(m_dir.Path("game"));
    m_dir.Write("game/sheet.qvtex", file);
    for (int32_t mode : kEveryTextureMode)
    {
        LogCapture log;
        SurfaceAnim s;
        s.SetTextureMode(mode);
        // Atlas packing is requested in every mode, so the refusal is checked on whichever upload
        // path the mode leads to.
        s.SetPackIntoAtlas();
        EXPECT_FALSE(Load(s, file)) << "mode " << mode;
        EXPECT_FALSE(s.HasTexture());
        EXPECT_FALSE(s.IsInAtlas());
        EXPECT_TRUE(log.Contains("Texture container rejected: first level smaller than the image")) << mode;

        // As the game loads a sheet from its cache folder: packed into a page when it fits.
        EXPECT_EQ(GetTestApp()->GetResourceManager().GetSurfaceResource("game/sheet.qvtex", mode, true), nullptr);
        // The manager meets the same refusal, returns null and adds its own "Unable to load" line
        // for the name.
        EXPECT_TRUE(log.Contains("ResourceManager::GetSurfaceResource: Unable to load game/sheet.qvtex")) << mode;
        // Neither refusal left anything uploaded.
        EXPECT_EQ(AppTextureBytes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Alpha, SurfaceLevelUnderItsImage, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "RGBA" : "RGB");
                         });

// The first level of a container against the image it declares (texture 8 x 8, image 6 x 4, RGBA): the image is
// the level's top-left corner as seen on screen (green), the rest of the level magenta.
struct FirstLevelCase
{
    const char* name;
    int32_t width, height;
    const char* refusal;  // null: it loads
};

class SurfaceFirstLevel : public SurfaceTest, public ::testing::WithParamInterface<FirstLevelCase>
{};

TEST_P(SurfaceFirstLevel, HoldsTheImageOrTheContainerIsRefused)
{
    const FirstLevelCase& p = GetParam();
    const uint8_t green[4] = {0, 255, 0, 255}, magenta[4] = {255, 0, 255, 255};
    std::vector<uint8_t> data;
    // For an 8 x 8 level, stored rows 4 to 7 are the top four rows seen on screen and carry green
    // in columns 0 to 5.
    for (int32_t row = 0; row < p.height; row++)  // bottom row first
        for (int32_t x = 0; x < p.width; x++)
        {
            const bool image = x < 6 && p.height - 1 - row < 4;
            data.insert(data.end(), image ? green : magenta, (image ? green : magenta) + 4);
        }
    // An 8 x 8 texture declaring a 6 x 4 RGBA image, with the level built above as its only level.
    std::vector<uint8_t> file = BuildQVTexContainer(8, 8, 5121, 6, 4, true, 1, {QVTexLevel{p.width, p.height, data}});
    file.shrink_to_fit();

    for (int32_t mode : kEveryTextureMode)
    {
        LogCapture log;
        SurfaceAnim s;
        s.SetTextureMode(mode);
        s.SetPackIntoAtlas();
        // A refused container fails in every mode with the row's message and leaves no texture.
        if (p.refusal)
        {
            EXPECT_FALSE(Load(s, file)) << "mode " << mode;
            EXPECT_FALSE(s.HasTexture());
            EXPECT_TRUE(log.Contains(p.refusal)) << mode;
            continue;
        }
        ASSERT_TRUE(Load(s, file)) << "mode " << mode;
        EXPECT_EQ(s.GetWidth(), 6);
        EXPECT_EQ(s.GetHeight(), 4);
        // Only the clamp modes go into an atlas page, and the test draws only those.
        const bool clamped = mode == Surface::TextureLinearClamp || mode == Surface::TextureNearestClamp;
        EXPECT_EQ(s.IsInAtlas(), clamped) << mode;
        if (!clamped)
            continue;
        // The whole image and nothing of the level beyond it.
        ClearScreen();
        // The draw must cover exactly 6 x 4 pixels: green at (0, 0) and (5, 3), cleared black at
        // (6, 0) and (0, 4), so no magenta from the level around the image is sampled.
        s.Draw(0, 0);
        EXPECT_TRUE(NearColor(ReadPixel(0, 0), Rgba(0, 255, 0, 255))) << mode;
        EXPECT_TRUE(NearColor(ReadPixel(5, 3), Rgba(0, 255, 0, 255))) << mode;
        EXPECT_EQ(ReadPixel(6, 0), Rgba(0, 0, 0, 255)) << mode;
        EXPECT_EQ(ReadPixel(0, 4), Rgba(0, 0, 0, 255)) << mode;
    }
}

// Refusal for each row whose level is narrower or lower than the 6 x 4 image; levels at least that
// big load, and one wider than its 8-wide texture gets a different refusal.
const char* const kLevelUnderImage = "Texture container rejected: first level smaller than the image";

INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceFirstLevel,
    ::testing::Values(FirstLevelCase{"OnePixel", 1, 1, kLevelUnderImage},
                      FirstLevelCase{"NarrowerByOne", 5, 4, kLevelUnderImage},
                      FirstLevelCase{"LowerByOne", 6, 3, kLevelUnderImage},
                      FirstLevelCase{"NarrowerAndTaller", 4, 8, kLevelUnderImage},
                      FirstLevelCase{"EqualToTheImage", 6, 4, nullptr},
                      FirstLevelCase{"Wider", 8, 4, nullptr},
                      FirstLevelCase{"Taller", 6, 8, nullptr},
                      FirstLevelCase{"TheWholeTexture", 8, 8, nullptr},
                      FirstLevelCase{"WiderThanItsTexture", 16, 4, "Texture container rejected: level size outside"}),
    [](const ::testing::TestParamInfo<FirstLevelCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, MissingOrPackedAndCutFilesFailToLoad)
{
    LogCapture log;
    Surface s;
    // A missing file fails, and its path appears in the log.
    EXPECT_FALSE(s.LoadFromFile("interface/none.qvtex"));
    EXPECT_TRUE(log.Contains("Couldn't load surface interface/none.qvtex"));

    const std::vector<uint8_t> tex = MakeQVTex(MakeImage(16, 16, 4, Distinct));
    std::vector<uint8_t> packed;
    std::string error;
    // BuildQVPack wraps the container; LoadFromFile still reaches the 16 x 16 image inside.
    ASSERT_TRUE(BuildQVPack(tex.data(), tex.size(), &packed, &error)) << error;
    m_dir.Write("packed.qvtex", packed);
    ASSERT_TRUE(s.LoadFromFile("packed.qvtex"));
    EXPECT_EQ(s.GetWidth(), 16);

    // Losing the last 10 bytes makes the packed file unloadable, logged under its name.
    packed.resize(packed.size() - 10);
    m_dir.Write("cut.qvtex", packed);
    Surface t;
    EXPECT_FALSE(t.LoadFromFile("cut.qvtex"));
    EXPECT_TRUE(log.Contains("Couldn't load surface cut.qvtex"));

    // An empty name releases the texture and succeeds.
    EXPECT_TRUE(s.LoadFromFile(""));
    EXPECT_FALSE(s.HasTexture());
}

uint32_t Quadrants(int x, int)
{
    // 8 x 4 image of two 4 x 4 frames; each frame has a red left half and a green right half, the second
    // frame's colours are darker.
    const uint8_t level = x < 4 ? 255 : 128;
    // x = 5 falls in the second frame (level 128), and x % 4 = 1 is that frame's left half, giving
    // red 128.
    return (x % 4) < 2 ? Rgba(level, 0, 0, 255) : Rgba(0, level, 0, 255);
}

TEST_F(SurfaceTest, DrawRegionAndFramesReadBack)
{
    SurfaceAnim s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(8, 4, 3, Quadrants))));
    // Without a frame grid the whole 8-wide image is one frame.
    EXPECT_EQ(s.GetFrameWidth(), 8.0f);

    // The second frame's left half, stretched to 40 x 40 at (0, 0).
    s.DrawRegion(Rect(0, 0, 40, 40), Rect(4, 0, 6, 4), 0xFFFFFFFF);
    // Source x from 4 to 6 is the second frame's red half, so the middle of the 40 x 40 quad reads
    // red 128.
    EXPECT_TRUE(NearColor(ReadPixel(20, 20), Rgba(128, 0, 0, 255)));

    // Two across and one down split the 8 x 4 image into two 4 x 4 frames.
    s.SetupFrameGrid(2, 1);
    EXPECT_EQ(s.GetFrameWidth(), 4.0f);
    EXPECT_EQ(s.GetFrameHeight(), 4.0f);
    // Frame 0 scaled 8 times at (50, 0): red on the left, green on the right.
    s.DrawFrameScaled(50, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF);
    // At scale 8, frame 0 spans x 50 to 82: 55 lies in its red half (50 to 66), 78 in its green
    // half.
    EXPECT_TRUE(NearColor(ReadPixel(55, 10), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(78, 10), Rgba(0, 255, 0, 255)));
    // Mirrored: green on the left.
    s.DrawFrameScaled(50, 40, 0, 0, 8, 8, 0, 0xFFFFFFFF, 0, 0, 0, true, false);
    EXPECT_TRUE(NearColor(ReadPixel(55, 50), Rgba(0, 255, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(78, 50), Rgba(255, 0, 0, 255)));
    // Frame 1 at its own size.
    s.DrawFrame(100, 100, 1, 0);
    // At its own 4-pixel width, frame 1 spans x 100 to 104: column 100 is its dark red half, 103
    // its dark green half.
    EXPECT_TRUE(NearColor(ReadPixel(100, 101), Rgba(128, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(103, 101), Rgba(0, 128, 0, 255)));

    // Both scales 0 draw nothing.
    ClearScreen();
    s.DrawFrameScaled(0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(ReadPixel(1, 1), Rgba(0, 0, 0, 255));
}

TEST_F(SurfaceTest, OpaqueFramesAreThoseWithoutATranslucentPixel)
{
    SurfaceAnim s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    // TwoHoles is expected to put a translucent pixel in frames (1, 0) and (0, 1) of a 2 x 2 grid,
    // and none in the other two.
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(8, 8, 4, TwoHoles))));
    s.SetupFrameGrid(2, 2);
    EXPECT_TRUE(s.IsFrameOpaque(0, 0));
    EXPECT_FALSE(s.IsFrameOpaque(1, 0));
    EXPECT_FALSE(s.IsFrameOpaque(0, 1));
    EXPECT_TRUE(s.IsFrameOpaque(1, 1));
    // A frame index past the grid answers false.
    EXPECT_FALSE(s.IsFrameOpaque(2, 0)) << "no such frame";
    // A new grid is looked at anew: the whole image holds the holes.
    s.SetupFrameGrid(1, 1);
    EXPECT_FALSE(s.IsFrameOpaque(0, 0));

    // An image without alpha is opaque everywhere.
    SurfaceAnim rgb;
    rgb.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(rgb, MakeQVTex(MakeImage(8, 8, 3, TwoHoles))));
    rgb.SetupFrameGrid(2, 2);
    // With no alpha channel the same pattern has no translucent pixel, so even frame (0, 1) is
    // opaque.
    EXPECT_TRUE(rgb.IsFrameOpaque(0, 1));
}

TEST_F(SurfaceTest, RotatedRegionTurnsAboutItsCentre)
{
    Surface s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(8, 4, 3, Quadrants))));
    // Frame 0 (red left, green right) turned half round about its centre: green on the left.
    s.DrawRegion(Rect(0, 0, 40, 40), Rect(0, 0, 4, 4), 0xFFFFFFFF, 180, 20, 20);
    // Turning 180 degrees about (20, 20), the destination's centre, keeps the quad in place and
    // swaps its halves: x 5 reads green, x 35 red.
    EXPECT_TRUE(NearColor(ReadPixel(5, 20), Rgba(0, 255, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(35, 20), Rgba(255, 0, 0, 255)));
    // The model-view matrix is restored: an unrotated draw lands where asked.
    s.DrawRegion(Rect(60, 0, 100, 40), Rect(0, 0, 4, 4), 0xFFFFFFFF);
    EXPECT_TRUE(NearColor(ReadPixel(65, 20), Rgba(255, 0, 0, 255)));
}

TEST_F(SurfaceTest, FrameGridBySize)
{
    SurfaceAnim s;
    ASSERT_TRUE(s.CreateBlank(64, 128));
    // 64 / 32 gives 2 frames across and 128 / 32 gives 4 down; square frames give aspect 1.
    s.SetupFrameGridBySize(32, 32);
    EXPECT_EQ(s.GetFramesAcross(), 2);
    EXPECT_EQ(s.GetFramesDown(), 4);
    EXPECT_FLOAT_EQ(s.GetFrameAspect(), 1.0f);
}

// One draw that must be culled: its destination and colour.
struct CullDraw
{
    const char* name;
    Rect dst;
    uint32_t color;
};

class SurfaceCulledDraw : public SurfaceTest, public ::testing::WithParamInterface<CullDraw>
{};

TEST_P(SurfaceCulledDraw, DrawsNothingAndDoesNotBind)
{
    Surface s;
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(4, 4, 4, Distinct))));
    Surface other;
    // Another surface is bound first; had the culled draw bound s, GetBoundTexture would name s
    // afterwards.
    ASSERT_TRUE(other.CreateBlank(4, 4));
    other.Bind();
    // The rows cull a colour whose low byte is 0, a destination wholly above row 0, and one
    // starting at row 129.
    s.DrawRegion(GetParam().dst, Rect(0, 0, 4, 4), GetParam().color);
    EXPECT_EQ(Surface::GetBoundTexture(), other.GetTextureName());
    EXPECT_EQ(ReadPixel(64, 64), Rgba(0, 0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Table, SurfaceCulledDraw,
                         ::testing::Values(CullDraw{"AlphaZero", Rect(0, 0, 128, 128), 0xFFFFFF00},
                                           CullDraw{"AboveScreen", Rect(0, -50, 128, -1), 0xFFFFFFFF},
                                           CullDraw{"BelowScreen", Rect(0, 129, 128, 200), 0xFFFFFFFF}),
                         [](const ::testing::TestParamInfo<CullDraw>& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, FileSurfaceSurvivesAContextReload)
{
    std::filesystem::create_directory(m_dir.Path("game"));
    m_dir.Write("game/tiles.qvtex", MakeQVTex(MakeImage(8, 4, 3, Quadrants)));
    SurfaceAnim s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(s.LoadFromFile("game/tiles.qvtex"));
    s.SetupFrameGrid(2, 1);
    s.SetLinearFiltering(false);
    // 8 * 4 * 3 = 96 bytes: an RGB 8 x 4 image needs no padding.
    const int32_t bytes = AppTextureBytes();
    EXPECT_EQ(bytes, 8 * 4 * 3);

    // Unloading drops the texture and its bytes, but the surface keeps its file, frame grid and
    // filtering choice.
    GetTestApp()->onUnloadSurfaces();
    EXPECT_FALSE(s.HasTexture());
    EXPECT_EQ(AppTextureBytes(), 0);

    // The next draw reloads it, with its filtering choice and its frame grid.
    s.DrawFrameScaled(0, 0, 1, 0, 8, 8, 0, 0xFFFFFFFF);
    EXPECT_TRUE(s.HasTexture());
    EXPECT_EQ(AppTextureBytes(), bytes);
    EXPECT_EQ(s.GetFramesAcross(), 2);
    EXPECT_EQ(s.GetFrameWidth(), 4.0f);
    // Frame 1 at scale 8 starts at x 0, so (5, 10) lies in its dark red half.
    EXPECT_TRUE(NearColor(ReadPixel(5, 10), Rgba(128, 0, 0, 255)));
    s.Bind();
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(SurfaceTest, ImageToUploadOnFirstDrawCostsNoTextureUntilDrawn)
{
    std::filesystem::create_directory(m_dir.Path("game"));
    m_dir.Write("game/sheet.qvtex", MakeQVTex(MakeImage(8, 4, 3, Quadrants)));
    SurfaceAnim s;
    s.SetTextureMode(Surface::TextureLinearRepeat);
    // Deferred upload is set before the load, so LoadFromFile learns the sizes without giving GL a
    // texture.
    s.SetUploadOnFirstDraw();
    ASSERT_TRUE(s.LoadFromFile("game/sheet.qvtex"));
    s.SetupFrameGrid(2, 1);
    s.SetLinearFiltering(false);
    // Its sizes are known, but GL holds nothing of it.
    EXPECT_EQ(s.GetWidth(), 8);
    EXPECT_EQ(s.GetTextureHeight(), 4);
    EXPECT_EQ(s.GetFrameWidth(), 4.0f);
    EXPECT_TRUE(s.IsDrawable());
    EXPECT_FALSE(s.HasTexture());
    EXPECT_EQ(AppTextureBytes(), 0);

    // The first draw uploads it, with its frame grid and its filtering choice kept.
    s.DrawFrameScaled(0, 0, 1, 0, 8, 8, 0, 0xFFFFFFFF);
    EXPECT_TRUE(s.HasTexture());
    EXPECT_EQ(AppTextureBytes(), 8 * 4 * 3);
    EXPECT_EQ(s.GetFrameWidth(), 4.0f);
    EXPECT_TRUE(NearColor(ReadPixel(5, 10), Rgba(128, 0, 0, 255)));
    // Frame 1 is 32 pixels wide at scale 8: x 5 is in its red half (0 to 16), x 27 in its green
    // half.
    EXPECT_TRUE(NearColor(ReadPixel(27, 10), Rgba(0, 128, 0, 255)));
    s.Bind();
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // TextureLinearRepeat still gives repeat wrapping after linear filtering was turned off.
    EXPECT_EQ(BoundTexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);

    // Once: a later load of the same surface uploads at once.
    ASSERT_TRUE(s.LoadFromFile("game/sheet.qvtex"));
    EXPECT_TRUE(s.HasTexture());
}

TEST_F(SurfaceTest, ImageDrawnAgainAfterASolidFillShowsItsOwnPixels)
{
    // The fill binds a texture of its own; the image must not be drawn with it.
    Surface s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    ASSERT_TRUE(Load(s, MakeQVTex(MakeImage(8, 4, 3, Quadrants))));
    // Source x 0 to 2 is frame 0's bright red half, which nearest filtering reads back as exactly
    // 255.
    s.DrawRegion(Rect(0, 0, 40, 40), Rect(0, 0, 2, 4));
    FillRect2D(ColorWord(0, 0, 255, 255), 50, 0, 20, 20);
    s.DrawRegion(Rect(80, 0, 120, 40), Rect(0, 0, 2, 4));
    EXPECT_EQ(ReadPixel(20, 20), Rgba(255, 0, 0, 255));
    EXPECT_TRUE(NearColor(ReadPixel(60, 10), Rgba(0, 0, 255, 255)));
    EXPECT_EQ(ReadPixel(100, 20), Rgba(255, 0, 0, 255));
}

TEST_F(SurfaceTest, ScaledImageQueuedInABatcherLooksLikeItsImmediateDraw)
{
    // A translucent colour over a premultiplied image at a fractional position and scale: the queued quad must
    // get the immediate draw's colour and pixel snapping, not the batcher's own.
    Surface image;
    image.SetTextureMode(Surface::TextureLinearClamp);
    ASSERT_TRUE(Load(image, MakeQVTex(MakeImage(8, 8, 4, Distinct))));
    const uint32_t color = ColorWord(90, 180, 250, 160);
    // Pixel snapping is set on the app, held for both draws and turned off after the batched one.
    GetTestApp()->SetSnapToPixels(true);
    ClearScreen();
    image.DrawScaledAt(40.3f, 50.6f, 5.3f, 4.7f, 1, color);
    std::vector<uint32_t> immediate;
    // The whole kSize x kSize screen is captured so the batched result can be compared pixel by
    // pixel.
    for (int y = 0; y < kSize; y += 1)
        for (int x = 0; x < kSize; x += 1)
            immediate.push_back(ReadPixel(x, y));

    ClearScreen();
    RenderBatcher batcher;
    // With a batcher, the unturned quad is queued as six vertices instead of drawn; Flush draws
    // it.
    image.DrawScaledAt(40.3f, 50.6f, 5.3f, 4.7f, 1, color, 0, 0, 0, &batcher);
    ASSERT_EQ(batcher.GetVertices().size(), 6u) << "the image was drawn at once";
    batcher.Flush();
    GetTestApp()->SetSnapToPixels(false);
    int differing = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            differing += ReadPixel(x, y) != immediate[size_t(y) * kSize + size_t(x)] ? 1 : 0;
    // The count must be 0 over the whole screen, so even a one-step colour difference or a
    // one-pixel shift fails.
    EXPECT_EQ(differing, 0);

    // Turned, it cannot join the batch: it is drawn at once.
    image.DrawScaledAt(40, 50, 2, 2, 1, color, 30, 40, 50, &batcher);
    // Rotation arguments make the draw skip the batcher, which the test sees as an empty vertex
    // list.
    EXPECT_TRUE(batcher.GetVertices().empty());
}

TEST_F(SurfaceTest, BlankSurfaceIsRebuiltOnReload)
{
    Surface s;
    // 100 x 50 rounds up to a 128 x 64 texture while the surface still reports width 100; at 4
    // bytes a texel that is 32768 bytes.
    ASSERT_TRUE(s.CreateBlank(100, 50));
    EXPECT_EQ(s.GetTextureWidth(), 128);
    EXPECT_EQ(s.GetTextureHeight(), 64);
    EXPECT_EQ(s.GetWidth(), 100);
    EXPECT_EQ(AppTextureBytes(), 128 * 64 * 4);
    GetTestApp()->onUnloadSurfaces();
    EXPECT_FALSE(s.HasTexture());
    EXPECT_EQ(AppTextureBytes(), 0);
    // Reloading rebuilds the blank texture at the same size, with no file to read it back from.
    GetTestApp()->onReloadSurfaces();
    EXPECT_TRUE(s.HasTexture());
    EXPECT_EQ(s.GetWidth(), 100);
    EXPECT_EQ(AppTextureBytes(), 128 * 64 * 4);
}

}  // namespace
