#include "gui/core/jpeg_decoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "database/media/regular_file.h"
#include "gui/core/jpeg_library.h"

namespace tarn {

namespace {

// The standard error manager with its exits replaced: a fatal error, or a
// warning (libjpeg warns about truncated and corrupt data and goes on with
// made-up pixels), jumps back to the decoder.
struct JumpingErrorManager {
    jpeg_error_mgr Standard;
    std::jmp_buf ReturnPoint;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    std::longjmp(manager->ReturnPoint, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level < 0) JumpBack(info);  // a warning: the data is damaged
}

void Silent(j_common_ptr) {}

// Everything touched after setjmp lives outside the jumping frame's locals,
// so nothing is left indeterminate when the jump lands.
struct DecodeState {
    jpeg_decompress_struct Info{};
    JumpingErrorManager Errors{};
    DecodedImage Image;
    bool Created = false;
};

bool Run(const JpegLibrary& lib, DecodeState& state, FILE* file) {
    jpeg_decompress_struct& info = state.Info;
    info.err = lib.jpeg_std_error(&state.Errors.Standard);
    state.Errors.Standard.error_exit = JumpBack;
    state.Errors.Standard.emit_message = OnMessage;
    state.Errors.Standard.output_message = Silent;
    if (setjmp(state.Errors.ReturnPoint) != 0) return false;

    lib.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    state.Created = true;
    lib.jpeg_stdio_src(&info, file);
    if (lib.jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
        info.image_height > kMaxImageSide ||
        static_cast<int64_t>(info.image_width) * info.image_height > kMaxImagePixels)
        return false;
    lib.jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    state.Image.Width = static_cast<int>(info.output_width);
    state.Image.Height = static_cast<int>(info.output_height);
    state.Image.Rgb.assign(rowBytes * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = state.Image.Rgb.data() + rowBytes * info.output_scanline;
        if (lib.jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    lib.jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::optional<DecodedImage> DecodeJpeg(FILE* file) {
    if (file == nullptr) return std::nullopt;
    const JpegLibrary* lib = JpegLibrary::Load();
    if (lib == nullptr) {
        // The picture fails as a damaged one would; why is told once.
        static std::once_flag told;
        std::call_once(told,
                       [] { std::fprintf(stderr, "%s\n", JpegLibrary::LoadError().c_str()); });
        return std::nullopt;
    }
    auto state = std::make_unique<DecodeState>();
    bool ok = Run(*lib, *state, file);
    if (state->Created) lib->jpeg_destroy_decompress(&state->Info);
    if (!ok) return std::nullopt;
    return std::move(state->Image);
}

std::optional<DecodedImage> DecodeJpegFile(const std::string& path) {
    // The file is taken whole, as a regular file of the size it reports, and
    // decoded from memory: a FIFO or a device never reaches the library.
    std::vector<std::uint8_t> bytes;
    if (!ReadRegularFile(path, bytes) || bytes.empty()) return std::nullopt;
    std::unique_ptr<FILE, int (*)(FILE*)> file(fmemopen(bytes.data(), bytes.size(), "rb"),
                                               &std::fclose);
    if (!file) return std::nullopt;
    return DecodeJpeg(file.get());
}

}  // namespace tarn
