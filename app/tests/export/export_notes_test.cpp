// What the done screen says of files broken in every way a person's files break (cut short, zeroed,
// a stream taken out, another kind of file under a video's name, random bytes, a stretch damaged, a
// look file that is none): every reader of the export meets them, and each note it leaves is a
// sentence of our own naming the file, never the libraries' words.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/tests/export/phone_projects.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "core/export/settings.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"
#include "tests/support/damaged_media.hpp"
#include "tests/support/library_words.hpp"
#include "tests/support/media_fixtures.hpp"

namespace export_notes_test {
namespace {

namespace fs = std::filesystem;
using export_test::media_clip;

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void cut(const fs::path& from, const fs::path& to, double share) {
    const std::string bytes = read_bytes(from);
    write_bytes(to, bytes.substr(0, static_cast<std::size_t>(double(bytes.size()) * share)));
}

struct Broken {
    fs::path file;
    core::AssetKind kind = core::AssetKind::Video;
    bool sound = true;  // what the asset says, as the import found it before the file broke
};

TEST(ExportNotes, EveryReadersFailureOnFilesBrokenEveryWayIsToldInOurWords) {
    const std::vector<std::string> picture = {"-f",   "lavfi", "-i",   "testsrc2=size=320x240:rate=30",
                                              "-f",   "lavfi", "-i",   "sine=frequency=330",
                                              "-t",   "3",     "-c:v", "libx264",
                                              "-c:a", "aac"};
    std::vector<std::string> faststart = picture;
    faststart.insert(faststart.end(), {"-movflags", "+faststart"});
    const fs::path clip = testsupport::make_media("notes-clip.mp4", picture);
    const fs::path streamed = testsupport::make_media("notes-clip-faststart.mp4", faststart);
    const fs::path photo =
        testsupport::make_media("notes-photo.png", {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"});
    const fs::path tone = testsupport::tone_file(3.0);
    shell_test::TempDir dir;
    const auto at = [&](const char* name) { return dir.path / name; };

    std::vector<Broken> files;
    cut(clip, at("cut-before-its-index.mp4"), 0.4);
    files.push_back({at("cut-before-its-index.mp4")});
    // A quarter keeps well under the clip's first second: pictures that stop less than a second before
    // what is asked count as a variable rate's gap, and 40 % of the bytes can reach 1.07 s.
    cut(streamed, at("cut-short.mp4"), 0.25);
    files.push_back({at("cut-short.mp4")});
    // Zeros as a failed copy leaves them, the whole file or its start.
    {
        const int fd = ::open(at("zeroed.mp4").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(fs::file_size(clip))), 0);
        ::close(fd);
    }
    files.push_back({at("zeroed.mp4")});
    {
        std::string bytes = read_bytes(clip);
        std::fill_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 4096), '\0');
        write_bytes(at("zeroed-start.mp4"), bytes);
    }
    files.push_back({at("zeroed-start.mp4")});
    ASSERT_EQ(testsupport::run_program({"ffmpeg", "-v", "error", "-y", "-i", clip.string(), "-an", "-c", "copy",
                                        at("sound-taken-out.mp4").string()}),
              0);
    files.push_back({at("sound-taken-out.mp4")});
    ASSERT_EQ(testsupport::run_program({"ffmpeg", "-v", "error", "-y", "-i", clip.string(), "-vn", "-c", "copy",
                                        at("picture-taken-out.mp4").string()}),
              0);
    files.push_back({at("picture-taken-out.mp4")});
    fs::copy_file(tone, at("a-sound-named-as-video.mp4"));
    files.push_back({at("a-sound-named-as-video.mp4")});
    fs::copy_file(photo, at("a-photo-named-as-video.mov"));
    files.push_back({at("a-photo-named-as-video.mov")});
    {
        std::mt19937 random(3);
        std::string noise(256 * 1024, '\0');
        for (char& c : noise) c = static_cast<char>(random() & 0xff);
        write_bytes(at("random-bytes.mp4"), noise);
    }
    files.push_back({at("random-bytes.mp4")});
    write_bytes(at("empty.mp4"), "");
    files.push_back({at("empty.mp4")});
    write_bytes(at("notes.mov"), "Shopping: milk, bread.\n");
    files.push_back({at("notes.mov")});
    testsupport::damaged_copy(clip, at("damaged-middle.mp4"), 11);
    files.push_back({at("damaged-middle.mp4")});
    cut(photo, at("photo-cut-short.png"), 0.5);
    files.push_back({at("photo-cut-short.png"), core::AssetKind::Image, false});
    files.push_back({at("gone.mp4")});
    fs::create_directories(at("a-folder.mp4"));
    files.push_back({at("a-folder.mp4")});

    // One clip of each after another, each the middle second of its file (where a cut or a damaged
    // stretch lies), with the sound the asset promises; a good clip wears a look file that is none,
    // and one that is gone.
    core::Project p = core::new_project("Broken");
    double start = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string id = "a" + std::to_string(i);
        export_test::add_phone_asset(p, id, files[i].kind, files[i].file, 3.0, files[i].sound);
        const std::string clip_id = "c" + std::to_string(i);
        core::Clip c = media_clip(clip_id, id, p.tracks[1].id, start, 1.0);
        if (files[i].kind == core::AssetKind::Video) c.get_if<core::MediaClip>()->source_in = 1.0;
        p.clips.emplace(clip_id, std::move(c));
        start += 1.0;
    }
    write_bytes(at("not-a-look.cube"), "shopping list\n");
    for (const char* look : {"not-a-look.cube", "gone.cube"}) {
        const std::string id = std::string("look-") + look;
        export_test::add_phone_asset(p, id, core::AssetKind::Video, clip, 3.0, false);
        core::Clip c = media_clip(id, id, p.tracks[1].id, start, 1.0);
        c.get_if<core::MediaClip>()->extra.set("lut", core::JsonValue(at(look).string()));
        p.clips.emplace(id, std::move(c));
        start += 1.0;
    }

    core::Quality quality = core::DEFAULT_QUALITY;
    quality.short_side = 144;
    media::ExportJob job =
        media::build_export_job(p, at("out.mp4"), quality, media::build_mix_sources(p), std::nullopt);
    std::mutex lock;
    std::map<std::string, std::vector<std::string>> notes;  // by file name
    job.unreadable = [&](const fs::path& file, const media::SourceFault& fault) {
        std::lock_guard hold(lock);
        notes[file.filename().string()].push_back(app::export_source_note(file.filename().string(), fault));
    };
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    ASSERT_TRUE(result) << result.error().message();

    const std::vector<testsupport::LibraryError> errors = testsupport::library_errors();
    ASSERT_FALSE(errors.empty());
    std::vector<std::string> names;
    for (const Broken& b : files) names.push_back(b.file.filename().string());
    names.insert(names.end(), {"not-a-look.cube", "gone.cube"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto it = notes.find(name);
        ASSERT_NE(it, notes.end()) << "the done screen says nothing of it";
        for (const std::string& note : it->second) {
            EXPECT_EQ(testsupport::library_words_in(note, errors), "") << note;
            EXPECT_NE(note.find(name), std::string::npos) << note;
            EXPECT_TRUE(note.ends_with('.')) << note;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(note[0])) || note.starts_with(name)) << note;
        }
    }
    // A file that lost only its sound kept its pictures: the video is silent there, nothing is left out.
    EXPECT_EQ(notes["sound-taken-out.mp4"],
              std::vector<std::string>{"sound-taken-out.mp4 has no sound any more, so the video is silent where it "
                                       "plays."});
    EXPECT_EQ(notes["picture-taken-out.mp4"],
              std::vector<std::string>{"picture-taken-out.mp4 has no pictures any more, so the video shows nothing "
                                       "of it."});
}

}  // namespace
}  // namespace export_notes_test
