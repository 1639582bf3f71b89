/*
 * Keeps video readers open in a list ordered by last use, so asking again for the same file and
 * height reuses its reader. A hit moves the entry to the front; a miss opens the file, takes out
 * the entries it replaces, inserts the new one and trims the back. Removed entries pass through
 * close, which saves their frame counts before destroying them, so the total keeps the frames of
 * closed readers.
 */
#include "media/preview/preview_readers.hpp"

#include "media/preview/copy_map.hpp"

#include <utility>

namespace media {

VideoReader* ReaderCache::get_or_open(const std::filesystem::path& path, uint32_t render_height) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->render_height == render_height && path_eq(it->path, path)) {
            // Splicing relinks the node without moving the reader, so a pointer handed out earlier
            // holds until its entry is closed.
            entries_.splice(entries_.begin(), entries_, it);
            return &entries_.front().reader;
        }
    }
    // Opened before anything is removed: on failure a reader of this path at another height stays
    // cached.
    auto opened = VideoReader::open(path, render_height, render_height, DecodeThreads::by_need);
    if (!opened) return nullptr;
    // Readers are closed outside the list so a slow close never leaves the list half changed.
    std::list<Entry> closing;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before the splice, after which the iterator walks the other list.
        auto next = std::next(it);
        if (path_eq(it->path, path)) closing.splice(closing.end(), entries_, it);
        it = next;
    }
    entries_.push_front(Entry{path, render_height, std::move(*opened)});
    while (entries_.size() > kCapacity) closing.splice(closing.end(), entries_, std::prev(entries_.end()));
    close(closing);
    return &entries_.front().reader;
}

bool ReaderCache::contains(const std::filesystem::path& path, uint32_t render_height) const {
    for (const Entry& e : entries_) {
        if (e.render_height == render_height && path_eq(e.path, path)) return true;
    }
    return false;
}

void ReaderCache::remove_if(const std::function<bool(const std::filesystem::path&)>& pick) {
    std::list<Entry> closing;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (pick(it->path)) closing.splice(closing.end(), entries_, it);
        it = next;
    }
    close(closing);
}

void ReaderCache::close(std::list<Entry>& closing) {
    for (const Entry& e : closing) closed_frames_ += e.reader.frames_decoded();
    closing.clear();
}

uint64_t ReaderCache::frames_decoded() const {
    uint64_t n = closed_frames_;
    for (const Entry& e : entries_) n += e.reader.frames_decoded();
    return n;
}

std::vector<std::pair<std::filesystem::path, uint32_t>> ReaderCache::listing() const {
    std::vector<std::pair<std::filesystem::path, uint32_t>> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.emplace_back(e.path, e.render_height);
    return out;
}

}  // namespace media
