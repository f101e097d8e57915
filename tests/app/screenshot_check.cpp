// Checks a screenshot for real content. Each check names a region in fractions of the picture
// (x0,y0,x1,y1, y down from the top):
//   --varied R MIN        the region's brightness varies (standard deviation >= MIN, 0..255)
//   --has R r,g,b TOL F   at least a fraction F of the region's pixels is within TOL of the colour
//   --differs R1 R2 MIN   the mean colours of two regions are at least MIN apart
// Exit 0 when every check holds; otherwise each failure is printed and the exit is 1.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A tool of its own, apart from the engine: it builds the picture library's PNG reader itself.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "engine/platform/picture_library.h"

namespace {

// Loads a PNG into tightly packed RGB bytes and runs the checks given on the command line over
// regions of it. Each check turns its fractions into a pixel Region, visits those pixels through
// Each, and compares a statistic with the limit from its arguments. A failed check is printed and
// counted, and the loop goes on, so one run reports every failure. Wrong usage, such as an unknown
// check, a bad region or missing values, stops at once with exit code 2.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

// Pixel bounds, with x1 and y1 exclusive.
struct Region {
    int x0, y0, x1, y1;
};

// Scales the fractions to pixels, truncating: on a picture 800 wide, 0.25 to 0.5 becomes columns
// 200 to 399. A region that shrinks to no pixels or leaves the picture is refused, which keeps the
// later divisions by the pixel count away from zero and the reads inside the buffer.
bool ParseRegion(const Picture& p, const std::string& s, Region& r) {
    double a, b, c, d;
    if (std::sscanf(s.c_str(), "%lf,%lf,%lf,%lf", &a, &b, &c, &d) != 4) return false;
    r = {static_cast<int>(a * p.w), static_cast<int>(b * p.h), static_cast<int>(c * p.w), static_cast<int>(d * p.h)};
    return r.x1 > r.x0 && r.y1 > r.y0 && r.x0 >= 0 && r.y0 >= 0 && r.x1 <= p.w && r.y1 <= p.h;
}

template <class F>
void Each(const Picture& p, const Region& r, F f) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Rows lie one after another at three bytes a pixel: with a width of 100, pixel (2, 1)
            // starts at (1 * 100 + 2) * 3 = 306. The casts come first so the product is computed
            // in size_t, not int.
            const unsigned char* px = &p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(p.w) + static_cast<size_t>(x)) * 3];
            f(px[0], px[1], px[2]);
        }
}

// Averages each channel on its own. The region must hold at least one pixel, as ParseRegion
// ensures.
void Mean(const Picture& p, const Region& r, double m[3]) {
    double n = 0;
    m[0] = m[1] = m[2] = 0;
    Each(p, r, [&](int R, int G, int B) { m[0] += R, m[1] += G, m[2] += B, n += 1; });
    for (int i = 0; i < 3; ++i) m[i] /= n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: screenshot_check FILE.png [checks...]\n", stderr);
        return 2;
    }
    Picture pic;
    int comp = 0;
    // The final 3 makes stb_image deliver RGB whatever the file holds; comp receives the file's
    // own channel count. The buffer belongs to stb_image's allocator, so it is copied and then
    // released with stbi_image_free.
    unsigned char* data = stbi_load(argv[1], &pic.w, &pic.h, &comp, 3);
    if (!data) {
        std::fprintf(stderr, "screenshot_check: '%s' is not a readable PNG\n", argv[1]);
        return 1;
    }
    pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 3);
    stbi_image_free(data);
    int failures = 0;
    // Must run before a check reads its values. For a check at index 2 that takes 2 values, argc
    // has to be at least 5.
    auto need = [&](int i, int n) {
        if (i + n >= argc) {
            std::fprintf(stderr, "screenshot_check: %s needs %d values\n", argv[i], n);
            std::exit(2);
        }
    };
    auto region = [&](const char* s) {
        Region r{};
        if (!ParseRegion(pic, s, r)) {
            std::fprintf(stderr, "screenshot_check: bad region '%s'\n", s);
            std::exit(2);
        }
        return r;
    };
    for (int i = 2; i < argc; ++i) {
        const std::string check = argv[i];
        if (check == "--varied") {
            need(i, 2);
            Region r = region(argv[i + 1]);
            const double min = std::atof(argv[i + 2]);
            double sum = 0, sq = 0, n = 0;
            Each(pic, r, [&](int R, int G, int B) {
                const double l = 0.299 * R + 0.587 * G + 0.114 * B;
                sum += l, sq += l * l, n += 1;
            });
            // Variance as the mean of squares minus the square of the mean: half black and half
            // brightness 100 gives 5000 - 2500, so a deviation of 50. On a flat area rounding can
            // take the difference just below zero; the root would then be NaN, which compares
            // false with the limit and would let a blank area pass.
            const double sd = std::sqrt(std::fmax(sq / n - (sum / n) * (sum / n), 0.0));
            if (sd < min) {
                std::printf("FAIL --varied %s: brightness deviation %.1f < %.1f (a blank area)\n", argv[i + 1], sd, min);
                ++failures;
            }
            // Skips the values just used; the loop's own ++i then steps to the next check.
            i += 2;
        } else if (check == "--has") {
            need(i, 4);
            Region r = region(argv[i + 1]);
            int cr = 0, cg = 0, cb = 0;
            std::sscanf(argv[i + 2], "%d,%d,%d", &cr, &cg, &cb);
            const double tol = std::atof(argv[i + 3]), frac = std::atof(argv[i + 4]);
            double hit = 0, n = 0;
            Each(pic, r, [&](int R, int G, int B) {
                // Straight-line distance in RGB: (250, 10, 0) lies about 11.2 from (255, 0, 0), so
                // a tolerance of 12 accepts it and 10 does not.
                const double d = std::sqrt(double((R - cr) * (R - cr) + (G - cg) * (G - cg) + (B - cb) * (B - cb)));
                hit += d <= tol ? 1 : 0;
                n += 1;
            });
            if (hit / n < frac) {
                std::printf("FAIL --has %s %s: %.3f of the pixels match, wanted %.3f\n", argv[i + 1], argv[i + 2], hit / n, frac);
                ++failures;
            }
            i += 4;
        } else if (check == "--differs") {
            need(i, 3);
            double a[3], b[3];
            Mean(pic, region(argv[i + 1]), a);
            Mean(pic, region(argv[i + 2]), b);
            const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
            if (d < std::atof(argv[i + 3])) {
                std::printf("FAIL --differs %s %s: mean colours %.1f apart\n", argv[i + 1], argv[i + 2], d);
                ++failures;
            }
            i += 3;
        } else {
            std::fprintf(stderr, "screenshot_check: unknown check '%s'\n", argv[i]);
            return 2;
        }
    }
    // With no checks given, the loop does not run and any readable PNG passes.
    if (failures == 0) std::printf("screenshot_check: %s (%dx%d) passed\n", argv[1], pic.w, pic.h);
    return failures == 0 ? 0 : 1;
}
