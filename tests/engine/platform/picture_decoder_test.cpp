// Downloaded pictures: PNG and JPEG decode; every other format is refused by its signature
// before the decoder sees a byte, and sizes are checked before pixels are decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/picture_decoder.h"
#include "engine/platform/picture_library.h"

namespace {

void Append(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
}

std::string Rgba(int w, int h) {
    std::string rgba(static_cast<size_t>(w * h * 4), '\0');
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<char>(i * 7);
    return rgba;
}

std::string Png(int w, int h) {
    std::string out, rgba = Rgba(w, h);
    stbi_write_png_to_func(&Append, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::string Jpeg(int w, int h) {
    std::string out, rgba = Rgba(w, h);
    stbi_write_jpg_to_func(&Append, &out, w, h, 4, rgba.data(), 90);
    return out;
}

TEST(PictureDecoder, PngAndJpegDecodeToTheirSize) {
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;
    };
    for (const Case& c : std::vector<Case>{{"png", Png(6, 3), 6, 3}, {"jpeg", Jpeg(16, 9), 16, 9}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto t = engine::DecodePicture(c.bytes, "p", error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->height(), c.h);
    }
}

TEST(PictureDecoder, OtherFormatsAreRefusedByTheirSignature) {
    // A 16-bit PNM of 83 bytes that declares 4096x2048: within the size limit, far short of its pixels.
    std::string pnm = "P6\n4096 2048\n65535\n";
    pnm.resize(83, '\x55');
    ASSERT_EQ(pnm.size(), 83u);
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {"16-bit PNM", pnm},
             {"8-bit PGM", "P5\n2 2\n255\n\x01\x02\x03\x04"},
             {"BMP", "BM" + std::string(60, '\0')},
             {"GIF", "GIF89a\x02\x00\x02\x00" + std::string(30, '\0')},
             {"PSD", "8BPS" + std::string(40, '\0')},
             {"HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n"},
             {"PIC", std::string("\x53\x80\xF6\x34", 4) + std::string(100, '\0')},
             {"TGA", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x20\0", 18) + std::string(16, '\x40')},
             {"text", "<html>not found</html>"},
             {"PNG signature cut short", std::string("\x89PNG\r\n", 6)},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::SniffPicture(c.bytes), engine::PictureFormat::None);
        std::string error;
        EXPECT_FALSE(engine::DecodePicture(c.bytes, "p", error));
        EXPECT_EQ(error, "not a PNG or JPEG picture");
    }
    // The library itself knows none of them either, whatever a caller hands it.
    int w = 0, h = 0, comp = 0;
    EXPECT_FALSE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(pnm.data()), static_cast<int>(pnm.size()), &w, &h, &comp));
}

TEST(PictureDecoder, DamagedOrHugePicturesAreRefusedWithAReason) {
    const std::string png = Png(4, 4);
    std::string tall = Png(2, 5000);
    std::string cut = png.substr(0, png.size() / 2);
    std::string jpegHead = Jpeg(8, 8).substr(0, 20);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", "empty picture"},
             {"PNG signature, no header", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage", "not a picture ("},
             {"over the size limit", tall, "picture of 2x5000 pixels is over the size limit"},
             {"cut in half", cut, "picture could not be decoded ("},
             {"JPEG head only", jpegHead, "not a picture ("},
         }) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(engine::DecodePicture(c.bytes, "p", error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
}

// Removes every segment with the given marker from a JPEG's header (before its first scan).
std::string WithoutSegments(const std::string& jpeg, unsigned char marker) {
    std::string out = jpeg.substr(0, 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned char m = static_cast<unsigned char>(jpeg[at + 1]);
        const size_t length = static_cast<size_t>(static_cast<unsigned char>(jpeg[at + 2])) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        if (m == 0xDA) break;
        if (m != marker) out += jpeg.substr(at, 2 + length);
        at += 2 + length;
    }
    return out + jpeg.substr(at);
}

// A fuzzer's find: a sequential scan of a frame whose only tables are DC ones (its last
// coefficient says 0, which only a progressive scan may rely on).
std::string SequentialScanWithoutAcTable() {
    const std::string hex =
        "ffd8ffe0002f104a46494600010100000100013b3b3b3b3b3b3b3f3b3b3b3b3b3b3b3b3b3b3b3b810000003b3b3b3b3b"
        "3b3b3bffc10011080006002103012200021101031101ffc4001500010100000000000000000000000000000005ffc400"
        "1501010100000000000000000000000000000106ffda0008010100000000013f83002f104a4649460001010000010001"
        "3b3b3b3b3b3b3b3f3b3b3b3b3b3b3b3b3b3b3b3b810000003b3b3b3b3b3b3b3bffc10011080006002103012200021101"
        "031101ffc4001500010100000000000000000000000000000005ffc40015010101000000000000000000000000000001"
        "06ffda0008010100000000013f835df49fffd95df49fffd9";
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(PictureDecoder, JpegTablesTheDecoderWouldTrustAreChecked) {
    const std::string jpeg = Jpeg(16, 16);
    // A Huffman table of 257 codes (255 + 2): past the decoder's arrays.
    std::string table = std::string("\xFF\xC4\x01\x14\x00\xFF\x02", 7) + std::string(14, '\0') + std::string(257, '\x01');
    ASSERT_EQ(table.size(), 2u + 0x114u);
    // The same with its symbols cut short of what the counts promise.
    std::string cut = std::string("\xFF\xC4\x00\x15\x00\x05", 6) + std::string(15, '\0') + std::string(2, '\x01');
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {"a table of 257 codes", jpeg.substr(0, 2) + table + jpeg.substr(2)},
             {"a table shorter than its counts", jpeg.substr(0, 2) + cut + jpeg.substr(2)},
             {"a scan with no tables defined", WithoutSegments(jpeg, 0xC4)},
             {"a sequential scan without its AC table", SequentialScanWithoutAcTable()},
         }) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(engine::DecodePicture(c.bytes, "p", error));
        EXPECT_EQ(error, "picture could not be decoded (a damaged JPEG table)");
    }
    // Progressive, restart markers, optimised tables, 4:2:0: the check lets real files through.
    for (const char* name : {"progressive.jpg", "restarts.jpg", "baseline.jpg", "gray.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TTU_SOURCE_DIR) + "/fuzz/seeds/picture/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        EXPECT_TRUE(engine::DecodePicture(bytes.str(), "p", error)) << error;
    }
}

TEST(PictureDecoder, TheReasonIsOnePlainLine) {
    // A PNG with an unknown critical chunk, named with a line break: the library quotes the name.
    std::string png = Png(2, 2);
    const size_t idat = png.find("IDAT") - 4;
    png.insert(idat, std::string("\0\0\0\0\n\x01\x02\x03\0\0\0\0", 12));
    std::string error;
    EXPECT_FALSE(engine::DecodePicture(png, "p", error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.substr(0, 29), "picture could not be decoded ");
}

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(PictureDecoder, ACompressedStreamCutShortCannotTakeTheMemory) {
    // A fuzzer's find: a 5x3 PNG whose image data stops early; the reader takes the missing
    // bytes for zeros, which decode as copies without end, and grew its output to 2 GB.
    const std::string png = FromHex(
        "89504e470d0a1a0a0000000d49484452000000050000000310000000002ecd466700000004ffff4d410000b18f0b3261"
        "05000000206348524d00007a26000080840000fa00000080e8000075300000ea6000003a980070179cba00513c000000"
        "02624b4744ffff14ab31cd0000000774494d4507eb01040600243adb6765000000124944415408d7637aff9f010a181b"
        "18b00000495902994b8110ad0000002574455874646174653a63726561746500323032372d30312d30345430363a3030"
        "3a33362b30303a30300b326105000000206348524d00007a26000080840000fa00000080e8000075300000ea6000003a"
        "980070179cba00513c00000002624b4744ffff14ab31cd0000000774494d4507eb01040600243adb67655d0010004944"
        "415408d7637aff9f010a181b18b00000495902994b8110ad00000025744558746471c1d50000000049454e44ae426082");
    std::string error;
    EXPECT_FALSE(engine::DecodePicture(png, "p", error));
    EXPECT_EQ(error.substr(0, 29), "picture could not be decoded ");
    // Outside a decode there is no cap: the library serves content pictures as ever.
    void* block = engine::PictureAllocate(size_t{200} << 20);
    EXPECT_NE(block, nullptr);
    std::free(block);
}

}  // namespace
