// render_project <project.json> <out.mp4>: exports a project document without a window, through
// the same job the editor builds, and prints the export's timing line.
#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_project <project.json> <out.mp4>\n");
        return 2;
    }
    // The timing line is the export's own; it is on when this variable exists.
    ::setenv("VEXEL_EXPORT_TIMING", "", 0);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "can't read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto project = core::project_from_json(text.str());
    if (!project) {
        std::fprintf(stderr, "%s\n", project.error().c_str());
        return 1;
    }
    const std::filesystem::path out(argv[2]);
    core::Quality quality = core::DEFAULT_QUALITY;
    // The ending chooses the format, as in the Save window.
    quality.format = core::format_for_file_ending(out, quality.format, std::nullopt).first;
    media::ExportJob job =
        media::build_export_job(*project, out, quality, media::build_mix_sources(*project), std::nullopt);
    // A source that can't be opened leaves its layer empty and its sound silent; say so, or a black,
    // silent file would be the only sign.
    job.unreadable = [](const std::filesystem::path& file, const media::SourceFault& fault) {
        std::fprintf(stderr, "can't read %s in full (fault %d): %s\n", file.c_str(), int(fault.kind),
                     media::media_error(fault.code).message().c_str());
    };
    const std::atomic<bool> cancel{false};
    auto result = media::export_video_parallel(std::move(job), cancel, nullptr);
    if (!result) {
        std::fprintf(stderr, "export failed: %s\n", result.error().message().c_str());
        return 1;
    }
    return 0;
}
