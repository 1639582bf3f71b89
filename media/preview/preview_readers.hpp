#pragma once
// The preview decoder's open readers: at most six, most recently used first, each for one file at
// one render height (the readers decode into a render height × render height box).
#include "media/video_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <vector>

namespace media {

class ReaderCache {
public:
    static constexpr std::size_t kCapacity = 6;

    struct Entry {
        std::filesystem::path path;  // the file actually read: a source or its preview copy
        uint32_t render_height = 0;
        VideoReader reader;
    };

    // The cached reader for that path (by components) and height, moved to the front; otherwise a new
    // reader, which replaces every reader of the same path and goes to the front (the least recently
    // used beyond six are closed). Null when the file cannot be opened; nothing is cached then.
    [[nodiscard]] VideoReader* get_or_open(const std::filesystem::path& path, uint32_t render_height);
    [[nodiscard]] bool contains(const std::filesystem::path& path, uint32_t render_height) const;
    // Closes the readers whose file the predicate picks.
    void remove_if(const std::function<bool(const std::filesystem::path&)>& pick);

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    // Frames decoded by every reader this cache has held, the closed ones included.
    [[nodiscard]] uint64_t frames_decoded() const;
    // Paths and heights, most recently used first.
    [[nodiscard]] std::vector<std::pair<std::filesystem::path, uint32_t>> listing() const;

private:
    // Closes the readers (outside the list, so a slow close never leaves it half changed).
    void close(std::list<Entry>& closing);

    std::list<Entry> entries_;
    uint64_t closed_frames_ = 0;
};

}  // namespace media
