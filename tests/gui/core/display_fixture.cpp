#include "display_fixture.h"

namespace tarn::testing {

bool DisplayFixture::Start(int depth, int width, int height, const std::string& palBitmap,
                           const std::string& shadeFile, const std::string& alphaFile) {
    Screen = InitDisplay(&Window, "Toolkit Test", palBitmap, width, height, depth, true, shadeFile,
                         alphaFile, false, false, false);
    if (Screen == nullptr) ADD_FAILURE() << "display did not start at depth " << depth;
    return Screen != nullptr;
}

}  // namespace tarn::testing
