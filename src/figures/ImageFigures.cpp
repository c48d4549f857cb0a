// Figure windows drawn into images instead of onto the screen.
#include "figures/ImageFigures.h"

#include "figures/FigureWindowGeometry.h"

#include <cassert>
#include <charconv>
#include <cstdio>

namespace kvx {
namespace {

// The ground of every window image and SVG, and the colour the surfaces' outlines are drawn in.
constexpr Rgb kWindowGrey{192, 192, 192};
constexpr Rgb kBlack{0, 0, 0};

// Truncates toward zero, so a size that is not a whole number of pixels loses the remainder: 4500
// twips give 300 pixels, and 4510 give 300 as well.
int pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// Seven characters and the terminator fit the eight bytes: the window grey {192, 192, 192} becomes
// "#c0c0c0".
std::string colourText(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// std::to_chars writes the shortest text that reads back as the same float and adds no terminator,
// so the text is appended up to the end pointer it returns.
void appendNumber(std::string& out, float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Replaces the four characters that would otherwise be read as markup in the title and the labels:
// "a<b" becomes "a&lt;b".
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Starts white, on the default square from (−extent, −extent) to (extent, extent), until
// ScaleSurface sets other coordinates.
ImageSurface::ImageSurface(int width, int height, double extent, bool keepVectors)
    : m_image(width, height, kWhite)
    , m_coordinates{-extent, -extent, extent, extent}
    , m_keepVectors(keepVectors)
{
}

// Only later lines use the new coordinates; what is already in the image and in the kept lines
// stays where it was drawn.
void ImageSurface::ScaleSurface(double x1, double y1, double x2, double y2)
{
    m_coordinates = {x1, y1, x2, y2};
}

// Both the raster and the kept lines are reset, so the PNG and the SVG show the same lines since
// the last clear.
void ImageSurface::ClearSurface()
{
    m_image.fill(kWhite);
    m_lines.clear();
}

// Each end goes through the current coordinates into pixels of this surface. The SVG keeps these
// same pixel values, so both outputs put a line in the same place.
void ImageSurface::DrawLine(float xa, float ya, float xb, float yb, Rgb colour)
{
    const double x0 = m_coordinates.pixelX(xa, m_image.width());
    const double y0 = m_coordinates.pixelY(ya, m_image.height());
    const double x1 = m_coordinates.pixelX(xb, m_image.width());
    const double y1 = m_coordinates.pixelY(yb, m_image.height());
    m_image.drawLine(x0, y0, x1, y1, colour);
    if (m_keepVectors) {
        m_lines.push_back({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
            static_cast<float>(y1), colour});
    }
}

ImageWindows::ImageWindows(bool keepVectors)
    : m_keepVectors(keepVectors)
{
}

// A window is made on its first use, with one surface per place in its geometry, each sized in
// whole pixels. Its labels start empty, so the geometry's static captions show until setLabel
// gives a text.
ImageWindows::Window& ImageWindows::window(FigureWindow which)
{
    auto it = m_windows.find(which);
    if (it == m_windows.end()) {
        const FigureWindowGeometry& geometry = figureWindowGeometry(which);
        Window created;
        for (const TwipRect& place : geometry.surfaces) {
            created.surfaces.push_back(std::make_unique<ImageSurface>(
                pixels(place.width), pixels(place.height), geometry.defaultExtent, m_keepVectors));
        }
        it = m_windows.emplace(which, std::move(created)).first;
    }
    return it->second;
}

// Pictures are counted from 1. The assert checks the range only in builds without NDEBUG.
FigureSurface& ImageWindows::surface(FigureWindow which, int picture)
{
    Window& w = window(which);
    assert(picture >= 1 && picture <= static_cast<int>(w.surfaces.size()));
    return *w.surfaces[static_cast<std::size_t>(picture - 1)];
}

// Creates the window if needed; a second text for the same label replaces the first.
void ImageWindows::setLabel(FigureWindow which, const std::string& label, const std::string& text)
{
    window(which).labels[label] = text;
}

// The outlines are drawn first and the surfaces pasted afterwards. Surface k was made from
// geometry.surfaces[k], so each image fits its place.
RasterImage ImageWindows::windowImage(FigureWindow which)
{
    const FigureWindowGeometry& geometry = figureWindowGeometry(which);
    Window& w = window(which);
    RasterImage image(pixels(geometry.client.width), pixels(geometry.client.height), kWindowGrey);
    for (const TwipRect& frame : geometry.frames) {
        image.drawRectangle(
            pixels(frame.x), pixels(frame.y), pixels(frame.width), pixels(frame.height), kBlack);
    }
    for (std::size_t k = 0; k < w.surfaces.size(); ++k) {
        const TwipRect& place = geometry.surfaces[k];
        image.paste(w.surfaces[k]->image(), pixels(place.x), pixels(place.y));
    }
    return image;
}

std::string ImageWindows::windowSvg(FigureWindow which)
{
    const FigureWindowGeometry& geometry = figureWindowGeometry(which);
    Window& w = window(which);
    std::string svg
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + std::to_string(pixels(geometry.client.width)) + "\" height=\""
        + std::to_string(pixels(geometry.client.height)) + "\">\n<title>" + escapeXml(geometry.caption)
        + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"" + colourText(kWindowGrey) + "\"/>\n";
    // A one-pixel stroke centred on .5 covers whole pixels. An outline at 10 px that is 100 px
    // wide runs from 10.5 to 109.5, so its stroke fills pixels 10 to 109.
    for (const TwipRect& frame : geometry.frames) {
        svg += "<rect x=\"" + std::to_string(pixels(frame.x)) + ".5\" y=\"" + std::to_string(pixels(frame.y))
            + ".5\" width=\"" + std::to_string(pixels(frame.width) - 1) + "\" height=\""
            + std::to_string(pixels(frame.height) - 1) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    }
    for (std::size_t k = 0; k < w.surfaces.size(); ++k) {
        const TwipRect& place = geometry.surfaces[k];
        // The ids picture1, picture2 and so on are unique within the document. The clip rectangle
        // starts at 0, 0 because it is read in the group's translated coordinates.
        const std::string id = "picture" + std::to_string(k + 1);
        const std::string width = std::to_string(pixels(place.width));
        const std::string height = std::to_string(pixels(place.height));
        svg += "<clipPath id=\"" + id + "\"><rect width=\"" + width + "\" height=\"" + height
            + "\"/></clipPath>\n";
        svg += "<g transform=\"translate(" + std::to_string(pixels(place.x)) + ","
            + std::to_string(pixels(place.y)) + ")\" clip-path=\"url(#" + id
            + ")\" stroke-width=\"1\">\n<rect width=\"" + width + "\" height=\"" + height
            + "\" fill=\"#ffffff\"/>\n";
        // The lines are in pixels from the surface's corner, which the translate moves into place.
        // Without keepVectors the list is empty, and each surface shows only its white ground.
        for (const ImageSurface::Line& line : w.surfaces[k]->lines()) {
            svg += "<line x1=\"";
            appendNumber(svg, line.xa);
            svg += "\" y1=\"";
            appendNumber(svg, line.ya);
            svg += "\" x2=\"";
            appendNumber(svg, line.xb);
            svg += "\" y2=\"";
            appendNumber(svg, line.yb);
            svg += "\" stroke=\"" + colourText(line.colour) + "\"/>\n";
        }
        svg += "</g>\n";
    }
    for (const FigureLabelGeometry& label : geometry.labels) {
        const auto text = w.labels.find(label.name);
        // A text given by setLabel wins; otherwise the geometry's static caption is shown.
        const std::string shown = text != w.labels.end() ? text->second : label.text;
        // Points become CSS pixels at 96 per inch, truncated: 9.75 pt gives 13 px. SVG places text
        // by its baseline, so the baseline goes one font size below the label's top. A label at
        // 300 twips (20 px) in 8.25 pt (11 px) gets y = 31.
        svg += "<text x=\"" + std::to_string(pixels(label.twips.x)) + "\" y=\""
            + std::to_string(pixels(label.twips.y) + static_cast<int>(label.points * 96 / 72))
            + "\" font-family=\"sans-serif\" font-size=\""
            + std::to_string(static_cast<int>(label.points * 96 / 72)) + "\">" + escapeXml(shown)
            + "</text>\n";
    }
    return svg + "</svg>\n";
}

} // namespace kvx
