#pragma once

#include <functional>

namespace tarn {

class ImageResource;

// What the export needs of the loaded tile image: its size and the average
// colour of a rectangle. The toolkit's loaded picture (the LoadedMedia an
// image resource holds) implements it beside LoadedMedia, so the database
// does not depend on the toolkit.
class TilePicture {
public:
    virtual ~TilePicture() = default;
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    // Average red, green and blue (0 to 255) over the rectangle; false when
    // the picture cannot be read.
    virtual bool AverageColour(int x, int y, int width, int height, int& red, int& green,
                               int& blue) = 0;
};

// How the export reaches the picture of the loaded tile image, for loaded
// media that do not implement TilePicture themselves (the caller keeps an
// adapter alive). Returns null when the image has no usable picture.
using TilePictureLookup = std::function<TilePicture*(const ImageResource& image)>;

}  // namespace tarn
