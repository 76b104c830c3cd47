// Writes a starting corpus for fuzz_media: for each kind (bitmap, JPEG, wav,
// midi), a small good file of that kind as a regular file and behind a link,
// and the cases that are no file: a directory, a FIFO, an empty name (the
// media directory itself) and a link to /dev/zero.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, std::uint32_t value, int bytes, bool bigEndian = false) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void Text(Bytes& out, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<std::uint8_t>(*p));
}

// A 2 x 2 bitmap of 24 bits.
Bytes Bitmap() {
    Bytes b;
    Text(b, "BM");
    Put(b, 54 + 16, 4), Put(b, 0, 4), Put(b, 54, 4);
    Put(b, 40, 4), Put(b, 2, 4), Put(b, 2, 4), Put(b, 1, 2), Put(b, 24, 2);
    Put(b, 0, 4), Put(b, 16, 4), Put(b, 2835, 4), Put(b, 2835, 4), Put(b, 0, 4), Put(b, 0, 4);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i) b.push_back(static_cast<std::uint8_t>(row * 60 + i * 30));
        b.push_back(0), b.push_back(0);  // row padding to four bytes
    }
    return b;
}

// A 2 x 2 JPEG made by libjpeg.
Bytes Jpeg() {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &memory, &length);
    info.image_width = 2;
    info.image_height = 2;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[6] = {255, 0, 0, 0, 255, 0};
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes b(memory, memory + length);
    jpeg_destroy_compress(&info);
    std::free(memory);
    return b;
}

// A mono 8-bit WAV of four samples.
Bytes Wave() {
    Bytes b;
    Text(b, "RIFF");
    Put(b, 36 + 4, 4);
    Text(b, "WAVEfmt ");
    Put(b, 16, 4), Put(b, 1, 2), Put(b, 1, 2), Put(b, 11025, 4), Put(b, 11025, 4);
    Put(b, 1, 2), Put(b, 8, 2);
    Text(b, "data");
    Put(b, 4, 4);
    for (std::uint8_t s : {0x80, 0xC0, 0x80, 0x40}) b.push_back(s);
    return b;
}

// A format 0 MIDI file: one note on and off, then the end of the track.
Bytes Midi() {
    Bytes track = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    Bytes b;
    Text(b, "MThd");
    Put(b, 6, 4, true), Put(b, 0, 2, true), Put(b, 1, 2, true), Put(b, 96, 2, true);
    Text(b, "MTrk");
    Put(b, static_cast<std::uint32_t>(track.size()), 4, true);
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

void WriteSeed(const std::string& path, std::uint8_t kind, std::uint8_t situation,
               const Bytes& contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fputc(kind, file);
    std::fputc(situation, file);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    const char* kinds[] = {"bitmap", "jpeg", "wav", "midi"};
    const Bytes good[] = {Bitmap(), Jpeg(), Wave(), Midi()};
    // The situations in the order fuzz_media numbers them.
    const char* situations[] = {"file", "directory", "fifo", "empty-name", "zeros", "link"};
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        for (std::uint8_t situation = 0; situation < 6; ++situation) {
            const bool regular = situation == 0 || situation == 5;
            WriteSeed(dir + "/seed-" + kinds[kind] + "-" + situations[situation], kind, situation,
                      regular ? good[kind] : Bytes());
        }
    }
    return 0;
}
