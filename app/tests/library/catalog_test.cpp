// The content catalog against a server on 127.0.0.1 over TLS: loading with its failures and one fetch
// per run after a success, names and addresses refused where the catalog is read, installs of each
// kind with their compact files, and downloads that fail their SHA-256; headless (no app: each job
// runs at once).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/app_log.hpp"
#include "app/shell/content_catalog.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/library/catalog_server.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/library/catalog_panel.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/templates/catalog.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "captions/model.hpp"
#include "core/forms/settings_docs.hpp"
#include "tests/support/raw_http.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/fakes.hpp"

namespace catalog_test {
namespace {

namespace fs = std::filesystem;
const std::string catalog_path = "/library/v1/catalog.json";

// The digest helper takes a path, so the bytes go through a scratch file that the next call
// overwrites. A digest that can't be made comes back as an empty string.
std::string sha_of(const fs::path& dir, std::string_view bytes) {
    const fs::path f = dir / "sha-input";
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the file is hashed.
    std::ofstream(f, std::ios::binary) << bytes;
    return captions::file_sha256_hex(f).value_or("");
}

// Member order matters. dir comes first because the server writes its certificate there and the
// other paths lie inside it. Destruction runs in reverse, so the view and the environment guard go
// before the server, and the folder goes last.
struct Fixture {
    shell_test::TempDir dir;
    catalog_server::Server server{dir.path};
    fs::path root = dir.path / "Library downloads";
    std::unique_ptr<shell_test::EnvGuard> env;
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = dir.path / "store"});
    Fixture() {
        app::set_content_root(root);
        // Made in the constructor body because it needs the running server's address and
        // certificate. VEXEL_FREE_LIBRARY names a path the fixture doesn't create, so the drawer
        // counts checked later come from installs alone.
        env = std::make_unique<shell_test::EnvGuard>(
            std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
                {"VEXEL_CATALOG_URL", server.url(catalog_path)},
                {"VEXEL_CATALOG_CA_FILE", server.cert().string()},
                {"VEXEL_FREE_LIBRARY", (dir.path / "no library").string()}});
    }
    // The content root is set through a free function and outlives the fixture unless it is
    // cleared. This body runs before dir is destroyed, so the root doesn't point at a removed
    // folder.
    ~Fixture() { app::set_content_root({}); }
    // Replaces the served catalog. A list the view has already loaded stays as it is until
    // something fetches again.
    void catalog(std::string body, int status = 200) { server.answer(catalog_path, std::move(body), status); }
};

// Request counts are checked beside the flags, since the flags alone can't tell a fresh fetch from
// a kept result: a bad answer adds one request, reopening after a success adds none.
TEST(CatalogLoad, FailuresOfferCheckAgainAndASuccessIsFetchedOncePerRun) {
    Fixture f;
    ASSERT_TRUE(f.server.ready());
    struct Bad {
        const char* why;
        std::string body;
        int status;
    };
    // The rows cover the HTTP status, the item kind, the size and the JSON syntax. The oversized
    // body is one byte longer than catalog_max_bytes.
    const std::vector<Bad> bad{
        {"404", "", 404},
        {"unknown kind", R"({"items":[{"id":"a","kind":"video","name":"A"}]})", 200},
        {"over the cap", std::string(app::catalog_max_bytes + 1, ' '), 200},
        {"not json", "{", 200},
    };
    for (const Bad& b : bad) {
        f.catalog(b.body, b.status);
        const int before = f.server.hits(catalog_path);
        // The first row loads by opening the panel. While the panel stays open after a failure,
        // the later rows load through retry_catalog.
        if (templates_of(f.v).catalog_panel_open) app::retry_catalog(f.v);
        else app::open_catalog_panel(f.v);
        EXPECT_EQ(f.server.hits(catalog_path), before + 1) << b.why;
        EXPECT_TRUE(templates_of(f.v).catalog_failed) << b.why;
        // A failure must leave the list unset, not empty: an empty list is what a readable catalog
        // with nothing in it gives, as at the end of this test.
        EXPECT_FALSE(templates_of(f.v).catalog_items) << b.why;
    }

    // Closed and opened again after a failure: a new load at once.
    f.catalog(R"({"items":[{"id":"m","kind":"music","name":"Beats","files":["a.mp3"]},)"
              R"({"id":"s","kind":"stickers","name":"Faces","files":["1.png","2.png","3.png","4.png","5.png"]}]})");
    app::close_catalog_panel(f.v);
    app::open_catalog_panel(f.v);
    ASSERT_TRUE(templates_of(f.v).catalog_items);
    EXPECT_FALSE(templates_of(f.v).catalog_failed);
    // Items keep the order of the served document. One file gives the singular "1 song", and the
    // five files of the next item give the plural.
    EXPECT_EQ(app::catalog_row_detail(templates_of(f.v).catalog_items->at(0)), " \u00B7 1 song");
    EXPECT_EQ(app::catalog_row_detail(templates_of(f.v).catalog_items->at(1)), " \u00B7 5 stickers");
    // Taken after the successful load, so the comparison below measures the second opening alone.
    const int loaded = f.server.hits(catalog_path);
    app::close_catalog_panel(f.v);
    app::open_catalog_panel(f.v);
    EXPECT_EQ(f.server.hits(catalog_path), loaded);  // a loaded list is kept for the run
    EXPECT_TRUE(templates_of(f.v).catalog_panel_open);

    // Valid JSON without "items" is an empty catalog, not a failure. The two items loaded before
    // must be gone, which also shows that a retry fetches even when a list is already held.
    f.catalog(R"({"other":1})");
    app::retry_catalog(f.v);
    ASSERT_TRUE(templates_of(f.v).catalog_items);
    EXPECT_TRUE(templates_of(f.v).catalog_items->empty());  // no items: nothing new
}

// An item's id names a file or folder under the content root, and the last part of a file entry
// names the saved file, so both are checked while the catalog is read, before an install can use
// them.
TEST(CatalogLoad, NamesAndFilesThatCouldLeaveTheContentRootRefuseTheWholeCatalog) {
    // Goes through the JSON writer so that backslashes, NULs and control characters are escaped
    // and reach read_catalog as part of the name, not as broken JSON.
    const auto one = [](std::string_view id, std::string_view file) {
        core::JsonObject item{{"id", core::JsonValue(id)}, {"kind", "stickers"}, {"name", "N"}};
        item.set("files", core::JsonValue(core::JsonArray{core::JsonValue(file)}));
        core::JsonObject doc;
        doc.set("items", core::JsonValue(core::JsonArray{core::JsonValue(std::move(item))}));
        return core::json_to_string(core::JsonValue(std::move(doc)), core::JsonStyle::compact);
    };
    EXPECT_TRUE(app::read_catalog(one("pack-1", "stickers/a.png")));
    EXPECT_TRUE(app::read_catalog(one("pack-1", "https://cdn.example/x/b.png")));
    // Compares the error text as well, so failing for some other reason doesn't count as a
    // refusal.
    const auto refused = [](const std::expected<std::vector<core::CatalogItem>, std::string>& r) {
        return !r && r.error() == app::catalog_unreadable;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the length: "a\0b"sv has three characters, while a plain literal would
    // end at the NUL and test just "a".
    for (const std::string_view id : {""sv, "."sv, ".."sv, ".hidden"sv, "a/b"sv, "a\\b"sv, "a\0b"sv, "a\x01"sv})
        EXPECT_TRUE(refused(app::read_catalog(one(id, "a.png")))) << id;
    for (const std::string_view file : {"../a.png"sv, "stickers/../../a.png"sv, "/etc/passwd"sv, "a\\b.png"sv,
                                        "stickers/"sv, ".png"sv, "https://x/.."sv, "https://x/"sv, "a\0.png"sv})
        EXPECT_TRUE(refused(app::read_catalog(one("p", file)))) << file;
}

// Uses no server: the address is port 1 on this machine, where nothing is expected to listen, so
// the connection fails without leaving the computer.
TEST(CatalogLoad, AnUnreachableServerLeavesTheDrawersAsTheyWere) {
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    shell_test::EnvGuard env({{"VEXEL_CATALOG_URL", "https://127.0.0.1:1/library/v1/catalog.json"}});
    app::TestView v = app::TestView(core::new_project("P"), {.store_dir = dir.path / "store"});
    drawers_of(v).library.lists.stickers.push_back({.title = "Kept", .file = "k.png"});
    // A copy, not a reference; compared with itself, the live list would pass whatever the load
    // did to it. The entry pushed above gives a faulty load something to lose.
    const core::FreeLibrary before = drawers_of(v).library.lists;
    app::open_catalog_panel(v);
    EXPECT_TRUE(templates_of(v).catalog_failed);
    EXPECT_EQ(drawers_of(v).library.lists, before);
    // Plain http to another computer is never tried.
    EXPECT_TRUE(app::fetch_catalog_bytes("http://example.com/c.json", 1).error().starts_with("only secure"));
    // There is no Fixture here to clear the root, so the test does it itself.
    app::set_content_root({});
}

// A relative entry replaces the last part of the catalog's address: ".../v1/catalog.json" with
// "stickers/x.png" gives ".../v1/stickers/x.png". An entry with its own address stands alone.
TEST(CatalogFiles, AddressesResolveBesideTheCatalog) {
    struct Case {
        std::string catalog, entry;
        std::optional<std::string> expect;
    };
    // A file address is refused from an https catalog but accepted from a catalog that is itself a
    // file, so a downloaded list can't name files on this computer. The drive-letter row comes
    // back with two slashes before "C:", not three.
    const std::vector<Case> cases{
        {"https://h/library/v1/catalog.json", "stickers/x.png", "https://h/library/v1/stickers/x.png"},
        {"https://h/library/v1/catalog.json", "https://cdn/b.png", "https://cdn/b.png"},
        {"https://h/library/v1/catalog.json", "file:///etc/passwd", std::nullopt},
        {"file:///C:/cat/catalog.json", "music/a.mp3", "file://C:/cat/music/a.mp3"},
        {"file:///srv/cat/catalog.json", "file:///srv/other/a.mp3", "file:///srv/other/a.mp3"},
        {"catalog.json", "a.png", "a.png"},
    };
    for (const Case& c : cases) {
        const auto got = app::resolve_catalog_file(c.catalog, c.entry);
        // A refusal is turned into nullopt so that one comparison covers both outcomes.
        EXPECT_EQ(got ? std::optional(*got) : std::nullopt, c.expect) << c.entry;
    }
}

// The written JSON is compared byte for byte, so a change in key order, spacing or number format
// fails here. The installs run in sequence on one view, and each status text must replace the one
// before.
TEST(CatalogInstall, EachKindWritesItsCompactFiles) {
    Fixture f;
    ASSERT_TRUE(f.server.ready());
    // Marker bytes, not real media: these installs succeed without the files being playable or
    // drawable.
    const std::string png = "\x89PNG-one", song = "RIFF-song";
    f.server.answer("/library/v1/stickers/a.png", png);
    f.server.answer("/files/b.png", "\x89PNG-two");
    f.server.answer("/library/v1/music/calm.mp3", song);
    // "s1" mixes a file beside the catalog with one given by full address. Its sha256 list is
    // shorter than its file list: the digest belongs to a.png by position, and b.png must install
    // without one.
    f.catalog(
        R"({"items":[)"
        R"({"id":"t1","kind":"template","name":"Quick","data":{"key":"quick","name":"Quick","about":"A","aspect":"9:16","slots":[2,3]}},)"
        R"({"id":"c1","kind":"captionStyle","name":"Bold","data":null},)"
        R"({"id":"s1","kind":"stickers","name":"Faces","license":"MIT","files":["stickers/a.png",")" +
        f.server.url("/files/b.png") + R"("],"sha256":[")" + sha_of(f.dir.path, png) +
        R"("]},)"
        R"({"id":"m1","kind":"music","name":"Calm","license":"CC0","files":["music/calm.mp3"],"sha256":[")" +
        [&] {
            // The digest is sent in upper case and the install must still succeed, so letter case
            // can't matter. The cast is needed because toupper is undefined for negative char
            // values.
            std::string upper = sha_of(f.dir.path, song);
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return upper;
        }() +
        R"("]},)"
        R"({"id":"t2","kind":"template","name":"Broken","data":{"key":"b"}}]})");
    app::open_catalog_panel(f.v);
    ASSERT_TRUE(templates_of(f.v).catalog_items);

    app::get_catalog_item(f.v, "t1");
    EXPECT_EQ(status_of(f.v).text, "\u201CQuick\u201D is ready in Templates.");
    // The file is named after the item's id, "t1", not after the "quick" key inside its data, and
    // holds the data object alone. A missing file reads as "" and fails the comparison.
    EXPECT_EQ(core::read_file_bytes(f.root / "templates" / "t1.json").value_or(""),
              R"({"key":"quick","name":"Quick","about":"A","aspect":"9:16","slots":[2,3]})");
    EXPECT_EQ(app::catalog_item_button(f.v, templates_of(f.v).catalog_items->at(0)), "\u2713 Got it");

    app::get_catalog_item(f.v, "c1");
    EXPECT_EQ(status_of(f.v).text, "\u201CBold\u201D is ready in the caption styles.");
    // Unlike a template, a caption style is wrapped together with the item's name, and null data
    // is kept as a null style.
    EXPECT_EQ(core::read_file_bytes(f.root / "caption styles" / "c1.json").value_or(""),
              R"({"name":"Bold","style":null})");

    app::get_catalog_item(f.v, "s1");
    EXPECT_EQ(status_of(f.v).text, "\u201CFaces\u201D is ready in the Stickers panel.");
    // With no data in the catalog, the entries are made from the file names: "stickers/a.png"
    // loses its folder and becomes title "a" and file "a.png", grouped under the pack's name.
    EXPECT_EQ(core::read_file_bytes(f.root / "stickers" / "s1" / "pack.json").value_or(""),
              R"({"name":"Faces","license":"MIT","stickers":[{"title":"a","file":"a.png","group":"Faces"},)"
              R"({"title":"b","file":"b.png","group":"Faces"}]})");
    EXPECT_EQ(core::read_file_bytes(f.root / "stickers" / "s1" / "a.png").value_or(""), png);
    // The library was read again: both stickers are in the drawer, found in their pack folder.
    const auto& stickers = drawers_of(f.v).library.lists.stickers;
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(stickers.size(), 2u);
    // pack.json says "a.png", but the drawer's entry carries the pack's folder in front, so equal
    // file names in two packs stay apart.
    EXPECT_EQ(stickers[0].file, "s1/a.png");
    EXPECT_TRUE(fs::exists(app::library_item_file(drawers_of(f.v).library, stickers[1])));

    app::get_catalog_item(f.v, "m1");
    EXPECT_EQ(status_of(f.v).text, "\u201CCalm\u201D is ready in the Music panel.");
    // The mood falls back to the pack's name and the length to 0.0, since the catalog gives
    // neither.
    EXPECT_EQ(
        core::read_file_bytes(f.root / "music" / "m1" / "pack.json").value_or(""),
        R"({"name":"Calm","license":"CC0","music":[{"title":"calm","file":"calm.mp3","mood":"Calm","seconds":0.0}]})");
    EXPECT_EQ(drawers_of(f.v).library.lists.music.size(), 1u);

    // The data has a key but no name, aspect or slots. The catalog still loads with this item in
    // it; the refusal comes when the item is installed, and no file is left behind.
    app::get_catalog_item(f.v, "t2");
    EXPECT_EQ(status_of(f.v).text,
              "Couldn't download that: \u201CBroken\u201D isn't a template this version understands.");
    EXPECT_FALSE(fs::exists(f.root / "templates" / "t2.json"));
    // Must be cleared after a failure as well, because while it names an item, Get on another one
    // does nothing.
    EXPECT_FALSE(templates_of(f.v).installing_item);
}

// Covers two points of refusal: content that arrives but doesn't match its digest, and addresses
// or paths that the rules turn down.
TEST(CatalogInstall, AWrongDigestOrAnAddressOutsideTheRulesEndsWithASentenceAndWritesNothingOfIt) {
    Fixture f;
    ASSERT_TRUE(f.server.ready());
    f.server.answer("/library/v1/a.wav", "first");
    f.server.answer("/library/v1/b.wav", "second");
    f.server.answer("/library/v1/x.png", "sticker");
    const std::string good = sha_of(f.dir.path, "first");
    // 64 hex digits is the length of a SHA-256, so this digest is well formed and fails on its
    // value alone.
    const std::string wrong(64, 'a');
    // In "m" the digests pair with the files by position, so a.wav passes and b.wav fails. "abs"
    // lists an ordinary download, but its data points at an absolute path.
    f.catalog(
        R"({"items":[)"
        R"({"id":"m","kind":"music","name":"M","files":["a.wav","b.wav"],"sha256":[")" +
        good + R"(",")" + wrong +
        R"("]},)"
        R"({"id":"s","kind":"stickers","name":"S","files":["x.png"],"sha256":[")" +
        wrong +
        R"("]},)"
        R"({"id":"local","kind":"stickers","name":"L","files":["file:///etc/hostname"]},)"
        R"({"id":"plain","kind":"stickers","name":"P","files":["http://example.com/x.png"]},)"
        R"({"id":"abs","kind":"music","name":"A","files":["a.wav"],"data":[{"title":"t","file":"/etc/passwd"}]}]})");
    app::open_catalog_panel(f.v);
    ASSERT_TRUE(templates_of(f.v).catalog_items);

    app::get_catalog_item(f.v, "m");
    EXPECT_EQ(status_of(f.v).text,
              "Couldn't download that: \u201Cb.wav\u201D didn't download properly. Please try again.");
    const fs::path pack = f.root / "music" / "m";
    // a.wav passed before b.wav failed, and it is not rolled back. Without pack.json the pack
    // doesn't count as installed, so the button still offers "Get".
    EXPECT_TRUE(fs::exists(pack / "a.wav"));
    EXPECT_FALSE(fs::exists(pack / "b.wav"));
    EXPECT_FALSE(fs::exists(pack / "pack.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pack), fs::directory_iterator{}), 1);  // no part file left
    EXPECT_EQ(app::catalog_item_button(f.v, templates_of(f.v).catalog_items->at(0)), "Get");

    app::get_catalog_item(f.v, "s");
    EXPECT_EQ(status_of(f.v).text,
              "Couldn't download that: \u201Cx.png\u201D didn't download properly. Please try again.");
    EXPECT_FALSE(fs::exists(f.root / "stickers" / "s" / "x.png"));

    for (const char* id : {"local", "plain", "abs"}) {
        app::get_catalog_item(f.v, id);
        EXPECT_TRUE(status_of(f.v).text.starts_with("Couldn't download that: ")) << id;
        // The loop mixes sticker and music items, so both folders are checked for each id.
        EXPECT_FALSE(fs::exists(f.root / "stickers" / id / "pack.json")) << id;
        EXPECT_FALSE(fs::exists(f.root / "music" / id / "pack.json")) << id;
    }
    // Nothing from a failed install may reach the drawers, even though a.wav is still on disk.
    EXPECT_TRUE(drawers_of(f.v).library.lists.stickers.empty());
    EXPECT_TRUE(drawers_of(f.v).library.lists.music.empty());
}

// A server that breaks off, sends the download elsewhere or refuses: each kind of failure is one
// plain sentence, and curl's own words are kept for app.log.
TEST(CatalogInstall, TransferFailuresAreSaidInPlainWordsAndCurlsGoToTheLog) {
    Fixture f;
    ASSERT_TRUE(f.server.ready());
    // The log is read from the parent of this data folder, so that parent is created before the
    // first failure is logged.
    const shell_test::EnvGuard data{{"VEXEL_DATA_DIR", (f.dir.path / "Korvane" / "Projects").string()}};
    fs::create_directories(f.dir.path / "Korvane");
    // exchange() switches logging on and returns the earlier setting, which the test's last line
    // puts back.
    const bool was_logging = app::app_log_enabled.exchange(true);
    // Writes raw responses because these must be wrong on purpose. It speaks plain HTTP, which the
    // editor accepts here for an address on this machine.
    testsupport::RawHttpServer hostile([](int fd, const std::string& head, testsupport::RawHttpServer&) {
        const auto answer = [&](std::string_view text) { (void)testsupport::RawHttpServer::send_all(fd, text); };
        // Promises 1000 bytes but sends the 10 of "only ten b", so the transfer can't be complete.
        if (head.starts_with("GET /cut")) answer("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly ten b");
        else if (head.starts_with("GET /away"))
            answer("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x.png\r\nContent-Length: 0\r\n\r\n");
        else if (head.starts_with("GET /busy")) answer("HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n");
        else answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    ASSERT_TRUE(hostile.ready());
    struct Case {
        const char* path;
        const char* said;
        const char* curl_words;  // curl's text that must not reach the person
    };
    const std::vector<Case> cases{
        {"/cut.png", "the download stopped before the end. Try again.", "Transferred a partial file"},
        {"/away.png", "the library sent it to an address this editor doesn't use.", "Unsupported protocol"},
        {"/busy.png", "the library's server is having trouble. Try again later.", "503"},
        {"/gone.png", "the library doesn't have that file any more.", "404"},
    };
    std::string items;
    for (const Case& c : cases) {
        // Fetched directly first, which gives the bare sentence without the text an install puts
        // in front.
        const auto got = app::fetch_catalog_bytes(hostile.url(c.path), 10);
        ASSERT_FALSE(got) << c.path;
        EXPECT_EQ(got.error(), c.said) << c.path;
        EXPECT_EQ(got.error().find(c.curl_words), std::string::npos) << c.path;
        if (!items.empty()) items += ",";
        // The id is the three characters after the slash, so "/cut.png" becomes "cut", the id
        // installed below.
        items += R"({"id":")" + std::string(c.path + 1, 3) + R"(","kind":"stickers","name":"N","files":[")" +
                 hostile.url(c.path) + R"("]})";
    }
    f.catalog(R"({"items":[)" + items + "]}");
    app::open_catalog_panel(f.v);
    ASSERT_TRUE(templates_of(f.v).catalog_items);
    // The same failure through a whole install: the sentence gets its "Couldn't download that: "
    // prefix, and no partial file may stay under the final name.
    app::get_catalog_item(f.v, "cut");
    EXPECT_EQ(status_of(f.v).text, "Couldn't download that: the download stopped before the end. Try again.");
    EXPECT_FALSE(fs::exists(f.root / "stickers" / "cut" / "cut.png"));

    const std::string log = shell_test::read_text(f.dir.path / "Korvane" / "app.log");
    EXPECT_NE(log.find("Transferred a partial file"), std::string::npos) << log;
    // The full address is logged too, so an entry shows which download failed.
    EXPECT_NE(log.find(hostile.url("/cut.png")), std::string::npos) << log;
    app::app_log_enabled.store(was_logging);
}

}  // namespace
}  // namespace catalog_test
