/*
 * Checks how .cube text is parsed, how a parsed table recolours a frame, and how tables loaded
 * from disk are cached. Most texts are generated by one helper, so each case differs from a valid
 * table in one respect. The file tests write real files and watch the loader's read counter, error
 * messages and returned handles to tell a cached answer from a fresh read. The loader's state
 * outlives a single test, so those tests use paths of their own and put the cache limit back.
 */
#include "media/kernels/lut.hpp"
#include "media/tests/kernels_fixtures.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// A named namespace: unity builds merge the test files of this folder.
namespace kernels_lut_test {

namespace fs = std::filesystem;
using kerneltest::noise;
using kerneltest::solid;
using media::BgraFrame;

// A .cube text of size n, entries listed red fastest; `colour` gives the output of grid (r, g, b).
std::string cube(uint32_t n, const std::function<std::array<float, 3>(uint32_t, uint32_t, uint32_t)>& colour,
                 const std::string& head = "", const char* eol = "\n") {
    std::string s = head + "LUT_3D_SIZE " + std::to_string(n) + eol;
    for (uint32_t b = 0; b < n; ++b)
        for (uint32_t g = 0; g < n; ++g)
            for (uint32_t r = 0; r < n; ++r) {
                const auto c = colour(r, g, b);
                s += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + eol;
            }
    return s;
}

// Fits size 2 only, where the grid indices 0 and 1 are themselves the output levels.
std::array<float, 3> identity2(uint32_t r, uint32_t g, uint32_t b) { return {float(r), float(g), float(b)}; }

class KernelsLutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs side by side apart. Separate paths also matter
        // because loaded tables are cached by path, so a shared name could return another test's
        // table.
        dir_ = fs::temp_directory_path() / ("kernels_lut_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // Binary mode keeps line ends and odd bytes as given. The temporary stream closes at the
        // end of this statement, so the file is complete before its path is used.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path dir_;
};

TEST(KernelsLut, ParserMessagesAndAcceptedForms) {
    const std::string not_cube = "That doesn't look like a 3D .cube LUT.";
    const std::string bad_line = "A line of the LUT isn't three numbers.";
    const std::string bad_size = "The LUT's size isn't readable.";
    std::string short33 = cube(33, [](uint32_t r, uint32_t g, uint32_t b) {
        return std::array<float, 3>{r / 32.0f, g / 32.0f, b / 32.0f};
    });
    // The search starts before the final newline and so finds the end of the line before last;
    // everything after it, one line, goes. 33 × 33 × 33 = 35,937 entries are needed.
    short33.erase(short33.rfind('\n', short33.size() - 2) + 1);  // 35,936 data lines
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: parses
    };
    // A size that can't be read as a whole number has its own message. Size 1 is readable and even
    // has its one matching entry, yet is refused as no 3D LUT. When the size is given twice, the 8
    // entries need only fit the last one, 2, not the 125 of size 5.
    const Case cases[] = {
        {"identity", cube(2, identity2), ""},
        {"comments, title, keywords",
         cube(2, identity2, "# made by hand\nTITLE \"x\"\nLUT_3D_INPUT_RANGE 0 1\n+ ignored\n"), ""},
        {"crlf", cube(2, identity2, "", "\r\n"), ""},
        {"plus size", "LUT_3D_SIZE +2\n" + cube(2, identity2).substr(14), ""},
        {"later size wins", "LUT_3D_SIZE 5\n" + cube(2, identity2), ""},
        {"33 short by one", short33, not_cube},
        {"size 1", "LUT_3D_SIZE 1\n0 0 0\n", not_cube},
        {"size 257", "LUT_3D_SIZE 257\n", not_cube},
        {"no size", "0 0 0\n", not_cube},
        {"empty", "", not_cube},
        {"size 17.0", "LUT_3D_SIZE 17.0\n", bad_size},
        {"size missing", "LUT_3D_SIZE\n", bad_size},
        {"size overflow", "LUT_3D_SIZE 99999999999999999999999\n", bad_size},
        {"two numbers", "LUT_3D_SIZE 2\n0 0\n", bad_line},
        {"four numbers", "LUT_3D_SIZE 2\n0 0 0 0\n", bad_line},
        {"1D", "LUT_1D_SIZE 1024\n", "That's a 1D LUT; only 3D .cube LUTs are supported."},
        {"min of two", "DOMAIN_MIN 0 0\n", "The LUT's DOMAIN_MIN isn't readable."},
        {"max of four", "DOMAIN_MAX 1 1 1 1\n", "The LUT's DOMAIN_MAX isn't readable."},
        {"text", "Hello, this is a letter.\nIt has no numbers at all.\n", not_cube},
    };
    for (const Case& c : cases) {
        const auto got = media::parse_cube_lut(c.text);
        if (c.error.empty()) {
            // The message is built only when the check fails, so error() is read only when there
            // is one.
            ASSERT_TRUE(got.has_value()) << c.what << ": " << got.error();
            EXPECT_EQ(got->size, 2u) << c.what;
            EXPECT_EQ(got->entries.size(), 8u) << c.what;
        } else {
            ASSERT_FALSE(got.has_value()) << c.what;
            EXPECT_EQ(got.error(), c.error) << c.what;
        }
    }

    // A piece that is no number is skipped: 0.1 0.2 x 0.3 reads as three numbers.
    std::string skipped = "LUT_3D_SIZE 2\n0.1 0.2 x 0.3\n" + cube(2, identity2).substr(14);
    // The extra line put in front makes nine entries, so the last one is dropped to get back to
    // the eight that size 2 needs.
    skipped.erase(skipped.rfind('\n', skipped.size() - 2) + 1);
    const auto s = media::parse_cube_lut(skipped);
    ASSERT_TRUE(s.has_value()) << s.error();
    EXPECT_EQ(s->entries[0], (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    const auto d = media::parse_cube_lut("DOMAIN_MIN 0 0.1 0\nDOMAIN_MAX 1 1 0.5\n" + cube(2, identity2));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->domain_min, (std::array<float, 3>{0, 0.1f, 0}));
    EXPECT_EQ(d->domain_max, (std::array<float, 3>{1, 1, 0.5f}));
}

TEST(KernelsLut, ApplyingMapsColoursTrilinearly) {
    const BgraFrame src = noise(37, 11, 2);
    const auto id = media::parse_cube_lut(cube(2, identity2));
    BgraFrame f = src;
    media::apply_lut(*id, f);
    EXPECT_TRUE(f.data == src.data);

    // Red and blue swapped; the output's first component goes to the red byte.
    const auto swap = media::parse_cube_lut(cube(2, [](uint32_t r, uint32_t g, uint32_t b) {
        return std::array<float, 3>{float(b), float(g), float(r)};
    }));
    f = src;
    media::apply_lut(*swap, f);
    // Frame bytes run blue, green, red, alpha, while the table lists red first. Mixing up the two
    // orders would leave the identity case above passing, but not this one.
    for (size_t i = 0; i < f.data.size(); i += 4) {
        EXPECT_EQ(f.data[i], src.data[i + 2]);
        EXPECT_EQ(f.data[i + 2], src.data[i]);
        EXPECT_EQ(f.data[i + 3], src.data[i + 3]);
    }

    // Outputs beyond 0 … 1 are held; a 0 … 0.5 domain puts 128 and above on the top of the grid.
    const auto wild = media::parse_cube_lut("DOMAIN_MAX 0.5 0.5 0.5\n" + cube(2, [](uint32_t r, uint32_t, uint32_t) {
                                                return std::array<float, 3>{r ? 3.0f : -1.0f, 0.5f, 0.5f};
                                            }));
    BgraFrame w = solid(3, 1, 0, 0, 0, 9);
    // Byte 2 of each pixel is red, so the three pixels have red 0, 128 and 64. 128 / 255 = 0.502
    // is past the domain's end of 0.5, so it takes the top entry, 3, which is held to 255.
    w.data[4 + 2] = 128;
    w.data[8 + 2] = 64;
    media::apply_lut(*wild, w);
    EXPECT_EQ(w.data[2], 0);
    EXPECT_EQ(w.data[4 + 2], 255);
    EXPECT_EQ(w.data[8 + 2], 255);  // 64 sits at 0.502 of the span: −1 + 4 × 0.502 > 1, held to 255
    EXPECT_EQ(w.data[1], 128);
    EXPECT_EQ(w.data[3], 9);

    // The square root and the square make neighbouring grid steps unequal, so the thread check
    // runs on a table that is not a plain straight line.
    const auto ramp = media::parse_cube_lut(cube(17, [](uint32_t r, uint32_t g, uint32_t b) {
        return std::array<float, 3>{std::sqrt(r / 16.0f), g / 16.0f, b * b / 256.0f};
    }));
    const BgraFrame big = noise(257, 64, 6);
    kerneltest::expect_same_on_threads([&] {
        BgraFrame x = big;
        media::apply_lut(*ramp, x);
        return x;
    });
}

TEST_F(KernelsLutFiles, LoadingCachesByPathAndFailuresByFileVersion) {
    const fs::path missing = dir_ / "missing.cube";
    EXPECT_EQ(media::load_look(missing.string()).error(), "That LUT file can't be read.");
    // Asked again, the failure comes back without another try; once the file exists it is read.
    uint64_t reads = media::lut_file_reads.load();
    EXPECT_EQ(media::load_look(missing.string()).error(), "That LUT file can't be read.");
    // The counter was taken after the first failure, so an unchanged value means that the second
    // answer came from memory.
    EXPECT_EQ(media::lut_file_reads.load(), reads);
    EXPECT_EQ(media::lut_known_failure(missing.string()), "That LUT file can't be read.");
    write("missing.cube", cube(2, identity2));
    EXPECT_TRUE(media::load_look(missing.string()).has_value());
    EXPECT_EQ(media::lut_file_reads.load(), reads + 1);
    EXPECT_FALSE(media::lut_known_failure(missing.string()));
    // The byte e9 followed by a quote is not valid UTF-8, and such a file counts as unreadable
    // even though the table in it is complete.
    EXPECT_EQ(media::load_look(write("latin1.cube", "TITLE \"caf\xe9\"\n" + cube(2, identity2)).string()).error(),
              "That LUT file can't be read.");
    EXPECT_EQ(media::load_look(dir_.string()).error(), "That LUT file can't be read.");
    const fs::path not_lut = write("notes.cube", "shopping list\n");
    EXPECT_EQ(media::load_look(not_lut.string()).error(), "That doesn't look like a 3D .cube LUT.");

    // Unchanged, it is not read again; fixed on disk (a new size and time), the next call reads it.
    reads = media::lut_file_reads.load();
    EXPECT_FALSE(media::load_look(not_lut.string()).has_value());
    EXPECT_EQ(media::lut_file_reads.load(), reads);
    write("notes.cube", cube(2, identity2));
    const auto first = media::load_look(not_lut.string());
    ASSERT_TRUE(first.has_value());
    const std::string doubled = (dir_ / "." / "notes.cube").string();
    std::string spelled = doubled;
    spelled.insert(spelled.find("notes.cube"), "/");
    const auto second = media::load_look(spelled);
    ASSERT_TRUE(second.has_value());
    // The path with an extra "." and "/" must reach the same cache entry, so both handles point at
    // one object, not at two equal ones.
    EXPECT_EQ(first->get(), second->get());
    // Changing the file afterwards does not change the cached LUT.
    write("notes.cube", cube(2, [](uint32_t, uint32_t, uint32_t) { return std::array<float, 3>{0, 0, 0}; }));
    // Unlike failures, a loaded table stays under its path whatever happens to the file. Entry 7
    // is the last grid point (1, 1, 1); a fresh read would give zeros.
    EXPECT_EQ((*media::load_look(not_lut.string()))->entries[7], (std::array<float, 3>{1, 1, 1}));
}

TEST_F(KernelsLutFiles, CacheKeysAndLimits) {
    EXPECT_EQ(media::lut_cache_key("/a//b/./c.cube"), "/a/b/c.cube");
    EXPECT_EQ(media::lut_cache_key("./a/b/"), "./a/b");
    EXPECT_EQ(media::lut_cache_key("a/B.cube"), "a/B.cube");

    // Over a gibibyte: refused unread (a sparse file takes no disk).
    const fs::path huge = dir_ / "huge.cube";
    { std::ofstream(huge) << "x"; }
    fs::resize_file(huge, media::kMaxLutFileBytes + 1);
    EXPECT_EQ(media::load_look(huge.string()).error(), "That LUT file can't be read.");

    // A bounded cache: with room for one LUT, loading a second drops the first, whose handle lives on.
    const fs::path a = write("a.cube", cube(2, identity2));
    const fs::path b = write("b.cube", cube(2, identity2));
    media::set_lut_cache_limit(1);
    const auto la = media::load_look(a.string());
    ASSERT_TRUE(la.has_value());
    ASSERT_TRUE(media::load_look(b.string()).has_value());
    // Other text is written so that the two outcomes differ: a cached table would still load,
    // while a fresh read meets a 1D LUT and fails.
    write("a.cube", "LUT_1D_SIZE 4\n");
    EXPECT_FALSE(media::load_look(a.string()).has_value());  // read again: the entry was evicted
    EXPECT_EQ((*la)->entries.size(), 8u);
    ASSERT_TRUE(media::load_look(b.string()).has_value());
    // The limit belongs to the cache shared by the whole process, so later tests would otherwise
    // run with the tiny one.
    media::set_lut_cache_limit(media::kLutCacheBytes);
}

}  // namespace kernels_lut_test
