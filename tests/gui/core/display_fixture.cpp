/*
 * Starts the display on the fixture's own window and keeps the resulting screen, with the options
 * passed through unchanged.
 */
#include "display_fixture.h"

namespace tarn::testing {

bool DisplayFixture::Start(int depth, int width, int height, const std::string& palBitmap,
                           const std::string& shadeFile, const std::string& alphaFile) {
    Screen = InitDisplay(&Window, DisplayOptions{.Title = "Toolkit Test",
                                                 .PalBitmap = palBitmap,
                                                 .Width = width,
                                                 .Height = height,
                                                 .BitDepth = depth,
                                                 .ShadeFile = shadeFile,
                                                 .AlphaFile = alphaFile});
    // This failure is recorded without ending the test, so the caller decides from the returned
    // bool, as DepthTest does with ASSERT_TRUE.
    if (Screen == nullptr) ADD_FAILURE() << "display did not start at depth " << depth;
    return Screen != nullptr;
}

}  // namespace tarn::testing
