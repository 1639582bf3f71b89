// Sticker and music packs of the content root and the add-ons folder: listings through the stamp cache,
// the pictures a sticker pack falls back to, their items joining the drawers with their own folder, and
// add-on files picked by hand (each kind, the status texts, the last of several paths); headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/templates/templates.hpp"
#include "core/forms/settings_docs.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/fakes.hpp"

namespace content_packs_test {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders as needed and replaces a file that exists. The stream is a temporary
// and closes at the semicolon, so the app can read the whole text on the next line of a test.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Each entry becomes "folder:title", with the folder's name and not the pack's own: the pack named
// "R" still reads "Retro:Z". A pack without entries leaves nothing here, so tests that care about
// such packs check the size as well.
std::vector<std::string> titles(const std::vector<app::ContentPack>& packs) {
    std::vector<std::string> out;
    for (const app::ContentPack& p : packs)
        for (const core::LibraryItem& i : p.entries) out.push_back(p.folder.filename().string() + ":" + i.title);
    return out;
}

// A content root of its own per test; the cache keys on the folders, so runs never see each other.
struct Roots {
    // `root` and `addons` are built from `dir`, so `dir` has to stay declared before them. The app
    // is told the root alone; the tests expect it to find the add-ons folder beside it under this
    // name.
    shell_test::TempDir dir;
    fs::path root = dir.path / "Library downloads";
    fs::path addons = dir.path / "Add-ons";
    Roots() { app::set_content_root(root); }
    // The root is process-wide state. It is emptied here, before `dir` is destroyed, so the next
    // test does not start with this one's folder.
    ~Roots() { app::set_content_root({}); }
};

TEST(ContentPacks, ListingsComeFromTheCacheUntilAKindFolderChanges) {
    Roots r;
    const fs::path stickers = r.root / "stickers";
    write(stickers / "Retro" / "b.PNG", "p");
    write(stickers / "Retro" / "a.png", "p");
    write(stickers / "Retro" / "c.jpg", "p");
    // Without a pack.json the pictures themselves are the list: the ending counts in any case
    // ("b.PNG"), the .jpg stays out, and the titles are the file names without their ending,
    // sorted.
    EXPECT_EQ(titles(app::sticker_packs()), (std::vector<std::string>{"Retro:a", "Retro:b"}));
    EXPECT_EQ(app::sticker_packs().front().entries.front().group, "Retro");

    // A change inside a pack folder leaves the kind folder's time alone: the second ask reads no file.
    write(stickers / "Retro" / "pack.json", R"({"name":"R","stickers":[{"title":"Z","file":"z.png"}]})");
    EXPECT_EQ(titles(app::sticker_packs()), (std::vector<std::string>{"Retro:a", "Retro:b"}));

    // A new pack folder changes it: everything is read again, in name order, content root first.
    write(r.addons / "stickers" / "Add" / "q.png", "p");
    write(stickers / "Neon" / "x.png", "p");
    // Retro now goes by its pack.json, so a and b give way to Z. "Add" would sort first by name
    // but comes last, because the add-ons folder follows the content root.
    EXPECT_EQ(titles(app::sticker_packs()), (std::vector<std::string>{"Neon:x", "Retro:Z", "Add:q"}));

    // Music packs need a pack.json with a list; an empty list is a pack without songs.
    write(r.root / "music" / "None" / "a.wav", "w");
    write(r.root / "music" / "Empty" / "pack.json", R"({"name":"E","license":"","music":[]})");
    write(r.root / "music" / "Songs" / "pack.json",
          R"({"music":[{"title":"One","file":"one.wav","mood":"calm"},{"title":"Out","file":"../x.wav"}]})");
    EXPECT_EQ(titles(app::music_packs()), (std::vector<std::string>{"Songs:One"}));
    // The two are "Empty" and "Songs". "None" has a song but no pack.json, so it is no pack, and
    // the "../x.wav" entry is dropped without taking its pack along.
    EXPECT_EQ(app::music_packs().size(), 2u);
}

TEST(ContentPacks, ATemplateKeyInBothFoldersKeepsTheContentRootsOne) {
    Roots r;
    const auto tmpl = [](std::string_view name) {
        return std::string(R"({"key":"pack-key","name":")") + std::string(name) +
               R"(","about":"","aspect":"9:16","slots":[2]})";
    };
    // This file would win if names decided, since "a.json" sorts before "z-any-name". The expected
    // order therefore proves that the content root is read first. The other file also shows that a
    // template there needs no .json ending.
    write(r.addons / "templates" / "a.json", tmpl("From add-ons"));
    write(r.root / "templates" / "z-any-name", tmpl("From the catalog"));
    write(r.root / "templates" / "two.json", tmpl("x") + " {}");  // a second value after it: skipped
    const auto listed = app::pack_templates();
    // Three files, two templates: the one with text after its value is out, while both with the
    // same key stay in the list. The lookup by key then answers with the content root's.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "From the catalog");
    EXPECT_EQ(app::template_by_key("pack-key")->name, "From the catalog");
}

TEST(ContentPacks, StickerPackRules) {
    Roots r;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expect;  // titles; empty: no pack
    };
    // An empty list means no pack even with pictures beside it, while a list of the wrong type or
    // a broken pack.json falls back to the pictures. "Z" before "a" shows that capitals sort
    // first. ".png" is a picture with an empty title. "a/../../x.png" comes down to "../x.png",
    // outside the pack, and is dropped like the absolute path.
    const std::vector<Case> cases{
        {"empty list", {{"pack.json", R"({"stickers":[]})"}, {"a.png", ""}, {"b.png", ""}}, {}},
        {"text list", {{"pack.json", R"({"stickers":"no"})"}, {"a.png", ""}}, {"a"}},
        {"not json", {{"pack.json", "{"}, {"Z.png", ""}, {"a.png", ""}}, {"Z", "a"}},
        {"dots", {{"x.y.png", ""}, {".png", ""}}, {"", "x.y"}},
        {"jpeg only", {{"a.jpg", ""}}, {}},
        {"files outside",
         {{"pack.json",
           R"({"stickers":[{"title":"In","file":"in.png"},{"title":"Abs","file":"/etc/x.png"},{"title":"Up","file":"a/../../x.png"}]})"}},
         {"In"}},
    };
    for (const Case& c : cases) {
        const fs::path folder = r.dir.path / "packs" / c.name;
        fs::create_directories(folder);
        for (const auto& [file, text] : c.files) write(folder / file, text);
        const auto pack = app::read_sticker_pack(folder);
        std::vector<std::string> got;
        if (pack)
            for (const core::LibraryItem& i : pack->entries) got.push_back(i.title);
        EXPECT_EQ(got, c.expect) << c.name;
        // `got` is empty both for no pack and for a pack without entries, so the presence of the
        // pack is checked on its own.
        EXPECT_EQ(pack.has_value(), !c.expect.empty()) << c.name;
    }
    EXPECT_FALSE(app::read_sticker_pack(r.dir.path / "packs" / "dots" / "x.y.png"));  // not a folder
}

TEST(ContentPacks, PackItemsJoinTheDrawersAfterTheLibraryWithTheirOwnFolder) {
    Roots r;
    const fs::path library = r.dir.path / "library";
    write(library / "index.json",
          R"({"music":[{"title":"Lib","file":"lib.wav"}],"sounds":[],"stickers":[{"title":"S","file":"s.png"}]})");
    // Has to stand before the lists are loaded, as the library folder is looked up through this
    // variable.
    shell_test::EnvGuard env({{"VEXEL_FREE_LIBRARY", library.string()}});
    write(r.addons / "stickers" / "Retro" / "a.png", "p");
    write(r.root / "music" / "Chill" / "pack.json",
          R"({"name":"Chill","license":"","music":[{"title":"Song","file":"song.wav","mood":"chill","seconds":0.0}]})");
    write(r.root / "music" / "Chill" / "song.wav", "w");

    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = r.dir.path / "store"});
    app::reload_library_lists(v);
    const auto& lists = drawers_of(v).library.lists;
    ASSERT_EQ(lists.stickers.size(), 2u);
    // `file` is relative to the kind folder and `folder` names that kind folder, so the two joined
    // give the picture's real path.
    EXPECT_EQ(lists.stickers[1].file, "Retro/a.png");
    EXPECT_EQ(lists.stickers[1].folder, std::optional((r.addons / "stickers").string()));
    EXPECT_EQ(lists.stickers[1].group, "Retro");
    ASSERT_EQ(lists.music.size(), 2u);
    // An item of the library itself carries no folder; its file is resolved against the library's,
    // which is what the last check of this test follows through to "lib.wav".
    EXPECT_EQ(lists.music[0].folder, std::nullopt);
    EXPECT_EQ(lists.music[1].file, "Chill/song.wav");
    EXPECT_TRUE(fs::exists(app::library_item_file(drawers_of(v).library, lists.music[1])));
    EXPECT_EQ(app::library_item_file(drawers_of(v).library, lists.music[0]), library / "lib.wav");
}

TEST(ContentPacks, NoFreeLibraryStillListsThePacks) {
    Roots r;
    shell_test::EnvGuard env({{"VEXEL_FREE_LIBRARY", (r.dir.path / "nowhere").string()}});
    // The song file is not written; the listing goes by pack.json alone.
    write(r.root / "music" / "P" / "pack.json", R"({"music":[{"title":"Song","file":"s.wav"}]})");
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = r.dir.path / "store"});
    app::reload_library_lists(v);
    EXPECT_EQ(drawers_of(v).library.lists.music.size(), 1u);
    EXPECT_TRUE(drawers_of(v).library.lists.sounds.empty());
    EXPECT_TRUE(drawers_of(v).library.lists.stickers.empty());
}

TEST(AddonFiles, EachKindByTheTableIntoItsFolder) {
    Roots r;
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = r.dir.path / "store"});
    const fs::path in = r.dir.path / "picked";
    struct Case {
        std::string name;
        std::string text;  // empty name part: a folder made below
        std::string status;
        std::string lands;  // where the copy lies in the add-ons folder; empty: nowhere
    };
    const std::string not_understood(app::addon_not_understood);
    // The members of the JSON decide the kind. "t.json" has a "style" too, but "slots" with "key"
    // makes it a template; "slots" alone is not enough. A list at the top level is refused even
    // with a look inside it. The ending counts in any case, and the copy keeps the name as picked,
    // as with "Warm.JSON".
    const std::vector<Case> cases{
        {"Warm.JSON", R"({"grade":{"glow":1}})", "Added the look. It's ready to use.", "looks/Warm.JSON"},
        {"t.json", R"({"slots":[1],"key":"k","style":{}})", "Added the template. It's ready to use.",
         "templates/t.json"},
        {"c.json", R"({"name":"C","style":{}})", "Added the caption style. It's ready to use.",
         "caption styles/c.json"},
        {"g.cube", "LUT_3D_SIZE 2", "Added the LUT. It's ready to use.", "luts/g.cube"},
        {"slots.json", R"({"slots":[1]})", not_understood, ""},
        {"list.json", R"([{"look":1}])", not_understood, ""},
        {"broken.json", R"({"look":)", not_understood, ""},
        {"notes.txt", "hello", not_understood, ""},
    };
    for (const Case& c : cases) {
        write(in / c.name, c.text);
        app::install_addon_path(v, in / c.name);
        // All cases share one view and each install overwrites the status, so it has to be read
        // before the next turn.
        EXPECT_EQ(status_of(v).text, c.status) << c.name;
        if (!c.lands.empty()) {
            EXPECT_EQ(core::read_file_bytes(r.addons / c.lands).value_or("?"), c.text) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(r.addons / "looks" / "slots.json"));

    // A folder with a picture in capitals, a text file and a link: the two files, never the link.
    write(in / "Party" / "HAT.PNG", "p");
    write(in / "Party" / "readme.txt", "r");
    write(in / "secret.txt", "s");
    fs::create_symlink(in / "secret.txt", in / "Party" / "link.png");
    fs::create_directories(in / "Party" / "inner");
    app::install_addon_path(v, in / "Party");
    EXPECT_EQ(status_of(v).text, "Added the sticker pack. It's ready to use.");
    EXPECT_TRUE(fs::exists(r.addons / "stickers" / "Party" / "HAT.PNG"));
    EXPECT_TRUE(fs::exists(r.addons / "stickers" / "Party" / "readme.txt"));
    EXPECT_FALSE(fs::exists(r.addons / "stickers" / "Party" / "link.png"));
    EXPECT_FALSE(fs::exists(r.addons / "stickers" / "Party" / "inner"));
    // The library was read again: the pack's sticker is in the drawer.
    const auto& stickers = drawers_of(v).library.lists.stickers;
    ASSERT_FALSE(stickers.empty());
    // This test does not set the library variable, so the number of stickers ahead of the pack is
    // not known. Packs join after the library, which makes the last entry the one to check.
    EXPECT_EQ(stickers.back().file, "Party/HAT.PNG");

    // A folder with nothing but a .jpg is refused, in line with the "jpeg only" pack rule above.
    write(in / "Photos" / "a.jpg", "j");
    app::install_addon_path(v, in / "Photos");
    EXPECT_EQ(status_of(v).text, not_understood);
}

TEST(AddonFiles, TheLastOfSeveralPathsWinsAndLooksAndLutsAreListedThroughTheCache) {
    Roots r;
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = r.dir.path / "store"});
    const fs::path in = r.dir.path / "picked";
    write(in / "Film.json", R"({"name":"Film","look":{"filter":"warm"}})");
    write(in / "Number.json", R"({"name":7,"curves":{}})");
    write(in / "g.cube", "LUT_3D_SIZE 2");
    write(in / "junk.txt", "x");
    // The files are installed one after the other and each sets the status, so the text of
    // junk.txt remains. The three good ones before it are in their folders all the same, as the
    // listings below show.
    app::addon_paths_picked(v, {in / "Film.json", in / "Number.json", in / "g.cube", in / "junk.txt"});
    EXPECT_EQ(status_of(v).text, app::addon_not_understood);

    const auto looks = app::list_addon_looks();
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].name, "Film");
    EXPECT_EQ(looks[1].name, "Number");  // a "name" that is no text: the file's stem
    ASSERT_EQ(app::list_addon_luts().size(), 1u);
    EXPECT_EQ(app::list_addon_luts()[0].name, "g");

    // Rewritten in place: the folder's time stays, so does the listing; a new file is seen.
    write(r.addons / "looks" / "Film.json", R"({"name":"Renamed","look":{}})");
    EXPECT_EQ(app::list_addon_looks()[0].name, "Film");
    // This also puts the picked Film.json back over the "Renamed" one, so the name expected at the
    // end is "Film" whether the listing is cached or read again.
    app::addon_paths_picked(v, {in / "g.cube", in / "Film.json"});  // the same files again replace theirs
    EXPECT_EQ(status_of(v).text, "Added the look. It's ready to use.");
    write(in / "b.cube", "LUT_3D_SIZE 2");
    app::install_addon_path(v, in / "b.cube");
    EXPECT_EQ(app::list_addon_luts().size(), 2u);
    EXPECT_EQ(app::list_addon_looks()[0].name, "Film");
}

TEST(AddonFiles, AFileNameThatIsNoTextIsListedWithReplacementCharacters) {
    Roots r;
    // The byte 0xFF cannot occur in UTF-8. The shown name gets U+FFFD in its place, but `path`
    // must keep the raw byte, or the file could no longer be opened.
    write(r.addons / "luts" / "warm\xff.cube", "LUT_3D_SIZE 2");
    write(r.addons / "looks" / "old\xfe.json", R"({"look":{}})");
    const auto luts = app::list_addon_luts();
    ASSERT_EQ(luts.size(), 1u);
    EXPECT_EQ(luts[0].name, "warm\uFFFD");
    EXPECT_EQ(luts[0].path.filename(), "warm\xff.cube");
    const auto looks = app::list_addon_looks();
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].name, "old\uFFFD");
}

TEST(AddonFiles, WithoutAnAddonsFolderNothingIsWritten) {
    shell_test::TempDir dir;
    // Without a content root there is no place for an add-ons folder, so the pick ends in a status
    // text of its own.
    app::set_content_root({});
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = dir.path / "store"});
    write(dir.path / "a.cube", "x");
    app::install_addon_path(v, dir.path / "a.cube");
    EXPECT_EQ(status_of(v).text, app::addon_no_folder);
}

}  // namespace
}  // namespace content_packs_test
