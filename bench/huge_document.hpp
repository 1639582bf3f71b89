#pragma once
// The document of a large project as bench/open_huge_project.py writes it, for the benches that read it.

#include <cstddef>
#include <string>

namespace benchsupport {

// 4-second cuts of one recording on the main track, each linked to its sound on an audio track, with
// the members in the order the bench's document gives them (its link last).
inline std::string huge_project_document(int clips) {
    std::string out =
        R"({"schemaVersion":1,"id":"hugeproject","name":"Clips","createdAt":"2026-01-01T00:00:00.000Z",)"
        R"("updatedAt":"2026-01-01T00:00:00.000Z","settings":{"aspect":"9:16","fps":30,"background":"#000000",)"
        R"("magnetic":true},"assets":{"rec":{"id":"rec","kind":"video","name":"recording.mp4","duration":60.0,)"
        R"("width":1080,"height":1920,"hasAudio":true,"src":"/tmp/recording.mp4"}},"tracks":[)"
        R"({"id":"t1","kind":"text","name":"Text","muted":false,"solo":false,"locked":false,"hidden":false},)"
        R"({"id":"v1","kind":"video","name":"Video 1","muted":false,"solo":false,"locked":false,"hidden":false},)"
        R"({"id":"a1","kind":"audio","name":"Audio 1","muted":false,"solo":false,"locked":false,"hidden":false}],)"
        R"("clips":{)";
    out.reserve(static_cast<std::size_t>(clips) * 330 + 4096);
    bool first = true;
    for (int i = 0; i < clips / 2; ++i) {
        for (const char* track : {"v1", "a1"}) {
            const std::string id = std::string(1, track[0]) + std::to_string(i);
            const std::string start = std::to_string(i * 4) + ".0";
            const std::string in = std::to_string((i * 4) % 56) + ".0";
            if (!first) out += ',';
            first = false;
            out += '"' + id + R"(":{"type":"media","id":")" + id + R"(","trackId":")" + track + R"(","start":)" +
                   start + R"(,"duration":4.0,"origin":"user","assetId":"rec","sourceIn":)" + in +
                   R"(,"speed":1.0,"volume":1.0,"fadeIn":0.0,"fadeOut":0.0,"audioMuted":false,)"
                   R"("transform":{"x":0.5,"y":0.5,"scale":1,"rotation":0,"opacity":1},)"
                   R"("crop":{"top":0,"right":0,"bottom":0,"left":0},"linkId":"l)" +
                   std::to_string(i) + "\"}";
        }
    }
    out += R"(},"markers":[]})";
    return out;
}

}  // namespace benchsupport
