/*
 * Keeps clips in id order as a row of sorted chunks that copies of the map share, so copying a map
 * costs about one pointer for each chunk not being edited. A lookup searches `lows_` for the chunk
 * whose key range covers the id, then that chunk's own map. Changing access passes through own(),
 * which copies a shared chunk first and marks it lent, because references into it may now be held.
 * Chunks pushed out while lent or shared wait in `replaced_`, so those references stay good until
 * end_edits(). That call closes the edits, recounts the lent chunks' kind, link and track
 * summaries, and evens out chunk sizes.
 */
#include "core/clip_map.hpp"

#include <algorithm>
#include <optional>

#include "base/pool.hpp"

namespace core {

ClipMap::ClipMap(std::initializer_list<value_type> entries) {
    for (const value_type& e : entries) insert(e);
    // Inserting lends chunks; ending the edits here lets the new map start with counted, evenly
    // cut chunks that its copies can share.
    end_edits();
}

// The runs, taken one after another, must hold strictly ascending keys: nothing is sorted or
// checked here, and `size_` is set to the plain total, which a duplicate key would make too high.
// The clips are moved out of the runs.
ClipMap ClipMap::from_sorted(std::span<const SortedRun> runs) {
    ClipMap out;
    // Where each run starts among all the entries.
    std::vector<std::size_t> starts(runs.size() + 1, 0);
    for (std::size_t r = 0; r < runs.size(); ++r) starts[r + 1] = starts[r] + runs[r].size();
    const std::size_t total = starts.back();
    if (total == 0) return out;
    // Cut evenly near chunk_entries, as rebalance cuts a run; the chunks are made at once, since
    // counting their kinds reads every clip's record.
    const std::size_t pieces = std::max<std::size_t>(1, (total + chunk_entries / 2) / chunk_entries);
    // The index of a piece's first entry. With 10 entries in 3 pieces the pieces begin at 0, 3 and
    // 6, and first(3) is 10, so sizes differ by at most one.
    const auto first = [&](std::size_t piece) { return total * piece / pieces; };
    // The run and the place in it of entry `at` of all of them (at < total): the last run that starts
    // at or before it, which holds it.
    const auto locate = [&](std::size_t at) {
        // Runs of 3, 0 and 2 entries give starts 0, 3, 3, 5. For at = 3 the first start above it
        // is at index 3, so the run is 2 and the place in it 0: the empty run is passed over.
        const auto r =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        return std::pair{r, at - starts[r]};
    };
    out.chunks_.resize(pieces);
    auto lows = std::make_shared<std::vector<std::string>>(pieces);
    // The lows are copied out before the parallel pass below, which moves the keys away. Entry 0
    // is left as it is, since chunk_of does not compare against it.
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        const auto [r, i] = locate(first(piece));
        (*lows)[piece] = runs[r][i].first;
    }
    // Pieces cover disjoint entries and write to separate slots of `chunks_`, so the workers need
    // no lock.
    base::parallel_chunks(pieces, 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t piece = begin; piece < end; ++piece) {
            auto chunk = std::make_shared<Chunk>();
            auto [r, i] = locate(first(piece));
            for (std::size_t at = first(piece); at < first(piece + 1); ++at, ++i) {
                // A loop rather than a single step, because several empty runs may follow one
                // another. It stays in range since `at` is below the total.
                while (i == runs[r].size()) {
                    ++r;
                    i = 0;
                }
                auto& [key, clip] = runs[r][i];
                clip.end_edits();
                chunk->map.emplace_hint(chunk->map.end(), std::move(key), std::move(clip));
            }
            chunk->count();
            out.chunks_[piece] = std::move(chunk);
        }
    });
    out.lows_ = std::move(lows);
    out.lent_.assign(out.chunks_.size(), 0);
    out.size_ = total;
    return out;
}

// The copy starts with nothing lent and no replaced chunks, as no references have been handed out
// through it; the source keeps its own.
ClipMap::ClipMap(const ClipMap& other) : lows_(other.lows_), lent_(other.chunks_.size(), 0), size_(other.size_) {
    chunks_.reserve(other.chunks_.size());
    for (std::size_t k = 0; k < other.chunks_.size(); ++k) {
        // A lent chunk may have references into it held: this copy gets its own.
        chunks_.push_back(other.lent_[k] ? std::make_shared<Chunk>(*other.chunks_[k]) : other.chunks_[k]);
    }
}

ClipMap::ClipMap(ClipMap&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      lows_(std::move(other.lows_)),
      lent_(std::move(other.lent_)),
      replaced_(std::move(other.replaced_)),
      size_(std::exchange(other.size_, 0)) {
    // The moved-from map must be truly empty: its `lows_` is now null, and the lookups test
    // `chunks_` for emptiness before they read it.
    other.chunks_.clear();
    other.lent_.clear();
}

ClipMap& ClipMap::operator=(const ClipMap& other) {
    if (this == &other) return *this;
    // The copy is finished before this map is touched, so a failed allocation leaves the old
    // contents in place.
    ClipMap copy(other);
    *this = std::move(copy);
    return *this;
}

ClipMap& ClipMap::operator=(ClipMap&& other) noexcept {
    if (this == &other) return *this;
    // References handed out from the old contents outlive the assignment: their chunks go to
    // `replaced_`, and the other map's replaced chunks are added to that list rather than taking
    // its place.
    set_aside_lent();
    chunks_ = std::move(other.chunks_);
    lows_ = std::move(other.lows_);
    lent_ = std::move(other.lent_);
    for (auto& c : other.replaced_) replaced_.push_back(std::move(c));
    size_ = std::exchange(other.size_, 0);
    other.chunks_.clear();
    other.lent_.clear();
    other.replaced_.clear();
    return *this;
}

// Leaves null pointers in the slots it empties, so the caller must clear or overwrite `chunks_`
// straight after.
void ClipMap::set_aside_lent() noexcept {
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
        if (lent_[k]) replaced_.push_back(std::move(chunks_[k]));
    }
}

void ClipMap::clear() noexcept {
    set_aside_lent();
    chunks_.clear();
    lows_.reset();
    lent_.clear();
    size_ = 0;
}

void ClipMap::swap(ClipMap& other) noexcept {
    chunks_.swap(other.chunks_);
    lows_.swap(other.lows_);
    lent_.swap(other.lent_);
    replaced_.swap(other.replaced_);
    std::swap(size_, other.size_);
}

// Needs at least one chunk. The search skips the first low, so a key below all others falls to
// chunk 0: with later lows "f" and "m", "c" gives 0, "f" gives 1 and "z" gives 2. A low is a bound
// and not necessarily a stored key, since erasing an entry leaves it unchanged.
std::size_t ClipMap::chunk_of(std::string_view key) const noexcept {
    const std::vector<std::string>& lows = *lows_;
    const auto it = std::upper_bound(lows.begin() + 1, lows.end(), key,
                                     [](std::string_view k, const std::string& low) { return k < low; });
    return static_cast<std::size_t>(it - lows.begin()) - 1;
}

std::size_t ClipMap::chunk_for(std::string_view key) {
    if (chunks_.empty()) {
        chunks_.push_back(std::make_shared<Chunk>());
        lows_ = std::make_shared<const std::vector<std::string>>(1);
        lent_.assign(1, 0);
        return 0;
    }
    return chunk_of(key);
}

// A chunk already lent is handed out again without a copy: copies of the map duplicate lent chunks
// instead of sharing them. Otherwise a use count of 1 allows changes in place, while a count of 2,
// say, means another holder must go on seeing the old entries. Iterators taken before this call
// may point into the replaced chunk, so callers look their key up again.
ClipMap::Map& ClipMap::own(std::size_t k) {
    std::shared_ptr<Chunk>& c = chunks_[k];
    if (!lent_[k]) {
#if defined(__SANITIZE_THREAD__)
        // As SharedValue::edit: ThreadSanitizer cannot see the fence, so the map takes a chunk of its own.
        const bool copy = true;
#else
        const bool copy = c.use_count() != 1;
        // Every other holder has let go; their reads are ordered before ours (see SharedValue::edit).
        if (!copy) std::atomic_thread_fence(std::memory_order_acquire);
#endif
        if (copy) {
            auto mine = std::make_shared<Chunk>(*c);
            replaced_.push_back(std::exchange(c, std::move(mine)));
        }
        lent_[k] = 1;
        // The caller can now change kinds, links and tracks through references, so the summary may
        // not be used to skip this chunk until count() runs again.
        c->counted = false;
    }
    return c->map;
}

ClipMap::const_iterator ClipMap::find(std::string_view key) const {
    if (chunks_.empty()) return end();
    const std::size_t k = chunk_of(key);
    const Map& m = chunks_[k]->map;
    const auto it = m.find(key);
    if (it == m.end()) return end();
    return const_iterator(this, k, &m, it);
}

ClipMap::iterator ClipMap::find(std::string_view key) {
    if (chunks_.empty()) return end_mut();
    const std::size_t k = chunk_of(key);
    Map& held = chunks_[k]->map;
    const Map::iterator it = held.find(key);
    if (it == held.end()) return end_mut();  // a miss copies nothing
    Map& m = own(k);
    // A chunk already this map's own is not copied, so the entry found stays the one to hand out.
    return iterator(this, k, &m, &m == &held ? it : m.find(key));
}

const Clip& ClipMap::at(std::string_view key) const {
    const const_iterator it = find(key);
    if (it == end()) throw std::out_of_range("no clip with that id");
    return it->second;
}

// Lends the chunk even if the caller then only reads, which may copy it; reading through const
// access avoids that.
Clip& ClipMap::at(std::string_view key) {
    const iterator it = find(key);
    if (it == end()) throw std::out_of_range("no clip with that id");
    return it->second;
}

// One body for the four bound functions. The const form reads the chunk in place; the other takes
// it as its own first, even when the answer turns out to lie in a later chunk.
template <class It, class Self>
It ClipMap::bound(Self& self, std::string_view key, bool upper) {
    if (self.chunks_.empty()) return It(&self, none, nullptr, {});
    const std::size_t k = self.chunk_of(key);
    auto& m = [&]() -> auto& {
        if constexpr (std::is_const_v<Self>) return std::as_const(self.chunks_[k]->map);
        else return self.own(k);
    }
    ();
    It it(&self, k, &m, upper ? m.upper_bound(key) : m.lower_bound(key));
    // The chunk covering the key may hold nothing beyond it. If chunk 0 holds "a" and "c" and
    // chunk 1 starts at "f", the lower bound of "d" is the end of chunk 0, so the search goes on
    // from chunk 1.
    if (it.it_ == m.end()) it.enter_from(k + 1);
    return it;
}

ClipMap::const_iterator ClipMap::lower_bound(std::string_view key) const {
    return bound<const_iterator>(*this, key, false);
}
ClipMap::iterator ClipMap::lower_bound(std::string_view key) { return bound<iterator>(*this, key, false); }
ClipMap::const_iterator ClipMap::upper_bound(std::string_view key) const {
    return bound<const_iterator>(*this, key, true);
}
ClipMap::iterator ClipMap::upper_bound(std::string_view key) { return bound<iterator>(*this, key, true); }

// The node must not be empty, as its key is read first. If the key is already present, the stored
// clip stays, the node is dropped with the local result and `size_` does not change.
std::pair<ClipMap::iterator, bool> ClipMap::insert_node(Map::node_type node) {
    const std::size_t k = chunk_for(node.key());
    Map& m = own(k);
    auto r = m.insert(std::move(node));
    if (r.inserted) ++size_;
    return {iterator(this, k, &m, r.position), r.inserted};
}

std::size_t ClipMap::erase(std::string_view key) {
    if (chunks_.empty()) return 0;
    const std::size_t k = chunk_of(key);
    // Checked before own(), so that a miss neither copies nor lends the chunk. A chunk left empty
    // by the erase stays in the row until rebalance().
    if (!chunks_[k]->map.contains(key)) return 0;
    Map& m = own(k);
    m.erase(m.find(key));
    --size_;
    return 1;
}

// `pos` must point at an entry. Its inner iterator is usable only if its chunk was lent before
// own() and is still the current one; this is tested first, because own() may swap the chunk.
// Otherwise the entry is found by key, read through `pos` from the old chunk, which `replaced_`
// keeps alive.
ClipMap::iterator ClipMap::erase(const_iterator pos) {
    const std::size_t k = pos.chunk_;
    const bool walked_here = lent_[k] && pos.map_ == &chunks_[k]->map;
    Map& m = own(k);
    const Map::iterator next = m.erase(walked_here ? pos.it_ : m.find(pos->first));
    --size_;
    iterator it(this, k, &m, next);
    if (next == m.end()) it.enter_from(k + 1);
    return it;
}

ClipMap::iterator ClipMap::erase(const_iterator first, const_iterator last) {
    // By key: taking a chunk of its own may leave `last` in the chunk it replaced.
    const std::optional<std::string> stop = last == end() ? std::nullopt : std::optional(last->first);
    // With keys a, b, c, d and the range from b up to d, `stop` is "d": b and c are erased and the
    // iterator at d is returned. An empty range stops at once, and no `stop` means erasing to the
    // end.
    iterator it = first == end() ? end_mut() : find(first->first);
    while (it != end() && (!stop || it->first != *stop)) it = erase(it);
    return it;
}

// References and iterators from changing accessors must no longer be in use. Counting comes before
// rebalance(), which passes chunks of fitting size on with the summaries they have.
void ClipMap::end_edits() noexcept {
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
        if (!lent_[k]) continue;
        Chunk& c = *chunks_[k];
        for (auto& [id, clip] : c.map) clip.end_edits();
        c.count();
        lent_[k] = 0;
    }
    rebalance();
    replaced_.clear();
}

// Expects no chunk to be lent, since entries may move and all the flags are reset at the end. Were
// chunk_entries 64, chunks of 16 to 128 entries would be left alone, and a run of 300 would become
// (300 + 32) / 64 = 5 chunks of 60.
void ClipMap::rebalance() {
    constexpr std::size_t small = chunk_entries / 4;
    constexpr std::size_t large = chunk_entries * 2;
    const auto fits = [&](const std::shared_ptr<Chunk>& c) {
        const std::size_t n = c->map.size();
        return n >= small && n <= large;
    };
    // A lone chunk may be smaller than `small`, as it has no neighbour to join.
    if (std::all_of(chunks_.begin(), chunks_.end(), fits) || (chunks_.size() == 1 && size_ <= large)) {
        if (size_ == 0 && !chunks_.empty()) clear();
        return;
    }
    if (size_ == 0) {
        clear();
        return;
    }
    std::vector<std::shared_ptr<Chunk>> out;
    // Moves (or, from a chunk another map shares, copies) the entries of chunks [from, to) into chunks
    // of even size near chunk_entries.
    const auto repack = [&](std::size_t from, std::size_t to) {
        std::size_t total = 0;
        for (std::size_t k = from; k < to; ++k) total += chunks_[k]->map.size();
        if (total == 0) return;
        const std::size_t pieces = std::max<std::size_t>(1, (total + chunk_entries / 2) / chunk_entries);
        std::size_t placed = 0;
        std::size_t piece = 0;
        auto current = std::make_shared<Chunk>();
        const auto place = [&](auto&& put) {
            put(current->map);
            ++placed;
            // Cuts where the placed count reaches the next even share: 10 entries in 3 pieces are
            // cut after 3 and 6. The last piece is not cut here but added after the loop, so no
            // empty chunk follows it.
            if (piece + 1 < pieces && placed == total * (piece + 1) / pieces) {
                current->count();
                out.push_back(std::exchange(current, std::make_shared<Chunk>()));
                ++piece;
            }
        };
        for (std::size_t k = from; k < to; ++k) {
            Map& m = chunks_[k]->map;
#if defined(__SANITIZE_THREAD__)
            const bool alone = false;  // as in own(): the fence is not seen there
#else
            const bool alone = chunks_[k].use_count() == 1;
            // As in own(): the last other holder's reads are over before its entries move.
            if (alone) std::atomic_thread_fence(std::memory_order_acquire);
#endif
            // Extracting relinks the map nodes without copying keys or clips. A chunk another map
            // still holds must keep its entries, so there they are copied.
            if (alone) {
                while (!m.empty()) place([&](Map& dest) { dest.insert(dest.end(), m.extract(m.begin())); });
            } else {
                for (const value_type& e : m) place([&](Map& dest) { dest.insert(dest.end(), e); });
            }
        }
        current->count();
        out.push_back(std::move(current));
    };
    std::size_t k = 0;
    bool last_as_was = false;  // the last chunk out is chunks_[k - 1] itself
    while (k < chunks_.size()) {
        // A fitting chunk is passed on by pointer, which keeps it shared with other copies of the
        // map.
        if (fits(chunks_[k])) {
            out.push_back(chunks_[k++]);
            last_as_was = true;
            continue;
        }
        std::size_t from = k;
        std::size_t to = k;
        std::size_t total = 0;
        while (to < chunks_.size() && !fits(chunks_[to])) total += chunks_[to++]->map.size();
        // A run too small for a chunk of its own joins a neighbour.
        if (total < small) {
            if (to < chunks_.size()) {
                ++to;
            } else if (last_as_was) {
                // The previous chunk is repacked with this run, so it must leave `out`, or its
                // entries would appear twice. Dropping that pointer also lets repack() find it
                // unshared. If the previous output came from a repack, it cannot be taken back
                // this way and the small run gets its own chunk.
                --from;
                out.pop_back();
            }
        }
        repack(from, to);
        last_as_was = false;
        k = to;
    }
    // A new list is built because other maps may share the old one. Reading each first key is
    // sound, as no empty chunk reaches `out`.
    auto lows = std::make_shared<std::vector<std::string>>();
    lows->reserve(out.size());
    lows->emplace_back();
    for (std::size_t i = 1; i < out.size(); ++i) lows->push_back(out[i]->map.begin()->first);
    chunks_ = std::move(out);
    lows_ = std::move(lows);
    lent_.assign(chunks_.size(), 0);
}

// Compares pointers, not clips: two copies that differ by one replaced chunk give 1, even if its
// clips are equal. Without the same `lows_` the chunks cannot be paired, so the larger chunk count
// is returned.
std::size_t ClipMap::chunks_apart(const ClipMap& a, const ClipMap& b) noexcept {
    if (a.lows_ != b.lows_ || a.chunks_.size() != b.chunks_.size()) return std::max(a.chunks_.size(), b.chunks_.size());
    std::size_t apart = 0;
    for (std::size_t k = 0; k < a.chunks_.size(); ++k) apart += a.chunks_[k] != b.chunks_[k] ? 1 : 0;
    return apart;
}

void ClipMap::Chunk::count() {
    kinds = {};
    links.clear();
    tracks.clear();
    for (const value_type& e : map) {
        ++kinds[static_cast<std::size_t>(e.second.kind())];
        if (const auto& link = e.second.link_id()) links.push_back(link_hash(*link));
        const std::uint64_t track = link_hash(e.second.track_id());
        // Skips only repeats in a row, keeping the list short while it grows; tracks A, A, B, A
        // leave A, B, A, and the sort and unique below reduce that to two.
        if (tracks.empty() || tracks.back() != track) tracks.push_back(track);
    }
    for (auto* list : {&links, &tracks}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
        list->shrink_to_fit();
    }
    counted = true;
}

// The track hashes can only rule a chunk out. A match may be a collision or a clip of another
// kind, so the walk compares the real track ids and kinds. Uncounted chunks are always walked, and
// an empty track list gives false.
bool ClipMap::any_on_tracks(std::span<const std::string_view> tracks, ClipKind kind) const {
    std::vector<std::uint64_t> hashes;
    for (const std::string_view t : tracks) hashes.push_back(link_hash(t));
    for (const auto& c : chunks_) {
        if (c->counted && std::none_of(hashes.begin(), hashes.end(), [&](std::uint64_t h) {
                return std::binary_search(c->tracks.begin(), c->tracks.end(), h);
            }))
            continue;
        for (const value_type& e : c->map)
            if (e.second.kind() == kind &&
                std::find(tracks.begin(), tracks.end(), std::string_view(e.second.track_id())) != tracks.end())
                return true;
    }
    return false;
}

// Serves track ids as well as links. std::hash need not give the same values in another run of the
// program, so the results are not fit for saving.
std::uint64_t ClipMap::link_hash(std::string_view link) noexcept { return std::hash<std::string_view>{}(link); }

// `hashes` must be sorted ascending, since it is binary searched when it is the longer list. The
// result may name a chunk without such a link, through a collision or because it is uncounted, but
// leaves out none that has one.
std::vector<std::size_t> ClipMap::chunks_with_links(std::span<const std::uint64_t> hashes) const {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
        const Chunk& c = *chunks_[k];
        if (!c.counted) {
            out.push_back(k);
            continue;
        }
        // The smaller list is looked up in the larger, so many links cost no more than a walk.
        const bool any =
            hashes.size() <= c.links.size()
                ? std::any_of(hashes.begin(), hashes.end(),
                              [&](std::uint64_t h) { return std::binary_search(c.links.begin(), c.links.end(), h); })
                : std::any_of(c.links.begin(), c.links.end(),
                              [&](std::uint64_t h) { return std::binary_search(hashes.begin(), hashes.end(), h); });
        if (any) out.push_back(k);
    }
    return out;
}

bool ClipMap::any_of_kind(ClipKind kind) const noexcept {
    const auto k = static_cast<std::size_t>(kind);
    for (const auto& c : chunks_) {
        // A counted chunk answers from its tally; one that may have changed since is walked clip
        // by clip.
        if (c->counted ? c->kinds[k] > 0 : std::any_of(c->map.begin(), c->map.end(), [&](const value_type& e) {
                return e.second.kind() == kind;
            }))
            return true;
    }
    return false;
}

bool operator==(const ClipMap& a, const ClipMap& b) {
    if (a.size_ != b.size_) return false;
    // With the same lows a key belongs to the same chunk index in both maps, so chunks compare
    // pairwise and a shared one costs a pointer comparison. Otherwise equal entries may be cut
    // differently, and both maps are walked in order.
    if (a.lows_ == b.lows_ && a.chunks_.size() == b.chunks_.size()) {
        for (std::size_t k = 0; k < a.chunks_.size(); ++k) {
            if (a.chunks_[k] != b.chunks_[k] && !(a.chunks_[k]->map == b.chunks_[k]->map)) return false;
        }
        return true;
    }
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace core
