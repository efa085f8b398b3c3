// Draws every image of the editor's Bitmaps folder and writes them as PNG files:
// bitmap-maker FOLDER.
#include "bitmaps/AppIcon.h"
#include "bitmaps/ButtonImages.h"
#include "bitmaps/PanelImages.h"
#include "bitmaps/PngWriter.h"
#include "bitmaps/SplashImage.h"

#include <cstdio>
#include <string>

// Returns 2 for wrong arguments, 1 for bad pixel art or a failed write, and 0 when every image is
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: bitmap-maker FOLDER\n");
        return 2;
    }
    ImageList images;
    bool well_formed = ButtonImages::Add(&images);
    // Add stands before the && so that it runs even when an earlier set was malformed.
    well_formed = PanelImages::Add(&images) && well_formed;
    well_formed = SplashImage::Add(&images) && well_formed;
    AppIcon::Add(&images);
    // Checked before the first write, so malformed art leaves the folder untouched.
    if (!well_formed) {
        fprintf(stderr, "bitmap-maker: some pixel art has rows of unequal length, unknown "
                        "colours or does not fit its box\n");
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/";
    for (const NamedImage& image : images) {
        std::string message;
        // The first failure ends the run; files already written stay.
        if (!PngWriter::Write(image.canvas, folder + image.file_name, &message)) {
            fprintf(stderr, "bitmap-maker: %s\n", message.c_str());
            return 1;
        }
    }
    return 0;
}
