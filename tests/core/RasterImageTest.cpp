// The batch tool's pictures: clipped lines and well-formed PNG bytes.
#include "export/RasterImage.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

int countColour(const RasterImage& image, Rgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST(RasterImageTest, LinesAreClippedToTheImage)
{
    RasterImage image(10, 5, kWhite);
    image.drawLine(-100, 2, 100, 2, kBlue);
    EXPECT_EQ(countColour(image, kBlue), 10);
    image.drawLine(3, -1e30, 3, 1e30, kGreen);
    EXPECT_EQ(countColour(image, kGreen), 5);
    image.drawLine(20, 20, 30, 30, kMagenta);
    image.drawLine(0, 0, 1.0 / 0.0, 0, kMagenta);
    EXPECT_EQ(countColour(image, kMagenta), 0);
    image.drawLine(0, 0, 9, 4, kMagenta);
    EXPECT_EQ(image.pixel(0, 0), kMagenta);
    EXPECT_EQ(image.pixel(9, 4), kMagenta);
}

TEST(RasterImageTest, PngHasItsSignatureChunksAndChecksums)
{
    RasterImage image(3, 2, Rgb{1, 2, 3});
    const std::string png = encodePng(image);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x03\0\0\0\x02", 8));
    // IHDR's CRC over "IHDR" and its 13 bytes, as any PNG reader checks it.
    EXPECT_EQ(png.substr(29, 4), "\x12\x16\xf1\x4d");
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
    // Two rows of a filter byte and three pixels, stored whole.
    EXPECT_NE(png.find(std::string("\0\x01\x02\x03\x01\x02\x03\x01\x02\x03", 10)), std::string::npos);
}

} // namespace
} // namespace kvx
