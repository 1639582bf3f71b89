// The data folder's small documents (support.json, brand.json, ai.json, recording.json), the content
// catalog, the free library's items and the feedback outbox: what each accepts, what it refuses, and
// what the loaders fall back to, on real files in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/forms/outbox.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/template.hpp"
#include "forms_support.hpp"

namespace forms_settings_docs_test {

using namespace core;
namespace fs = std::filesystem;

// Feeds JSON texts and real files to the parsers, loaders, savers and record builders of the
// settings, catalog, library and feedback code, and checks the outcome. The parsers return either
// a value or an error, so most tests pair a few accepted texts with a loop over refused ones. The
// loaders return plain values, and a missing or refused file shows up as defaults or an empty
// list. Tests that touch the disk share a fixture that gives each one its own folder. The last
// tests read a file as text while it is changed, cut or replaced underneath.
bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// A fresh folder per test, removed afterwards.
class FormsDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together form the folder name, so tests running at once in
        // separate processes don't share files. The remove_all below clears what an earlier run
        // with the same name and id may have left.
        dir_ = fs::temp_directory_path() / (std::string("korvane-forms-") + info->name() + "-" +
                                            std::to_string(static_cast<unsigned long>(::getpid())));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Replaces any earlier content. The stream is a temporary that closes at the end of the
    // statement, so the bytes are in the file before the next line loads it.
    void write(std::string_view name, std::string_view bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    fs::path dir_;
};

TEST(FormsSettingsDocs, SupportBookkeeping) {
    EXPECT_EQ(memory_from_json("{}"), Memory{});
    EXPECT_EQ(memory_from_json(" [] \n"), Memory{});
    // Key names match by exact case: "Exports" counts as an unknown key and is skipped like
    // "future", so it neither overwrites exports nor counts as its duplicate. The two large
    // numbers are the highest 32-bit and 64-bit unsigned values and must arrive whole.
    auto full = memory_from_json(R"({"last_check": 1700000000, "skip_version": "1.4.0", "crash_handled": "c.log",
        "exports": 4294967295, "review_done": true, "Exports": 3, "future": {"a": [1, 2]}, "first_seen": 18446744073709551615})");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->last_check, 1700000000u);
    EXPECT_EQ(full->skip_version, "1.4.0");
    EXPECT_EQ(full->exports, 4294967295u);
    EXPECT_TRUE(full->review_done);
    EXPECT_EQ(full->first_seen, 18446744073709551615u);
    // A list fills the fields by position and may stop early: 5, "v" and "c" go to last_check,
    // skip_version and crash_handled, and the rest keep their defaults. Eight values fill the
    // record; the refused texts below include one with nine.
    auto three = memory_from_json(R"([5, "v", "c"])");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->crash_handled, "c");
    EXPECT_EQ(three->exports, 0u);
    EXPECT_TRUE(memory_from_json(R"([1, "", "", 2, true, false, 3, true])"));
    EXPECT_EQ(memory_from_json(forms_support::compact(full->to_value())), full);

    // Number form matters as well as value: 1700000000.0 is refused though it is whole, and
    // 4294967296 is one past the 32-bit limit. A repeated known key, a byte order mark or a second
    // value after the first also refuses the whole text.
    for (std::string_view text :
         {"", "  \n", "\xEF\xBB\xBF{}", R"({"last_check": 1.7e9})", R"({"last_check": 1700000000.0})",
          R"({"exports": -1})", R"({"exports": 4294967296})", R"({"exports": 1, "exports": 2})",
          R"({"review_done": 1})", R"({"skip_version": null})", "{} {}", "{} x",
          R"([1, "", "", 2, true, false, 3, true, 9])", "null", "\"{}\""})
        EXPECT_FALSE(memory_from_json(text)) << text;
    // Counting from 1 on the second line, "exports" with its quotes takes columns 1 to 9, the
    // colon 10 and the space 11, so column 12 is where the wrongly typed value starts.
    auto typed = memory_from_json("{\n\"exports\": \"3\"}");
    ASSERT_FALSE(typed);
    EXPECT_TRUE(contains(typed.error(), "line 2 column 12")) << typed.error();
    auto top = memory_from_json("7");
    ASSERT_FALSE(top);
    EXPECT_TRUE(contains(top.error(), "struct Memory")) << top.error();
}

TEST_F(FormsDataFolder, SupportBookkeepingLoadFallsBack) {
    EXPECT_EQ(Memory::load(dir_ / "support.json"), Memory{});
    write("support.json", R"({"exports": 12, "review_asked": true})");
    const Memory m = Memory::load(dir_ / "support.json");
    EXPECT_EQ(m.exports, 12u);
    EXPECT_TRUE(m.review_asked);
    // One wrong type drops the whole file: the valid exports of 12 is lost too, rather than kept
    // beside a default review_asked.
    write("support.json", R"({"exports": 12, "review_asked": 1})");
    EXPECT_EQ(Memory::load(dir_ / "support.json"), Memory{});
}

TEST_F(FormsDataFolder, BrandKitReadLoadAndSafeSave) {
    auto empty = brand_kit_from_json("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->font, "");
    EXPECT_EQ(empty->logo_corner, LogoCorner::TopRight);
    EXPECT_EQ(empty->logo_size, LogoSize::Medium);
    EXPECT_EQ(empty->logo_opacity, 1.0f);
    // The start-up kit is not the same as a parsed "{}": the font is empty in the parsed kit and
    // "inter-black" at start-up, and the other fields agree.
    BrandKit startup = *empty;
    startup.font = "inter-black";
    EXPECT_EQ(BrandKit::startup(), startup);

    // A null logo means none, while an empty intro stays present as an empty string. An enum value
    // may be a plain name or an object with that name as key and null as value. Opacity is kept as
    // written, so 5 is not cut down to 1.
    auto kit = brand_kit_from_json(R"({"logo": null, "intro": "", "name": "Acme", "colors": [], "logoCorner": "topLeft",
        "logoSize": {"large": null}, "logoOpacity": 5, "newer": {"x": [true]}})");
    ASSERT_TRUE(kit) << kit.error();
    EXPECT_FALSE(kit->logo);
    EXPECT_EQ(kit->intro, std::optional<std::string>(""));
    EXPECT_EQ(kit->logo_corner, LogoCorner::TopLeft);
    EXPECT_EQ(kit->logo_size, LogoSize::Large);
    EXPECT_EQ(kit->logo_opacity, 5.0f);
    // The hyphenated "top-left" is a second accepted spelling of "topLeft". Case and underscore
    // variants are refused below.
    EXPECT_EQ(brand_kit_from_json(R"({"logoCorner": "top-left"})")->logo_corner, LogoCorner::TopLeft);
    EXPECT_EQ(brand_kit_from_json(R"([null, "N", "F", ["#fff"]])")->colors, std::vector<std::string>{"#fff"});

    // Null is accepted for logo above but refused for name and colors, and one wrong element
    // refuses the whole colors list.
    for (std::string_view text :
         {R"({"logoCorner": "Top-Left"})", R"({"logoCorner": "top_left"})", R"({"colors": null})",
          R"({"colors": "#fff"})", R"({"colors": ["#fff", 1]})", R"({"logoOpacity": "1"})", R"({"name": null})", "{} ,",
          "[null,\"\",\"\",[],null,null,\"top-left\",\"small\",1,2]"})
        EXPECT_FALSE(brand_kit_from_json(text)) << text;

    // The loader: missing, empty, malformed and wrong files all give the start-up kit; the file stays.
    const fs::path file = dir_ / "brand.json";
    EXPECT_EQ(BrandKit::load(file), startup);
    // "TopLeft" is the C++ enumerator's spelling, not one the parser takes, so this well-formed
    // JSON still falls back. Reading the bytes back shows that loading doesn't repair or overwrite
    // a bad file.
    for (std::string_view bytes : {"", "{", R"({"logoCorner": "TopLeft"})"}) {
        write("brand.json", bytes);
        EXPECT_EQ(BrandKit::load(file), startup) << bytes;
        EXPECT_EQ(read_file_bytes(file), std::string(bytes));
    }

    // Saving replaces the file in one step and reads back equal; no temp file is left beside it.
    BrandKit saved = *kit;
    saved.logo = "/logos/a.png";
    saved.colors = {"#112233", "#ffffff"};
    ASSERT_TRUE(saved.save(file));
    EXPECT_EQ(BrandKit::load(file), saved);
    const BrandKit copy = saved.clone();
    EXPECT_EQ(copy, saved);
    // Counts what the folder holds: brand.json alone gives 1, and a leftover temporary file would
    // make it 2.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);
    // Saving a brand kit doesn't create the parent folder; it reports failure instead.
    // save_record_with differs and makes its folders.
    EXPECT_FALSE(saved.save(dir_ / "missing-folder" / "brand.json"));
}

TEST_F(FormsDataFolder, AiSettingsAndRecordingOptions) {
    auto gemini = ai_settings_from_json(R"({"provider": "Gemini"})");
    ASSERT_TRUE(gemini);
    EXPECT_EQ(gemini->provider, AiProvider::Gemini);
    EXPECT_FALSE(gemini->model);
    EXPECT_EQ(ai_settings_from_json(R"({"provider": {"OpenAi": null}, "model": "gpt"})")->provider, AiProvider::OpenAi);
    // Unlike the bookkeeping list, this one must have exactly two values: two nulls give the
    // defaults, while lists of zero, one or three are refused below.
    EXPECT_EQ(ai_settings_from_json("[null, null]"), AiSettings{});
    EXPECT_EQ(ai_settings_from_json(R"({"old": {"key": 1}})"), AiSettings{});
    // Provider names are case-sensitive, so "gemini" fails where "Gemini" passes. The last text
    // repeats a known key, which is refused even though the first value is null.
    for (std::string_view text : {R"({"provider": "gemini"})", R"(["Claude"])", "[]", R"(["Claude", null, 1])",
                                  R"({"model": 3})", R"({"model": null, "model": "m"})"})
        EXPECT_FALSE(ai_settings_from_json(text)) << text;

    auto rec = record_with_from_json(R"({"mic": false, "system": true})");
    ASSERT_TRUE(rec);
    // The fields run mic, system, cursor_fx, hide_app. The first two must be given; the last two
    // become true when absent, which is why [true, false, false] ends with a true hide_app and
    // [true] is refused.
    EXPECT_EQ(*rec, (RecordWith{false, true, true, true}));
    EXPECT_EQ(record_with_from_json("[true, false, false]"), (RecordWith{true, false, false, true}));
    for (std::string_view text :
         {R"({"mic": 0, "system": true})", R"({"mic": null, "system": true})", R"({"system": true})",
          R"({"mic": true})", R"({"mic": true, "mic": true, "system": true})", "[true]",
          "[true, true, true, true, true]"})
        EXPECT_FALSE(record_with_from_json(text)) << text;

    // Loaders: defaults for missing or rejected files.
    EXPECT_EQ(read_ai_settings(dir_), AiSettings{});
    // With no file, all four options are on, including the two that a file itself must state.
    EXPECT_EQ(read_record_with(dir_), (RecordWith{true, true, true, true}));
    write("ai.json", R"({"provider": "Claude", "model": "m1"})");
    EXPECT_EQ(read_ai_settings(dir_), (AiSettings{AiProvider::Claude, "m1"}));
    write("ai.json", R"({"provider": "claude"})");
    EXPECT_EQ(read_ai_settings(dir_), AiSettings{});
    write("recording.json", R"({"mic": false, "system": false, "hide_app": false})");
    EXPECT_EQ(read_record_with(dir_), (RecordWith{false, false, true, false}));
    // The first object is valid alone, but the second makes the whole text invalid. The result is
    // therefore the defaults, not the first object's two false values.
    write("recording.json", R"({"mic": false, "system": false} {"mic": true, "system": true})");
    EXPECT_EQ(read_record_with(dir_), (RecordWith{true, true, true, true}));

    // Saving writes the compact object, into a folder made on the way, and reads back the same.
    const std::filesystem::path nested = dir_ / "new" / "settings";
    save_record_with(nested, RecordWith{true, false, true, false});
    std::ifstream in(nested / "recording.json");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares the exact bytes, so key order and the lack of spaces are part of what is checked.
    // All four options are written, even those equal to their defaults.
    EXPECT_EQ(saved, R"({"mic":true,"system":false,"cursor_fx":true,"hide_app":false})");
    EXPECT_EQ(read_record_with(nested), (RecordWith{true, false, true, false}));
}

TEST(FormsSettingsDocs, ContentCatalog) {
    // An unknown key may even be repeated, as "version" is here; only repeats of known keys are
    // refused, as with "items" below.
    for (std::string_view text : {"{}", R"({"items": []})", "[]", R"({"version": 3, "version": 4})", "{}\n\n"})
        EXPECT_EQ(catalog_from_json(text), Catalog{}) << text;
    // Items may mix forms within one list. By position the values run id, kind, name, about, data,
    // files, a licence text and sha256, and an item may stop after name. The data object is kept
    // as given, with z still before a.
    auto c = catalog_from_json(R"({"items": [
        {"id": "a", "kind": "template", "name": "A"},
        ["b", {"music": null}, "B", "about", {"z": 1, "a": 2}, ["f.mp3"], "CC0", ["00ff"]],
        ["c", "stickers", "C"]]})");
    ASSERT_TRUE(c) << c.error();
    ASSERT_EQ(c->items.size(), 3u);
    EXPECT_EQ(c->items[0].about, "");
    EXPECT_TRUE(c->items[0].data.is_null());
    EXPECT_EQ(c->items[1].kind, CatalogKind::Music);
    EXPECT_EQ(forms_support::compact(c->items[1].data), R"({"z":1,"a":2})");
    EXPECT_EQ(c->items[1].sha256, std::vector<std::string>{"00ff"});
    // Three nested lists: the outer one is the catalog by position, the next its items, the
    // innermost one item.
    EXPECT_EQ(catalog_from_json(R"([[["x", "music", "X"]]])")->items.size(), 1u);

    // Position decides the meaning here: in the second text the catalog's first value is an object
    // where the item list belongs, and in the third a catalog has a second value it doesn't take.
    // Null doesn't stand for an absent about or files; leaving the key out does.
    const std::string_view failing[] = {
        R"({"items": null})",
        R"([{"id": "a", "kind": "music", "name": "A"}])",
        R"([[], []])",
        R"({"items": [["a", "music"]]})",
        R"({"items": [["a", "music", "A", "", null, [], "", [], 1]]})",
        R"({"items": [{"id": "a", "kind": "Music", "name": "A"}]})",
        R"({"items": [{"id": "a", "kind": "music", "name": "A", "name": "B"}]})",
        R"({"items": [], "items": []})",
        R"({"items": [{"id": "a", "kind": "music", "name": "A", "about": null}]})",
        R"({"items": [{"id": "a", "kind": "music", "name": "A", "files": null}]})",
        R"({"items": [{"kind": "music", "name": "A"}]})",
        "{},",
        "\xEF\xBB\xBF{}",
    };
    for (std::string_view text : failing) EXPECT_FALSE(catalog_from_json(text)) << text;
    auto missing = catalog_from_json(R"({"items": [{"name": "A", "kind": "music"}]})");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(contains(missing.error(), "missing field `id`")) << missing.error();
}

TEST(FormsSettingsDocs, FreeLibraryItems) {
    // By position an item runs title, file, mood, group, seconds, and only the first two are
    // required. The whole number 3 is accepted for seconds and becomes 3.0, while the string "3"
    // is refused below.
    auto lib = free_library_from_json(R"({"music": [{"title": "T", "file": "t.mp3", "seconds": 12.5, "Extra": [1]},
        ["U", "u.mp3", "calm", "piano", 3]], "stickers": [["S", "s.png"]]})");
    ASSERT_TRUE(lib) << lib.error();
    ASSERT_EQ(lib->music.size(), 2u);
    EXPECT_EQ(lib->music[0].seconds, 12.5);
    EXPECT_EQ(lib->music[0].mood, "");
    EXPECT_FALSE(lib->music[0].folder);
    EXPECT_EQ(lib->music[1].group, "piano");
    EXPECT_EQ(lib->music[1].seconds, 3.0);
    EXPECT_TRUE(lib->sounds.empty());
    EXPECT_EQ(lib->stickers[0].file, "s.png");
    for (std::string_view list :
         {R"([{"title": "T", "file": "f", "seconds": "3"}])", R"([["T"]])", R"([["T", "f", "", "", 1, 2]])",
          R"([{"title": "T", "File": "f"}])", R"([{"title": "T", "file": "f", "mood": null}])"}) {
        // Each bad list is tried alone and then inside a library, so one bad item must refuse the
        // whole library, not just its section. "File" is an unknown key, which leaves the required
        // file missing.
        EXPECT_FALSE(LibraryItem::list_from_json(list)) << list;
        EXPECT_FALSE(free_library_from_json(std::string(R"({"sounds": )") + std::string(list) + "}")) << list;
    }
}

TEST(FormsSettingsDocs, FeedbackOutboxRecords) {
    // An empty title and an unset allow_public are left out of the written record, but an empty
    // os_version is written. The expected text also fixes the app version and the system name, so
    // a change to either shows here.
    const Outgoing review = new_review_message(4, "", "Love it");
    EXPECT_EQ(forms_support::compact(review.to_value()),
              R"({"kind":"review","rating":4,"message":"Love it","app_version":"1.3.1","os":"linux","os_version":""})");
    Outgoing full = review;
    full.allow_public = true;
    full.diagnostics = "trace";
    full.device_id = "d";
    full.local_id = "l";
    const JsonValue v = full.to_value();
    std::vector<std::string> keys;
    // Collects keys in written order. The title is still empty, so ten keys appear and title isn't
    // among them.
    for (const auto& [k, value] : v.as_object()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "rating", "message", "allow_public", "app_version", "os",
                                              "os_version", "device_id", "diagnostics", "local_id"}));
    // The local_id stays in the stored record but is removed from the body that gets sent.
    EXPECT_FALSE(feedback_request_body(full).as_object().contains("local_id"));

    // Values read back give equal records.
    const std::string outbox =
        "[" + forms_support::compact(v) + ",\n" + forms_support::compact(review.to_value()) + "]";
    auto list = feedback_outbox_from_json(outbox);
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(*list, (std::vector<Outgoing>{full, review}));

    // Reading doesn't apply the 1 to 5 range that the builders do: a stored rating of 0 stays 0
    // and is not treated as absent. A null diagnostics becomes absent and is not written back.
    auto zero = feedback_outbox_from_json(
        R"([{"kind": "review", "rating": 0, "diagnostics": null, "later": 1, "app_version": "1", "os": "o", "os_version": "v"},
            ["problem", null, "", "m", "", false, "", "1", "o", "v"]])");
    ASSERT_TRUE(zero) << zero.error();
    EXPECT_EQ((*zero)[0].rating, std::optional<std::uint8_t>(0));
    EXPECT_FALSE((*zero)[0].diagnostics);
    EXPECT_FALSE((*zero)[0].to_value().as_object().contains("diagnostics"));
    EXPECT_EQ((*zero)[1].kind, "problem");

    // These four fields make a valid record by themselves, so each refusal below comes from the
    // one extra field. A rating of 300 doesn't fit in eight bits, and the second "kind" is a
    // duplicate.
    const std::string_view base = R"("kind": "review", "app_version": "1", "os": "o", "os_version": "v")";
    for (std::string_view extra : {R"("rating": 300)", R"("rating": -1)", R"("rating": 4.5)", R"("rating": "4")",
                                   R"("title": null)", R"("allow_public": null)", R"("kind": "x")"}) {
        const std::string text = "[{" + std::string(base) + ", " + std::string(extra) + "}]";
        EXPECT_FALSE(feedback_outbox_from_json(text)) << text;
    }
    EXPECT_FALSE(feedback_outbox_from_json(R"([{"kind": "review", "app_version": "1", "os_version": "v"}])"));
    // Seven values end before app_version, os and os_version, which are required in the list form
    // as well.
    EXPECT_FALSE(feedback_outbox_from_json(R"([["problem", null, "", "m", "", false, ""]])"));

    // Builders hold the rating to 1..5 and cut texts by characters.
    EXPECT_EQ(new_review_message(0, "t", "m").rating, std::optional<std::uint8_t>(1));
    EXPECT_EQ(new_review_message(9, "t", "m").rating, std::optional<std::uint8_t>(5));
    std::string long_title;
    // Each "é" takes two bytes in UTF-8, so the title has 130 characters in 260 bytes. A cut at
    // 120 bytes would leave only 60 characters.
    for (int i = 0; i < 130; ++i) long_title += "é";
    EXPECT_EQ(new_review_message(3, long_title, "m").title.size(), 240u);  // 120 two-byte characters
    const Outgoing problem = new_problem_message("broke", std::nullopt);
    EXPECT_EQ(problem.kind, "problem");
    EXPECT_FALSE(problem.rating || problem.diagnostics);
    // Diagnostics have their own, larger limit: 70000 characters are cut to 60000, and as these
    // are plain ASCII the byte size is the same number.
    EXPECT_EQ(new_problem_message("m", std::string(70000, 'x')).diagnostics->size(), 60000u);
}

TEST_F(FormsDataFolder, FeedbackOutboxFileReadsAsEmptyOnAnyFailure) {
    const fs::path file = dir_ / "feedback-outbox.json";
    EXPECT_TRUE(read_feedback_outbox(file).empty());
    write("feedback-outbox.json", R"([{"kind": "problem", "app_version": "1", "os": "o", "os_version": "v"}])");
    EXPECT_EQ(read_feedback_outbox(file).size(), 1u);
    // The first record is the one that loaded just above. The second lacks required fields, and
    // that empties the whole result instead of skipping one record.
    write("feedback-outbox.json",
          R"([{"kind": "problem", "app_version": "1", "os": "o", "os_version": "v"}, {"kind": "problem"}])");
    EXPECT_TRUE(read_feedback_outbox(file).empty());
}

// A link put where a log or probe file of ours belongs may point anywhere: opening it to write
// replaces the link with a new file, and never writes into the far file.
TEST_F(FormsDataFolder, AFileOpenedToWriteInPlaceReplacesALinkInItsPlace) {
    write("outside.txt", "kept");
    fs::create_symlink(dir_ / "outside.txt", dir_ / "app.log");
    // Had the open followed the link, the append would have turned "kept" into "keptline" in
    // outside.txt.
    const int fd = open_plain_file_for_writing(dir_ / "app.log", O_WRONLY | O_APPEND | O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "line\n", 5), 5);
    ::close(fd);
    // Opening by path follows links, so equal content alone couldn't show whether app.log is a
    // file of its own; hence the separate is_symlink checks.
    const auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read(dir_ / "outside.txt"), "kept");
    EXPECT_FALSE(fs::is_symlink(dir_ / "app.log"));
    EXPECT_EQ(read(dir_ / "app.log"), "line\n");
    // Without O_CREAT nothing may be made in its place: the open fails and the link stays.
    fs::remove(dir_ / "app.log");
    fs::create_symlink(dir_ / "outside.txt", dir_ / "app.log");
    EXPECT_LT(open_plain_file_for_writing(dir_ / "app.log", O_WRONLY | O_APPEND), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "app.log"));
    EXPECT_EQ(read(dir_ / "outside.txt"), "kept");
}

// ----- a large file's text taken without a copy: the same bytes and refusals as a plain read, and a
// file another program changes under the text told apart (never a crash, never taken for the text read)

// A few megabytes that differ page to page, so a torn or shifted text shows.
std::string pages_of_text(std::size_t bytes, char salt) {
    std::string s(bytes, ' ');
    // The page number is part of the sum, so the pattern shifts at each 4096-byte step. With salt
    // 0, byte 0 is 'a', byte 1 is 'h', and byte 4096 gives (1 + 28672) % 26 = 21, or 'v'. Another
    // salt below 26 changes every byte.
    for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>('a' + (i / 4096 + i * 7 + salt) % 26);
    return s;
}

TEST_F(FormsDataFolder, AChangeUnderTheTextIsToldApartFromTheTextRead) {
    const std::string original = pages_of_text(3u << 20, 0);
    struct Case {
        const char* name;
        // Returns void because a failed ASSERT_EQ leaves its function with a bare return. Such a
        // failure ends only the change, and the loop below carries on.
        std::function<void(const fs::path&)> change;
        bool still;  // the text is still the file's content as taken
    };
    const Case cases[] = {
        {"left alone", [](const fs::path&) {}, true},
        {"written over in place, same size",
         [](const fs::path& f) {
             // Offset 1u << 20 lies well inside the 3 MiB file, so the size doesn't change. The
             // text is all lowercase, so "CHANGED" is sure to differ.
             const int fd = ::open(f.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "CHANGED", 7, 1u << 20), 7);
             ::close(fd);
         },
         false},
        {"written over, then its times set back",
         [](const fs::path& f) {
             struct stat before {};
             ASSERT_EQ(::stat(f.c_str(), &before), 0);
             const int fd = ::open(f.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "CHANGED", 7, 5), 7);
             // futimens takes the access time first, then the modification time. Both go back to
             // their old values, but the inode's change time moves on, so size and modification
             // time alone can't reveal this write.
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::futimens(fd, times), 0);
             ::close(fd);
         },
         false},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, 5000); }, false},
        {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); }, false},
        {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; }, false},
        // A whole new version put in its place: taking the old one's name away changes it too, so the
        // reader reads the new version whole.
        {"replaced by another file",
         [this](const fs::path& f) {
             // The new file has the same size but differs in every byte. The rename moves it over
             // the old name, while the mapped text still belongs to the old file.
             write("other", pages_of_text(3u << 20, 5));
             fs::rename(dir_ / "other", f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from the original bytes again, whatever the last change did. The
        // previous pass's text is already destroyed, so this write can't alter one still in use.
        write("doc.json", original);
        const fs::path file = dir_ / "doc.json";
        auto text = core::read_file_text(file);
        ASSERT_TRUE(text) << text.error();
        EXPECT_TRUE(text->mapped());
        EXPECT_EQ(text->view(), original);
        c.change(file);
        // Every byte is read after the change: a page gone from under the text must not end the program.
        volatile std::size_t sum = 0;
        // The sum is volatile, so the compiler can't drop the reads. Touching a mapped page beyond
        // a shortened file's end normally raises SIGBUS, which is what the two cut cases provoke.
        for (const char ch : text->view()) sum = sum + static_cast<unsigned char>(ch);
        // Asked after the bytes are used, not before: an earlier answer would say nothing of a
        // change made during the reading.
        EXPECT_EQ(text->still_as_taken(), c.still);
        if (c.still) {
            EXPECT_EQ(text->view(), original);
        }
        // Read again into memory, as a reader does then, it is the file as it is now.
        auto again = core::read_file_text(file, core::max_read_file_bytes, false);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->mapped());
        EXPECT_TRUE(again->still_as_taken());
        // If the plain read fails, "?" takes its place and the comparison fails instead of the
        // test throwing. After the cut to nothing, both sides are empty.
        EXPECT_EQ(std::string(again->view()), core::read_file_bytes(file).value_or("?"));
    }
}

TEST_F(FormsDataFolder, GivesWhatAPlainReadGives) {
    write("big.json", pages_of_text(2u << 20, 1));
    write("small.json", "{\"a\": 1}");
    write("empty.json", "");
    const fs::path big = dir_ / "big.json", small = dir_ / "small.json", empty = dir_ / "empty.json";
    fs::create_directories(dir_ / "folder");
    struct Case {
        fs::path file;
        std::uint64_t most;
    };
    // The table gives no expected outcomes; the plain read supplies them. The fourth row sets a 1
    // MiB limit on a 2 MiB file, and /dev/zero never ends, so its reported size can't be what
    // bounds the read.
    const Case cases[] = {{big, core::max_read_file_bytes},
                          {small, core::max_read_file_bytes},
                          {empty, core::max_read_file_bytes},
                          {big, 1u << 20},
                          {dir_ / "missing.json", core::max_read_file_bytes},
                          {dir_ / "folder", core::max_read_file_bytes},
                          {"/dev/zero", core::max_read_file_bytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " at most " + std::to_string(c.most));
        const auto bytes = core::read_file_bytes(c.file, c.most);
        for (const bool map : {true, false}) {
            auto text = core::read_file_text(c.file, c.most, map);
            // Both reads must succeed or fail together before either is unpacked, since the lines
            // below take the error or the bytes from both.
            ASSERT_EQ(text.has_value(), bytes.has_value());
            if (!text) {
                EXPECT_EQ(text.error(), bytes.error());
                continue;
            }
            EXPECT_EQ(text->view(), *bytes);
            EXPECT_TRUE(text->still_as_taken());
            // A moved text keeps its bytes and its watch on the file.
            core::FileText moved = std::move(*text);
            EXPECT_EQ(moved.view(), *bytes);
            EXPECT_TRUE(moved.still_as_taken());
        }
    }
}

}  // namespace forms_settings_docs_test
