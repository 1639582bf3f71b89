// Finding music among chosen files and folders, the nearest standard frame format, and the checks on
// free-library file names, on a real temporary tree.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/media_files.hpp"

namespace media_files_test {

namespace fs = std::filesystem;
using namespace core;

// A fresh folder for one test, removed when the test ends, also when an ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "korvane-music-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer and
        // not a literal.
        path = ::mkdtemp(tmpl.data());
    }
    // The form taking an error_code is used so that a failed removal does not throw out of a
    // destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The content is a single letter, so whatever the scan accepts as music it accepts by name.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Dot files and dot folders inside a searched folder are left out, and the ending is compared
// without regard to case.
TEST(MusicScan, FoldersAreSearchedByTheRulesAndTheListIsOrdered) {
    TempDir t;
    const fs::path root = t.path / "Music";
    touch(root / "b.mp3");
    touch(root / "A.MP3");  // capitals count
    touch(root / "cover.jpg");
    touch(root / ".hidden.mp3");
    touch(root / ".cache" / "x.wav");
    touch(root / "Album" / "01.flac");
    touch(root / "Album" / "notes.aif");
    // Eight levels down is searched, nine is not.
    fs::path deep = root;
    // Makes nested folders d1 to d9 with one song in each; level9.ogg is the one that must be
    // absent from the result.
    for (int i = 1; i <= 9; ++i) {
        deep /= fmt::format("d{}", i);
        touch(deep / fmt::format("level{}.ogg", i));
    }
    // b.mp3 is reached twice, through the folder and by its own path, and must be listed once.
    const MusicScanResult scan = scan_music_paths({root, root / "b.mp3"}, true);
    std::vector<std::string> names;
    for (const fs::path& p : scan.files) names.push_back(p.lexically_relative(root).string());
    // Paths are ordered part by part, capitals first. The deepest songs come before the shallower
    // ones because "d8" sorts before "level7.ogg".
    EXPECT_EQ(names, (std::vector<std::string>{
                         "A.MP3", "Album/01.flac", "Album/notes.aif", "b.mp3", "d1/d2/d3/d4/d5/d6/d7/d8/level8.ogg",
                         "d1/d2/d3/d4/d5/d6/d7/level7.ogg", "d1/d2/d3/d4/d5/d6/level6.ogg", "d1/d2/d3/d4/d5/level5.ogg",
                         "d1/d2/d3/d4/level4.ogg", "d1/d2/d3/level3.ogg", "d1/d2/level2.ogg", "d1/level1.ogg"}));
    EXPECT_EQ(scan.not_music, 0u);  // counted only for picked files
    EXPECT_EQ(scan.beyond_limit, 0u);
}

// A file named directly is kept even with a leading dot, unlike one met while searching a folder.
// song.m4a is given twice and counted once, so the message speaks of 2 songs.
TEST(MusicScan, PickedFilesKeepDotsAndCountWhatIsNotMusic) {
    TempDir t;
    touch(t.path / ".secret.opus");
    touch(t.path / "photo.png");
    touch(t.path / "song.m4a");
    const MusicScanResult scan = scan_music_paths(
        {t.path / ".secret.opus", t.path / "photo.png", t.path / "song.m4a", t.path / "song.m4a"}, false);
    EXPECT_EQ(scan.files, (std::vector<fs::path>{t.path / ".secret.opus", t.path / "song.m4a"}));
    EXPECT_EQ(scan.not_music, 1u);
    EXPECT_EQ(music_added_text(scan),
              "Added 2 songs to your project. 1 file that aren't music was left out. They are in “Your music” here and "
              "in “In this project” under Media: press + to put one on the timeline, or drag it there.");
}

TEST(MusicScan, ABigFolderGivesTheFirst500InPathOrder) {
    TempDir t;
    // Files are created from s749 down to s000, so the order of creation is the reverse of the
    // order wanted. The list must be sorted before it is cut: s000 to s499 stay and 250 are
    // counted as beyond the limit.
    for (int i = 0; i < 750; ++i) touch(t.path / fmt::format("s{:03}.wav", 749 - i));
    const MusicScanResult scan = scan_music_paths({t.path}, true);
    ASSERT_EQ(scan.files.size(), 500u);
    EXPECT_EQ(scan.files.front().filename(), "s000.wav");
    EXPECT_EQ(scan.files.back().filename(), "s499.wav");
    EXPECT_EQ(scan.beyond_limit, 250u);
    EXPECT_EQ(
        music_added_text(scan),
        "Added 500 songs to your project (only the first 500 were taken: add the rest in another go). They are in "
        "“Your music” here and in “In this project” under Media: press + to put one on the timeline, or drag it "
        "there.");
    // Picked again, the same 500 come back: the scan does not look at the project.
    EXPECT_EQ(scan_music_paths({t.path}, true).files, scan.files);

    // Built by hand to check the wording for one song and several files left out; the 2 is the
    // count of files that are not music.
    const MusicScanResult one{{t.path / "a.wav"}, 0, 2};
    EXPECT_EQ(
        music_added_text(one),
        "Added 1 song to your project. 2 files that aren't music were left out. They are in “Your music” here and "
        "in “In this project” under Media: press + to put one on the timeline, or drag it there.");
}

TEST(MusicScan, UnreadableAndMissingPathsAreSkipped) {
    const MusicScanResult scan = scan_music_paths({"/nonexistent/folder", "/nonexistent/a.mp3"}, true);
    // A missing file with a music name is handed on; the import reports it if it cannot be opened.
    EXPECT_EQ(scan.files, (std::vector<fs::path>{"/nonexistent/a.mp3"}));
}

// Distance is the difference of the logarithms of width / height, so twice as wide and half as
// wide are equally far. 1440 x 1080 is 4:3, a factor of 4/3 from both square and 16:9, and the tie
// goes to square. A height of zero must still give an answer.
TEST(NearestFormat, ByLogDistanceWithTheFirstKeptOnTies) {
    struct Case {
        std::uint32_t w, h;
        FrameFormat want;
    };
    for (const Case& c : std::vector<Case>{{1080, 1440, FrameFormat::Feed},
                                           {1280, 1024, FrameFormat::Square},
                                           {3840, 1600, FrameFormat::Landscape},
                                           {1440, 1080, FrameFormat::Square},
                                           {1080, 1920, FrameFormat::Portrait},
                                           {100, 0, FrameFormat::Landscape}}) {
        EXPECT_EQ(nearest_standard_format(c.w, c.h), c.want) << c.w << "x" << c.h;
    }
}

// Zero is a real position and must not be taken for a missing one. Missing, negative, fractional
// or text values give the largest number, which places such an asset behind those with a valid
// order.
TEST(ImportOrder, OnlyNonNegativeWholeNumbersCount) {
    struct Case {
        std::optional<JsonValue> value;
        std::uint64_t want;
    };
    for (const Case& c : std::vector<Case>{{JsonValue(4), 4u},
                                           {JsonValue(0), 0u},
                                           {std::nullopt, UINT64_MAX},
                                           {JsonValue(-1), UINT64_MAX},
                                           {JsonValue(2.5), UINT64_MAX},
                                           {JsonValue("3"), UINT64_MAX}}) {
        Asset a;
        if (c.value) a.extra.set("importOrder", *c.value);
        EXPECT_EQ(import_order(a), c.want);
    }
}

TEST(LibraryNames, OnlyNamesInsideTheFolderAreTaken) {
    TempDir t;
    const fs::path lib = t.path / "lib";
    fs::create_directories(lib / "sfx");
    // lib2 begins with the same letters as lib, so comparing the paths as plain text would count
    // it as inside. The link lies in lib but leads out of it.
    fs::create_directories(t.path / "lib2");
    fs::create_symlink(t.path / "lib2", lib / "link");
    // The file need not exist, nor its folders in the next line. The expected path is resolved
    // first because the temporary folder may itself be reached through a link.
    EXPECT_EQ(library_path_inside(lib, "sfx/whoosh.wav"), fs::weakly_canonical(lib) / "sfx/whoosh.wav");
    EXPECT_EQ(library_path_inside(lib, "new/folder/a.wav"), fs::weakly_canonical(lib) / "new/folder/a.wav");
    // An empty path means refused. "." and "sfx/.." lead to the library folder itself, which is
    // not a file in it, and "link/x.wav" is inside by name but outside once the link is followed.
    for (const char* bad : {"../x.wav", "/etc/passwd", "sfx/../../lib2/x", "", ".", "link/x.wav", "sfx/.."}) {
        EXPECT_TRUE(library_path_inside(lib, bad).empty()) << bad;
    }
}

}  // namespace media_files_test
